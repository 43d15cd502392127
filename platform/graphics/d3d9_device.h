// d3d9_device.h: the graphics device the engine draws through, shaped like a
// Direct3D 9 device so the engine keeps its calls, names and order. Two
// backends implement it: OpenGL 3.3 core (the real picture) and a recording
// backend (no GPU; keeps state, creates resources in memory and logs draws).
//
// Resources are counted references (std::shared_ptr), the way COM references
// are: a texture stays alive while the texture table or a sprite holds it.
// Every call returns an HRESULT; failures leave out-arguments empty.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "d3d9_types.h"

class IDirect3DDevice9;

class IDirect3DResource9 {
 public:
  virtual ~IDirect3DResource9() = default;
};

class IDirect3DSurface9 : public IDirect3DResource9 {
 public:
  virtual HRESULT GetDesc(D3DSURFACE_DESC* desc) = 0;
};

class IDirect3DTexture9 : public IDirect3DResource9 {
 public:
  virtual DWORD GetLevelCount() = 0;
  virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) = 0;
  virtual HRESULT GetSurfaceLevel(UINT level, std::shared_ptr<IDirect3DSurface9>& surface) = 0;
  // Texels as 32-bit A8R8G8B8 words (or the 16-bit word of 16-bit formats),
  // row 0 at the top of the picture, as in Direct3D.
  virtual HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
  virtual HRESULT UnlockRect(UINT level) = 0;
};

class IDirect3DVertexBuffer9 : public IDirect3DResource9 {
 public:
  virtual HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) = 0;
  virtual HRESULT Unlock() = 0;
  virtual UINT GetLength() = 0;
};

class IDirect3DPixelShader9 : public IDirect3DResource9 {};

// What the shader compiler front hands to CreatePixelShader: one entry
// point translated to GLSL, once as GLSL 3.30 (Source) and once as GLSL ES
// 3.00 (SourceEs), each without its #version line, the backend taking the
// one its context speaks.
//
// The text defines `vec4 PixelShaderColour()`, the pixel's colour, and
// declares no stage inputs or outputs of its own. It reads:
// - `uniform vec4 PsConstants[ConstantRegisters];`, when it has constants:
//   the registers c0, c1, ... as SetPixelShaderConstantF stores them;
// - `uniform sampler2D s0;`, when it samples: the texture of stage 0,
//   sampled in Direct3D orientation (v = 0 is the top row);
// - `TexCoord0` (vec2, stage 0's coordinate) and `Diffuse` (vec4, the
//   interpolated vertex colour), which the backend declares in front of it.
// The backend calls PixelShaderColour() for every pixel and applies the
// alpha test and fog that follow a pixel shader.
struct PixelShaderCode {
  std::string Source;
  std::string SourceEs;
  std::string EntryPoint;
  std::string Profile;
  UINT ConstantRegisters = 0;
  bool operator==(const PixelShaderCode&) const = default;
};

// How BuildPrograms draws a list's setups, in the order the show first
// meets them. Alone it takes one after another; given NextSetup, a counter
// in memory that another process of ours shares, it takes whichever setup
// neither has taken yet, so that the two have the driver compile different
// code into its disk cache. It stops once loading's share of time is spent
// or, with EverySetup (a process that does nothing else), once no setup is
// left.
struct WarmUpPlan {
  bool EverySetup = false;
  std::atomic<uint32_t>* NextSetup = nullptr;
};

class IDirect3DDevice9 {
 public:
  virtual ~IDirect3DDevice9() = default;

