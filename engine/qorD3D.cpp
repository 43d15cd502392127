// qorD3D.cpp: device creation with its depth-format search and fallbacks,
// the font, the camera and the render target.
#include "qorD3D.h"

#include <span>
#include <string_view>

#include "d3dx_font.h"
#include "qorGlobals.h"
#include "window.h"

namespace {
// With a stencil request only formats that have one will do; without, the
// deepest depth buffer first, and D15S1 untested as the last resort.
constexpr D3DFORMAT StencilDepthFormats[] = {D3DFMT_D24S8, D3DFMT_D24FS8, D3DFMT_D24X4S4, D3DFMT_D15S1};
constexpr D3DFORMAT PlainDepthFormats[] = {D3DFMT_D32,    D3DFMT_D24S8,    D3DFMT_D24X8,
                                           D3DFMT_D24FS8, D3DFMT_D24X4S4, D3DFMT_D16};

// Takes the first candidate the adapter accepts, so the order of the list is the order of
// preference. When none passes, found keeps the caller's value, which the constructor uses as its
// last resort.
bool FindDepthFormat(IDirect3D9& direct3D, std::span<const D3DFORMAT> candidates, D3DFORMAT& found) {
  for (D3DFORMAT candidate : candidates) {
    if (SUCCEEDED(direct3D.CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8,
                                             D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, candidate))) {
      found = candidate;
      return true;
    }
  }
  return false;
}

// Directional lights in hardware are the least demanded. With requireVertexShader2 the card must
// also transform and light by itself and offer vertex shaders 2.0 or later.
bool WantsHardwareVertexProcessing(const D3DCAPS9& caps, bool requireVertexShader2) {
  if (!(caps.VertexProcessingCaps & D3DVTXPCAPS_DIRECTIONALLIGHTS)) return false;
  if (!requireVertexShader2) return true;
  return (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) && caps.VertexShaderVersion >= D3DVS_VERSION(2, 0);
}

// The windowed retry describes the desktop as it is instead of leaving the
// choices to the device.
D3DPRESENT_PARAMETERS DesktopPresentParams(HWND window, int32_t width, int32_t height) {
  D3DPRESENT_PARAMETERS params{};
  const int bitsPerPixel = DesktopBitsPerPixel(window);
  if (bitsPerPixel == 0) return params;
  params.Windowed = TRUE;
  params.hDeviceWindow = window;
  params.BackBufferWidth = static_cast<UINT>(width);
  params.BackBufferHeight = static_cast<UINT>(height);
  params.BackBufferFormat = bitsPerPixel == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
  params.BackBufferCount = 1;
  params.EnableAutoDepthStencil = TRUE;
  params.AutoDepthStencilFormat = D3DFMT_D16;
  params.SwapEffect = D3DSWAPEFFECT_FLIP;
  return params;
}
}  // namespace

