// qorD3D: the device wrapper (TqorD3D) that creates and owns the graphics
// device for the engine's window, keeps the present parameters for a Reset,
// offers a small text font and holds the one camera of the program; and the
// off-screen render target (TqorRenderTarget) that frames are captured into
// and drawn back from as a screen-space quad.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "d3d9_device.h"
#include "d3dx_math.h"
#include "device_tools.h"
#include "qorClasses.h"

class ID3DXFont;

// The three creation failures, reported through ErrorText.
inline constexpr const char* D3DCreateErrorText = "D3D create error.";
inline constexpr const char* D3DDeviceCreateErrorText = "D3D device create error.";
inline constexpr const char* D3DGetDeviceCapsErrorText = "D3D get device caps error.";

class TqorD3D : public TqorObject {
 public:
  // Creates the device for Window (see the .cpp for the depth-format search
  // and the one retry with changed parameters). Ok tells success; on failure
  // ErrorText holds one of the three texts above.
  TqorD3D(HWND Window, int32_t Width, int32_t Height, int32_t RefreshRate, bool TrueColor, bool FullScreen,
          bool HardwareVertexProcessing, bool DepthEnabled, bool Stencil, bool VSync, bool RequireVertexShader2,
          DWORD MultiSample);
  // Releases Font, Device and the adapter object, in that order.
  ~TqorD3D() override;

  // Replaces the font by a new one of the given height; on failure Font
  // stays empty and DrawText draws nothing.
  void CreateFont(int32_t Height);
  // Fills Desc from back buffer 0; on failure Desc is left as it was.
  void GetBackBufferDesc(D3DSURFACE_DESC& Desc);
  // Clears the colour of the current render target only.
  void Clear(D3DCOLOR Color);
  // Left- and top-aligned text from (X, Y) to the back buffer's corner.
  void DrawText(int32_t X, int32_t Y, const std::string& Text, D3DCOLOR Color);
  // Note the order: aspect first, field of view last.
  void SetProjection(float AspectRatio, float ZNear, float ZFar, float FovY);

  // Places the eye and resets the target to the origin and the angles to 0.
  void SetCameraPosition(float X, float Y, float Z);
  void SetCameraTarget(float X, float Y, float Z);
  // Keep and bring back position and angles; the target is not part of it.
  void SaveCamera();
  void RestoreCamera();
  // Builds View from the camera and sets it on the device.
  void ApplyCamera();
  // The wrapper as its creation left it, for a show that plays again from
  // its start: the device's states back to those of creation by a Reset
  // with the same parameters (resources are kept), the camera at the origin
  // unturned with nothing saved, no view or projection, time 0. False when
  // the device refused the Reset.
  bool StartOver();

  struct TSavedCamera {
    D3DXVECTOR3 Pos;
    float Pitch = 0, Yaw = 0, Roll = 0;
  };

  bool FullScreen = false;
  bool HardwareVertexProcessing = false;
  TSavedCamera SavedCamera;
  int32_t Width = 0, Height = 0;
  bool TrueColor = false;
  bool DepthEnabled = false;
  bool StencilAvailable = false;  // a stencil was asked for and a format with one found
  DWORD MultiSample = 0;
  D3DPRESENT_PARAMETERS PresentParams{};  // as the device was created; Reset uses them again
  std::shared_ptr<IDirect3DDevice9> Device;
  // The show's own tools of Device: read-back, draw mode, statistics.
  IDeviceTools& Tools() const { return ToolsOf(*Device); }
  std::shared_ptr<ID3DXFont> Font;
  D3DCAPS9 Caps{};
  uint32_t Time = 0;  // the engine's demo time, copied every frame
  float Aspect = 0;
  D3DXVECTOR3 CameraTarget;
  D3DXVECTOR3 CameraPos;
  float CameraPitch = 0, CameraYaw = 0, CameraRoll = 0;
  D3DXMATRIX Projection;
  D3DXMATRIX View;

 private:
  std::shared_ptr<IDirect3D9> Direct3D;
};

// An off-screen texture that rendering can be redirected into, plus a quad
// that draws it back onto the current target.
class TqorRenderTarget : public TqorObject {
 public:
  // A texture of Width x Height in the back buffer's format, cleared to
  // black, whose quad covers the whole back buffer.
  TqorRenderTarget(TqorD3D* D3D, int32_t Width, int32_t Height);

  void SetTextureRect(float U0, float V0, float U1, float V1);
  // Pixels; no half-pixel offset.
  void SetScreenRect(int32_t X, int32_t Y, int32_t W, int32_t H);
  // Only `Area` of the texture (pixels, row 0 at the top) is ever shown:
  // the device is told so while capturing, so its draws may spare the rest.
  void SetShownArea(const RECT& Area) { ShownArea = Area; }
  // Redirects drawing into the texture until the matching EndCapture, which
  // brings back the target and the drawn area that were current at this
  // BeginCapture, so captures nest. Both do nothing when the texture could
  // not be created.
  void BeginCapture();
  void EndCapture();
  // Draws the quad with the texture; leaves culling off.
  void Draw();

  struct TVertex {
    float X, Y, Z, Rhw, U, V;
  };

  TqorD3D* D3D;
  std::shared_ptr<IDirect3DSurface9> Surface;
  int32_t Width, Height;
  TVertex Vertices[4]{};  // triangle strip: top-left, top-right, bottom-left, bottom-right
  std::shared_ptr<IDirect3DTexture9> Texture;

 private:
  // What drawing went to when a capture began.
  struct TSavedTarget {
    std::shared_ptr<IDirect3DSurface9> Target;
    std::optional<RECT> ShownArea;
  };
  TSavedTarget Saved;  // at the innermost open BeginCapture
  // What the enclosing open captures saved, outermost first.
  std::vector<TSavedTarget> EnclosingTargets;
  int32_t OpenCaptures = 0;
  std::optional<RECT> ShownArea;
};
