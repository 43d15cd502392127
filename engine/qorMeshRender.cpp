// qorMeshRender.cpp: TqorV3D's drawing: the world matrix, the fixed-function
// states of a plain draw, the draw itself and the environment-mapped draw.
// Each call does nothing when there is no device.
#include "qorD3D.h"
#include "qorMesh.h"

namespace {

// Generated camera-space coordinates (s, t) in -1..1 become texture
// coordinates u = 0.5 s + 0.5, v = -0.5 t - 0.5; the sampler wraps v.
const D3DXMATRIX EnvironmentTextureMatrix(0.5f, 0, 0, 0,   //
                                          0, -0.5f, 0, 0,  //
                                          0, 0, 0, 0,      //
                                          0.5f, -0.5f, 0, 1);

bool IsZero(const D3DXVECTOR3& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

}  // namespace

void TqorV3D::ApplyWorldMatrix() {
  D3DXMATRIX translation, rotation;
  D3DXMatrixTranslation(&translation, Position.x, Position.y, Position.z);
  // The call takes yaw, pitch, roll, hence y before x.
  D3DXMatrixRotationYawPitchRoll(&rotation, Rotation.y, Rotation.x, Rotation.z);
  D3DXMatrixMultiply(&World, &rotation, &translation);
  // ExtraRotation turns the placed object about the world origin.
  if (!IsZero(ExtraRotation)) {
    // With y = pi/2 an object placed at (1, 0, 0) moves to (0, 0, -1), whereas Rotation turns it
    // on the spot.
    D3DXMatrixRotationYawPitchRoll(&rotation, ExtraRotation.y, ExtraRotation.x, ExtraRotation.z);
    D3DXMatrixMultiply(&World, &World, &rotation);
  }
  // Comes last, so this shift runs along the world axes and is not turned by ExtraRotation.
  if (!IsZero(PostTranslation)) {
    D3DXMatrixTranslation(&translation, PostTranslation.x, PostTranslation.y, PostTranslation.z);
    D3DXMatrixMultiply(&World, &World, &translation);
  }
  // World is computed even without a device; only handing it over needs one.
  if (IDirect3DDevice9* device = Device()) device->SetTransform(D3DTS_WORLD, &World);
}

// Uses the device untested, so the caller must have made sure there is one, as SetRenderStates
// does.
void TqorV3D::ApplyColorBlendStates() {
  IDirect3DDevice9* device = Device();
  device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_COLOROP, ColorBlendOp);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR);
  // A Transparent mesh keeps whatever destination factor was set before.
  if (!Transparent) device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_DESTCOLOR);
  // Overrides the CullMode that SetRenderStates has just set, so this must run after it.
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
}

void TqorV3D::SetRenderStates() {
  IDirect3DDevice9* device = Device();
  if (!device) return;
  device->SetRenderState(D3DRS_FILLMODE, FillMode);
  device->SetRenderState(D3DRS_CULLMODE, CullMode);
  if (UseMaterial) device->SetMaterial(&Material);
  // A mesh without a texture leaves the previous one bound to stage 0.
  if (Textured && Texture) device->SetTexture(0, Texture);
  if (ColorBlend) {
    ApplyColorBlendStates();
  } else if (D3D->DepthEnabled) {
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  }
}

void TqorV3D::DrawPrimitives() {
  IDirect3DDevice9* device = Device();
  if (!device || !VertexBuffer) return;
  // Stride and FVF must describe the buffer's contents; BuildVertexBuffer sets them together with
  // the upload.
  device->SetStreamSource(0, VertexBuffer, 0, Stride);
  device->SetFVF(FVF);
  // The count is in primitives: as a triangle list, 12 faces read 36 vertices, the three per face
  // that ExpandVertices wrote.
  device->DrawPrimitive(PrimitiveType, 0, FaceCount);
}

void TqorV3D::Render() {
  SetRenderStates();
  DrawPrimitives();
}

void TqorV3D::RenderEnvMapped(bool drawOnly, bool noTexture) {
  IDirect3DDevice9* device = Device();
  if (!device) return;
  std::shared_ptr<IDirect3DTexture9> environment;
  // SecondTexture is preferred where set; with noTexture the pointer stays null and stage 0 is
  // unbound.
  if (!noTexture) environment = SecondTexture ? SecondTexture : Texture;
  device->SetTexture(0, environment);
  device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, EnvTexCoordIndex);
  device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
  device->SetTransform(D3DTS_TEXTURE0, &EnvironmentTextureMatrix);
  // Scaled meshes carry unnormalised normals; the generated coordinates
  // need unit ones.
  device->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
  // Needed for drawOnly, which bypasses SetRenderStates.
  if (UseMaterial) device->SetMaterial(&Material);
  if (drawOnly)
    DrawPrimitives();
  else
    Render();
  // Without these two resets the next textured mesh would still get generated coordinates instead
  // of its own. The texture and its matrix stay set.
  device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
  device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
}