// Chooses a depth format, fills PresentParams, tries at most twice to create the device, then adds
// font and caps. Failures return early, and the methods below use Device without a test, so a
// caller has to look at Ok first.
TqorD3D::TqorD3D(HWND Window, int32_t Width_, int32_t Height_, int32_t RefreshRate, bool TrueColor_, bool FullScreen_,
                 bool HardwareVertexProcessing_, bool DepthEnabled_, bool Stencil, bool VSync,
                 bool RequireVertexShader2, DWORD MultiSample_)
    : FullScreen(FullScreen_),
      HardwareVertexProcessing(HardwareVertexProcessing_),
      Width(Width_),
      Height(Height_),
      TrueColor(TrueColor_),
      DepthEnabled(DepthEnabled_),
      StencilAvailable(Stencil),
      MultiSample(MultiSample_),
      Aspect(static_cast<float>(Width_) / static_cast<float>(Height_)) {
  Direct3D = Direct3DCreate9(D3D_SDK_VERSION);
  if (!Direct3D) {
    SetError(D3DCreateErrorText);
    return;
  }

  PresentParams.Windowed = FullScreen ? FALSE : TRUE;
  PresentParams.hDeviceWindow = Window;
  PresentParams.EnableAutoDepthStencil = DepthEnabled ? TRUE : FALSE;
  D3DFORMAT depthFormat = D3DFMT_D15S1;
  // A failed stencil search makes StencilAvailable false and so leads on to the plain list. On an
  // adapter with only D24X8 and D16, a stencil request is refused four times, then D32 and D24S8
  // are refused and D24X8 is taken. If nothing passes, the D15S1 set above remains.
  if (Stencil) StencilAvailable = FindDepthFormat(*Direct3D, StencilDepthFormats, depthFormat);
  if (!StencilAvailable) FindDepthFormat(*Direct3D, PlainDepthFormats, depthFormat);
  PresentParams.AutoDepthStencilFormat = depthFormat;

  // Direct3D 9 accepts multisampling only with the discard swap effect, and MultiSampleType is
  // filled in below.
  PresentParams.SwapEffect = D3DSWAPEFFECT_DISCARD;
  if (FullScreen) {
    const bool waitForVerticalSync = VSync && !ParamExists("NOVSYNC");
    PresentParams.BackBufferWidth = static_cast<UINT>(Width);
    PresentParams.BackBufferHeight = static_cast<UINT>(Height);
    PresentParams.BackBufferFormat = TrueColor ? D3DFMT_X8R8G8B8 : D3DFMT_R5G6B5;
    PresentParams.BackBufferCount = 1;
    PresentParams.FullScreen_RefreshRateInHz = static_cast<UINT>(RefreshRate);
    PresentParams.PresentationInterval = waitForVerticalSync ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;
  } else {
    // Size 0 takes the client area, UNKNOWN the desktop's format, and the
    // default interval waits for the vertical blank.
    PresentParams.BackBufferFormat = D3DFMT_UNKNOWN;
    PresentParams.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
  }
  PresentParams.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(MultiSample);

  // Asked of the adapter, since the vertex processing must be chosen before a device exists. When
  // the read fails, Caps is not looked at and software processing is used.
  const bool capsRead = SUCCEEDED(Direct3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &Caps));
  const DWORD vertexProcessing =
      capsRead && HardwareVertexProcessing && WantsHardwareVertexProcessing(Caps, RequireVertexShader2)
          ? D3DCREATE_HARDWARE_VERTEXPROCESSING
          : D3DCREATE_SOFTWARE_VERTEXPROCESSING;

  if (FAILED(Direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, Window, vertexProcessing, &PresentParams,
                                    Device))) {
    // Full screen retries with only the back buffer format changed, for example R8G8B8 in place of
    // X8R8G8B8; a window gets a whole new set of parameters. PresentParams keeps the changed
    // values, because StartOver passes them to Reset.
    if (FullScreen) {
      PresentParams.BackBufferFormat = TrueColor ? D3DFMT_R8G8B8 : D3DFMT_X1R5G5B5;
    } else {
      PresentParams = DesktopPresentParams(Window, Width, Height);
    }
    if (FAILED(Direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, Window, vertexProcessing, &PresentParams,
                                      Device))) {
      SetError(D3DDeviceCreateErrorText);
      return;
    }
  }

  CreateFont(10);
  // Asked again of the device itself, whose caps can differ from the adapter's when vertices are
  // processed in software.
  if (FAILED(Device->GetDeviceCaps(&Caps))) {
    SetError(D3DGetDeviceCapsErrorText);
    return;
  }
  if (MultiSample != 0) Device->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, TRUE);
}

// Left to themselves the members would go in reverse order of declaration, and Direct3D, declared
// last, would be released before Device.
TqorD3D::~TqorD3D() {
  Font.reset();
  Device.reset();
  Direct3D.reset();
}

void TqorD3D::CreateFont(int32_t FontHeight) {
  Font.reset();
  D3DXFONT_DESCA description{};
  description.Height = FontHeight;
  description.CharSet = DEFAULT_CHARSET;
  description.OutputPrecision = OUT_DEFAULT_PRECIS;
  description.Quality = DEFAULT_QUALITY;
  description.PitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  // Spelled as the show always asked for it; any face name gets the stand-in face.
  constexpr std::string_view faceName = "MS Sans Seriff";
  // copy writes no terminating null; the last byte, left out here, is still 0 from the initialised
  // description and ends the name.
  faceName.copy(description.FaceName, sizeof description.FaceName - 1);
  if (FAILED(D3DXCreateFontIndirectA(Device, &description, Font))) Font.reset();
}