  // Frame.
  virtual HRESULT TestCooperativeLevel() = 0;
  virtual HRESULT Reset(D3DPRESENT_PARAMETERS* params) = 0;
  virtual HRESULT BeginScene() = 0;
  virtual HRESULT EndScene() = 0;
  // The whole back buffer. The swap chain discards, so a back buffer that
  // nothing was cleared or drawn into since the last Present holds nothing
  // worth showing: that Present shows the last picture again instead.
  virtual HRESULT Present() = 0;
  virtual HRESULT Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) = 0;
  virtual HRESULT GetDeviceCaps(D3DCAPS9* caps) = 0;

  // Fixed-function state. Get* returns exactly what Set* stored.
  virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) = 0;
  virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) = 0;
  virtual HRESULT SetLight(DWORD index, const D3DLIGHT9* light) = 0;
  virtual HRESULT GetLight(DWORD index, D3DLIGHT9* light) = 0;
  virtual HRESULT LightEnable(DWORD index, BOOL enable) = 0;
  virtual HRESULT GetLightEnable(DWORD index, BOOL* enable) = 0;
  virtual HRESULT SetMaterial(const D3DMATERIAL9* material) = 0;
  virtual HRESULT GetMaterial(D3DMATERIAL9* material) = 0;
  virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
  virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) = 0;
  virtual HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) = 0;
  virtual HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) = 0;
  virtual HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) = 0;
  virtual HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) = 0;

  // Resources.
  virtual HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                     std::shared_ptr<IDirect3DVertexBuffer9>& buffer) = 0;
  virtual HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                D3DPOOL pool, std::shared_ptr<IDirect3DTexture9>& texture) = 0;
  virtual HRESULT GetRenderTarget(DWORD index, std::shared_ptr<IDirect3DSurface9>& surface) = 0;
  virtual HRESULT SetRenderTarget(DWORD index, const std::shared_ptr<IDirect3DSurface9>& surface) = 0;
  virtual HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type,
                                std::shared_ptr<IDirect3DSurface9>& surface) = 0;
  virtual HRESULT SetTexture(DWORD stage, const std::shared_ptr<IDirect3DTexture9>& texture) = 0;
  virtual HRESULT GetTexture(DWORD stage, std::shared_ptr<IDirect3DTexture9>& texture) = 0;
  virtual HRESULT SetStreamSource(UINT stream, const std::shared_ptr<IDirect3DVertexBuffer9>& buffer,
                                  UINT offsetInBytes, UINT stride) = 0;
  virtual HRESULT SetFVF(DWORD fvf) = 0;
  virtual HRESULT GetFVF(DWORD* fvf) = 0;

  // Drawing.
  virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) = 0;
  virtual HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                                  UINT stride) = 0;

  // Pixel shaders (null switches back to the fixed-function stages).
  virtual HRESULT CreatePixelShader(const PixelShaderCode& code, std::shared_ptr<IDirect3DPixelShader9>& shader) = 0;
  virtual HRESULT SetPixelShader(const std::shared_ptr<IDirect3DPixelShader9>& shader) = 0;
  virtual HRESULT GetPixelShader(std::shared_ptr<IDirect3DPixelShader9>& shader) = 0;
  virtual HRESULT SetPixelShaderConstantF(UINT startRegister, const float* data, UINT vector4fCount) = 0;

  // The cursor over the device's window (full screen hides it).
  virtual BOOL ShowCursor(BOOL show) = 0;

  // Our addition for capture and pixel tests: the back buffer as it stands,
  // or once presented the picture shown (the last one again after a Present
  // that showed it again), A8R8G8B8 words, row 0 at the top, width x height
  // of the back buffer.
  virtual HRESULT ReadBackBuffer(std::vector<D3DCOLOR>& pixels, UINT* width, UINT* height) = 0;

  // Our additions for smooth frames. A backend that generates programs for
  // the fixed-function stages builds every program a program list names
  // (the bytes the GL backend's program list format holds) before the
  // frames that need them, and draws them where nobody sees in the setups
  // the list names, as far as `plan` says, so its driver compiles what it
  // needs for them too; GetBuiltProgramCount counts the
  // programs generated so far, so the show can prove that no frame waited
  // for a compiler. A backend that generates none accepts any list and
  // counts 0.
  virtual HRESULT BuildPrograms(std::span<const BYTE> list, const WarmUpPlan& plan) = 0;
  virtual UINT GetBuiltProgramCount() = 0;

  // Our addition for fast-forwarding the show: while on, Clear, the draws
  // and Present check their arguments and return what they would, but no
  // pixel is touched and nothing is shown. Every state, transform, light
  // and resource is kept exactly as without the switch. Discarded clears
  // and draws leave the back buffer as it was, so for Present they do not
  // count as drawing into it.
  virtual void SetDiscardDraws(BOOL discard) = 0;
  virtual BOOL GetDiscardDraws() = 0;

  // Our addition for measuring fill: while on, the device counts the
  // fragments its draws write into any target, the back buffer and
  // render-target textures alike. A fragment counts once it has passed
  // every test (alpha, stencil, depth) and reached its target; clears,
  // discarded draws and presenting write none. GetFragmentCount hands over
  // what was counted since its last call. A frame's count arrives with the
  // Present after its own, when the GPU has drawn that frame anyway, so
  // counting never makes the CPU wait; turning counting off brings in
  // every count still out, waiting for it. A backend that rasterises
  // nothing, or whose GL cannot count, counts 0.
  // GetShadedFragmentCount hands over, the same way, the fragments the
  // rasteriser ran the fragment program for, written or not: the work, as
  // the rasteriser does it (one that shades in blocks counts whole blocks).
  virtual void SetCountFragments(BOOL count) = 0;
  virtual UINT64 GetFragmentCount() = 0;
  virtual UINT64 GetShadedFragmentCount() = 0;

  // Our addition for fill: only `area` of the bound target (its pixels, row
  // 0 at the top) is ever shown, so draws into it may leave every pixel
  // outside it untouched. Clears still clear the whole target. Binding a
  // target lifts the area, and so does nullopt. A rectangle whose right or
  // bottom edge lies before its left or top edge is D3DERR_INVALIDCALL.
  virtual HRESULT SetDrawnArea(const std::optional<RECT>& area) = 0;
  virtual std::optional<RECT> GetDrawnArea() = 0;
};

// The adapter object devices are made from.
class IDirect3D9 {
 public:
  virtual ~IDirect3D9() = default;
  virtual UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) = 0;
  virtual HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* displayMode) = 0;
  virtual HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode) = 0;
  virtual HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) = 0;
  virtual HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                    D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) = 0;
  virtual HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                               D3DPRESENT_PARAMETERS* params, std::shared_ptr<IDirect3DDevice9>& device) = 0;
};

// Which backend Direct3DCreate9 hands out. Programs run on OpenGL; engine
// and scene tests select the recording backend before creating anything.
enum class GraphicsBackend { OpenGL, Recording };
void SelectGraphicsBackend(GraphicsBackend backend);
GraphicsBackend SelectedGraphicsBackend();

// Null when the selected backend cannot be brought up at all.
std::shared_ptr<IDirect3D9> Direct3DCreate9(UINT sdkVersion);
