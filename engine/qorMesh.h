// qorMesh: TqorV3D, the engine's triangle mesh. Loads packed 16-bit mesh
// data, normalises it, computes vertex normals and generated texture
// coordinates, expands it into a flat vertex list and draws it with the
// fixed-function states its fields ask for.
//
// Everything up to the vertex list is plain computation and works without a
// device (D3D may be null); the upload and the draw calls need D3D's Device.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "d3d9_device.h"
#include "d3dx_math.h"
#include "qorClasses.h"

class TqorD3D;

// One row of the vertex-format table: what BuildVertexBuffer writes per
// vertex for a format code.
struct MeshVertexFormat {
  uint8_t Code;
  DWORD FVF;
  int32_t Stride;
  bool HasNormal;
  bool HasDiffuse;
  bool HasTexCoord;
};

// The row for a format code (only its low seven bits count); null for a
// code the table does not know.
const MeshVertexFormat* FindMeshVertexFormat(uint8_t format);

class TqorV3D : public TqorObject {
 public:
  // d3d may be null for geometry-only use: loading, normals, texture
  // coordinates and vertex lists work, uploads and draws do nothing.
  explicit TqorV3D(TqorD3D* d3d);
  ~TqorV3D() override;

  // Reads packed mesh data (little-endian int16: V, F, V vertices, F faces
  // of three 1-based vertex numbers), scales the largest coordinate to
  // UnitSize times (sx, sy, sz) and computes the normals. Data that is cut
  // short, has a negative count, names a vertex outside 1..V, or whose
  // coordinates are all zero is refused: the mesh stays empty, Ok turns
  // false with the reason in ErrorText, and the call returns false.
  bool LoadFromData(std::span<const std::byte> data, bool halfFaces, float sx, float sy, float sz);
  // Fills Normals from Vertices and Faces (see the .cpp for the averaging).
  void CalcNormals(float sx, float sy, float sz);
  // Material back to grey `level` with a faint ambient; the rest zero.
  void SetMaterial(float level);
  // Texture coordinates of one corner by TexCoordMode; face and corner
  // count from 1.
  void CalcTexCoords(int32_t face, int32_t corner, float& u, float& v) const;
  // The non-indexed vertex list BuildVertexBuffer uploads for a format
  // (FaceCount x 3 vertices); empty for an unknown format code.
  std::vector<std::byte> ExpandVertices(uint8_t format) const;
  // Expands the faces and uploads them; an unknown format builds nothing
  // and keeps FVF and Stride.
  void BuildVertexBuffer(uint8_t format);

  // World = R(Rotation) x T(Position) [x R(ExtraRotation)] [x T(PostTranslation)],
  // then set as D3DTS_WORLD.
  void ApplyWorldMatrix();
  // Fill and cull mode, material, texture and the colour-multiplying blend;
  // nothing is restored afterwards.
  void SetRenderStates();
  // Stream, FVF and the draw call; nothing without a buffer to draw.
  void DrawPrimitives();
  void Render();
  // Draws with camera-space generated texture coordinates mapped into the
  // texture by a fixed matrix; leaves NORMALIZENORMALS on.
  void RenderEnvMapped(bool drawOnly, bool noTexture);

  int32_t VertexCount = 0;
  int32_t FaceCount = 0;
  std::vector<D3DXVECTOR3> Vertices;
  std::vector<D3DXVECTOR3> Normals;
  std::vector<std::array<int32_t, 3>> Faces;  // 1-based vertex numbers
  int32_t Stride = 0;
  bool Transparent = false;
  float ScaleX = 0, ScaleY = 0, ScaleZ = 0;
  TqorD3D* D3D;
  uint8_t VertexFormat = 0;
  D3DXVECTOR3 PostTranslation;
  float UnitSize = 1.0f;
  std::shared_ptr<IDirect3DVertexBuffer9> VertexBuffer;
  D3DPRIMITIVETYPE PrimitiveType = D3DPT_TRIANGLELIST;
  uint8_t TexCoordMode = 2;
  DWORD FVF = 0;
  D3DCOLOR DiffuseColor = 0xFFFFFFFF;
  bool ColorBlend = false;
  D3DSHADEMODE ShadeMode = D3DSHADE_GOURAUD;
  D3DFILLMODE FillMode = D3DFILL_SOLID;
  DWORD EnvTexCoordIndex = D3DTSS_TCI_CAMERASPACENORMAL;
  D3DTEXTUREOP ColorBlendOp = D3DTOP_MODULATE;
  D3DCULL CullMode = D3DCULL_CW;
  bool Textured = false;
  std::shared_ptr<IDirect3DTexture9> Texture;
  std::shared_ptr<IDirect3DTexture9> SecondTexture;
  D3DXMATRIX World;
  bool UseMaterial = true;
  D3DMATERIAL9 Material{};
  D3DXVECTOR3 Position;
  D3DXVECTOR3 Rotation;  // x pitch, y yaw, z roll
  D3DXVECTOR3 ExtraRotation;

 protected:
  // The device, or null when there is none to draw on.
  IDirect3DDevice9* Device() const;
  // Puts `bytes` into VertexBuffer. With reuseExisting an existing buffer
  // that is large enough is rewritten; otherwise a new one is made. A
  // buffer that cannot be created or locked is dropped, so it is never
  // drawn with undefined contents. Returns whether the data arrived.
  bool UploadVertices(std::span<const std::byte> bytes, bool reuseExisting);
  // Stage 0 multiplies texture by diffuse and blends by colour (the glow).
  void ApplyColorBlendStates();

 private:
  void ClearGeometry();
};