void TqorD3D::GetBackBufferDesc(D3DSURFACE_DESC& Desc) {
  std::shared_ptr<IDirect3DSurface9> backBuffer;
  if (FAILED(Device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, backBuffer))) return;
  // Read into a local first, so that a failing GetDesc cannot leave Desc half filled.
  D3DSURFACE_DESC description{};
  if (SUCCEEDED(backBuffer->GetDesc(&description))) Desc = description;
}

void TqorD3D::Clear(D3DCOLOR Color) { Device->Clear(0, nullptr, D3DCLEAR_TARGET, Color, 1.0f, 0); }

void TqorD3D::DrawText(int32_t X, int32_t Y, const std::string& Text, D3DCOLOR Color) {
  if (!Font) return;
  // Right and bottom are edges, not a size: at X = 100 and a Width of 640 the text has 540 pixels.
  // The length of -1 below means up to the terminating null.
  RECT area{X, Y, Width, Height};
  Font->DrawTextA(nullptr, Text.c_str(), -1, &area, 0, Color);
}

void TqorD3D::SetProjection(float AspectRatio, float ZNear, float ZFar, float FovY) {
  D3DXMatrixPerspectiveFovLH(&Projection, FovY, AspectRatio, ZNear, ZFar);
  Device->SetTransform(D3DTS_PROJECTION, &Projection);
}

// Since target and angles are reset too, SetCameraTarget and any turning must come after this
// call. Nothing reaches the device before ApplyCamera.
void TqorD3D::SetCameraPosition(float X, float Y, float Z) {
  CameraPos = {X, Y, Z};
  CameraTarget = {0, 0, 0};
  CameraPitch = CameraYaw = CameraRoll = 0;
}

void TqorD3D::SetCameraTarget(float X, float Y, float Z) { CameraTarget = {X, Y, Z}; }

void TqorD3D::SaveCamera() { SavedCamera = {CameraPos, CameraPitch, CameraYaw, CameraRoll}; }

void TqorD3D::RestoreCamera() {
  // Assigned directly, because SetCameraPosition would also move the target to the origin.
  CameraPos = SavedCamera.Pos;
  CameraPitch = SavedCamera.Pitch;
  CameraYaw = SavedCamera.Yaw;
  CameraRoll = SavedCamera.Roll;
}

void TqorD3D::ApplyCamera() {
  const D3DXVECTOR3 up{0, 1, 0};
  D3DXMatrixLookAtLH(&View, &CameraPos, &CameraTarget, &up);
  // The angles turn the scene, not the eye. With the eye at (0, 0, -10), the target at the origin
  // and a yaw of pi / 2, the point (1, 0, 0) turns to (0, 0, -1) and is seen 9 units straight
  // ahead.
  if (CameraYaw != 0 || CameraPitch != 0 || CameraRoll != 0) {
    // Row vectors: the point turns about the world origin first, then the
    // look-at sees the turned scene.
    D3DXMATRIX rotation;
    D3DXMatrixRotationYawPitchRoll(&rotation, CameraYaw, CameraPitch, CameraRoll);
    D3DXMatrixMultiply(&View, &rotation, &View);
  }
  Device->SetTransform(D3DTS_VIEW, &View);
}

// The Reset comes first, so a refusal leaves camera, matrices and Time as they were. After a
// success SetProjection and ApplyCamera have to run again before the scene is drawn.
bool TqorD3D::StartOver() {
  if (FAILED(Device->Reset(&PresentParams))) return false;
  SetCameraPosition(0, 0, 0);
  SavedCamera = {};
  View = {};
  Projection = {};
  Time = 0;
  return true;
}

TqorRenderTarget::TqorRenderTarget(TqorD3D* D3D_, int32_t Width_, int32_t Height_)
    : D3D(D3D_), Width(Width_), Height(Height_) {
  D3DSURFACE_DESC backBuffer{};
  D3D->GetBackBufferDesc(backBuffer);
  D3D->Device->CreateTexture(static_cast<UINT>(Width), static_cast<UINT>(Height), 1, D3DUSAGE_RENDERTARGET,
                             backBuffer.Format, D3DPOOL_DEFAULT, Texture);
  SetTextureRect(0, 0, 1, 1);
  SetScreenRect(0, 0, D3D->Width, D3D->Height);
  // Without a texture the capture would clear the screen instead.
  if (!Texture) return;
  // ShownArea is still unset here, so the clear is not limited to a part of the texture.
  BeginCapture();
  D3D->Clear(0);
  EndCapture();
}

void TqorRenderTarget::SetTextureRect(float U0, float V0, float U1, float V1) {
  Vertices[0].U = U0, Vertices[0].V = V0;
  Vertices[1].U = U1, Vertices[1].V = V0;
  Vertices[2].U = U0, Vertices[2].V = V1;
  Vertices[3].U = U1, Vertices[3].V = V1;
}

// Corners follow the strip order of Vertices. The rectangle (10, 20, 100, 50) spans x from 10 to
// 110 and y from 20 to 70.
void TqorRenderTarget::SetScreenRect(int32_t X, int32_t Y, int32_t W, int32_t H) {
  const float left = static_cast<float>(X), top = static_cast<float>(Y);
  const float right = static_cast<float>(X + W), bottom = static_cast<float>(Y + H);
  const float corners[4][2] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
  for (int i = 0; i < 4; ++i) {
    Vertices[i].X = corners[i][0];
    Vertices[i].Y = corners[i][1];
    Vertices[i].Z = 0;
    Vertices[i].Rhw = 1;
  }
}

// Nested captures of one object form a stack with Saved on top and the rest in EnclosingTargets,
// which therefore holds OpenCaptures - 1 entries while a capture is open.
void TqorRenderTarget::BeginCapture() {
  if (!Texture) return;
  if (OpenCaptures > 0) EnclosingTargets.push_back(Saved);
  // Counted before the steps that can fail, so the matching EndCapture stays in balance even after
  // an early return.
  ++OpenCaptures;
  // A failed step leaves the current target bound: the drawing then simply
  // reaches it instead of the texture.
  IDirect3DDevice9& device = *D3D->Device;
  // Emptied so that, if GetRenderTarget fails, EndCapture finds no target from an earlier capture
  // to bind.
  Saved = {};
  if (FAILED(device.GetRenderTarget(0, Saved.Target))) return;
  Saved.ShownArea = ToolsOf(device).GetShownArea();
  Surface.reset();
  if (FAILED(Texture->GetSurfaceLevel(0, Surface))) return;
  // Binding a target lifts the drawn area of the one before.
  device.SetRenderTarget(0, Surface);
  if (ShownArea) ToolsOf(device).SetShownArea(ShownArea);
}

void TqorRenderTarget::EndCapture() {
  if (!Texture || OpenCaptures == 0) return;
  IDirect3DDevice9& device = *D3D->Device;
  // Without a saved target nothing was redirected, so there is nothing to bring back. The area is
  // set after the target, because binding would lift it.
  if (Saved.Target) {
    device.SetRenderTarget(0, Saved.Target);
    if (Saved.ShownArea) ToolsOf(device).SetShownArea(Saved.ShownArea);
  }
  --OpenCaptures;
  // The outermost capture pushed nothing, so back() would have no element to return. After an
  // inner one, the enclosing capture's record moves back into Saved for its own EndCapture.
  if (OpenCaptures == 0) return;
  Saved = std::move(EnclosingTargets.back());
  EnclosingTargets.pop_back();
}

void TqorRenderTarget::Draw() {
  if (!Texture) return;
  IDirect3DDevice9& device = *D3D->Device;
  device.SetTexture(0, Texture);
  // XYZRHW positions are already in pixels, so the world, view and projection matrices do not
  // touch the quad. The format must match TVertex: four floats of position, then U and V.
  device.SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
  device.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, Vertices, sizeof(TVertex));
}
