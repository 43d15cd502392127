// d3d9_state.h: the fixed-function state every backend keeps, with Direct3D
// 9's documented defaults at device creation, and a device base class that
// stores and returns it. Backends derive from D3D9DeviceBase and read the
// block at draw time (the GL backend diffs it against what GL already has).
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "d3d9_device.h"
#include "device_tools.h"

struct D3D9LightSlot {
  D3DLIGHT9 Light{};
  bool Enabled = false;
};

struct D3D9StreamSource {
  std::shared_ptr<IDirect3DVertexBuffer9> Buffer;
  UINT Offset = 0;
  UINT Stride = 0;
};

// The largest point sprite our devices draw, in pixels: their MaxPointSize
// cap, and where D3DRS_POINTSIZE_MAX starts after creation and Reset. Near
// sprites sized by distance grow this large, so the GL backend draws it
// whatever point sizes its driver allows.
constexpr float DeviceMaxPointSize = 256.0f;

struct D3D9StateBlock {
  std::array<DWORD, D3DRS_COUNT> RenderStates{};
  std::array<std::array<DWORD, D3DTSS_COUNT>, D3D_MAX_TEXTURE_STAGES> StageStates{};
  std::array<std::array<DWORD, D3DSAMP_COUNT>, D3D_MAX_SAMPLERS> SamplerStates{};
  D3DMATRIX World{}, View{}, Projection{};
  std::array<D3DMATRIX, D3D_MAX_TEXTURE_STAGES> TextureTransforms{};
  // Light indices are sparse, as in Direct3D: any index may be set.
  std::map<DWORD, D3D9LightSlot> Lights;
  D3DMATERIAL9 Material{};
  std::array<std::shared_ptr<IDirect3DTexture9>, D3D_MAX_TEXTURE_STAGES> Textures;
  D3D9StreamSource Stream;
  DWORD FVF = 0;
  std::shared_ptr<IDirect3DPixelShader9> PixelShader;
  std::vector<std::array<float, 4>> PixelShaderConstants;
  std::optional<RECT> ShownArea;

  // Direct3D 9's state right after CreateDevice or Reset. The z-buffer is on
  // by default only when the device has an automatic depth buffer.
  void SetDefaults(bool autoDepthStencil);

  // Float-valued render states (fog start/end, point sizes) travel as bits.
  float RenderStateFloat(D3DRENDERSTATETYPE state) const;
  const D3DMATRIX* Transform(D3DTRANSFORMSTATETYPE state) const;
  D3DMATRIX* Transform(D3DTRANSFORMSTATETYPE state);
};

DWORD FloatBits(float value);
float BitsFloat(DWORD bits);

// What the device rules need of a vertex buffer beyond Direct3D's interface.
class D3D9VertexBufferBase : public IDirect3DVertexBuffer9 {
 public:
  virtual bool IsLocked() const = 0;
};

// Stores and returns every piece of fixed-function state and holds what is
// bound (stream, textures, shader, the render target, the back buffer);
// out-of-range indices are D3DERR_INVALIDCALL, as on Direct3D. It is the
// device's tools too (the draw mode and the shown area are kept here).
//
// Every call that opens or closes a scene, binds a target, clears, draws or
// presents is checked here, once for every backend, by Direct3D 9's rules
// (d3d9_rules.cpp) and then handed to the backend's Perform half with the
// checked result: a refusal too, so a backend that logs every call sees
// it; on success the arguments are valid and only the work is left. While
// the draw mode leaves a call unseen its Perform half is left out. Here too
// the device notes whether a clear or a draw reached the back buffer since
// the last Present: only what was really done counts, so after a present
// that touched nothing the back buffer still holds the picture presented
// last.
class D3D9DeviceBase : public IDirect3DDevice9, public IDeviceTools {
 public:
  HRESULT BeginScene() final;
  HRESULT EndScene() final;
  HRESULT Present() final;
  HRESULT Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) final;
  HRESULT GetDeviceCaps(D3DCAPS9* caps) final;
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) final;
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) final;
  HRESULT GetRenderTarget(DWORD index, std::shared_ptr<IDirect3DSurface9>& surface) final;
  HRESULT SetRenderTarget(DWORD index, const std::shared_ptr<IDirect3DSurface9>& surface) final;
  HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type,
                        std::shared_ptr<IDirect3DSurface9>& surface) final;

  HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
  HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override;
  HRESULT GetLight(DWORD index, D3DLIGHT9* light) override;
  HRESULT LightEnable(DWORD index, BOOL enable) override;
  HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
  HRESULT SetMaterial(const D3DMATERIAL9* material) override;
  HRESULT GetMaterial(D3DMATERIAL9* material) override;
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
  HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
  HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
  HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
  HRESULT SetTexture(DWORD stage, const std::shared_ptr<IDirect3DTexture9>& texture) override;
  HRESULT GetTexture(DWORD stage, std::shared_ptr<IDirect3DTexture9>& texture) override;
  HRESULT SetStreamSource(UINT stream, const std::shared_ptr<IDirect3DVertexBuffer9>& buffer, UINT offsetInBytes,
                          UINT stride) override;
  HRESULT SetFVF(DWORD fvf) override;
  HRESULT GetFVF(DWORD* fvf) override;
  HRESULT SetPixelShader(const std::shared_ptr<IDirect3DPixelShader9>& shader) override;
  HRESULT GetPixelShader(std::shared_ptr<IDirect3DPixelShader9>& shader) override;
  HRESULT SetPixelShaderConstantF(UINT startRegister, const float* data, UINT vector4fCount) override;

  void SetDrawMode(DrawMode mode) override { Mode_ = mode; }
  DrawMode GetDrawMode() override { return Mode_; }
  void SetHistoryDraws(bool history) override { History_ = history; }
  HRESULT SetShownArea(const std::optional<RECT>& area) override;
  std::optional<RECT> GetShownArea() override { return State_.ShownArea; }

  const D3D9StateBlock& State() const { return State_; }
  bool InScene() const { return InScene_; }

 protected:
  explicit D3D9DeviceBase(const D3DCAPS9& caps) : Caps_(caps) {}

  // A device made or reset with `params` (sizes and formats resolved) whose
  // back buffer is `backBuffer`: Direct3D's default state, the back buffer
  // bound, no scene open.
  void StartFresh(const D3DPRESENT_PARAMETERS& params, std::shared_ptr<IDirect3DSurface9> backBuffer);
  const D3DCAPS9& Caps() const { return Caps_; }
  const D3DPRESENT_PARAMETERS& PresentParameters() const { return Params_; }
  const std::shared_ptr<IDirect3DSurface9>& RenderTarget() const { return RenderTarget_; }
  const std::shared_ptr<IDirect3DSurface9>& BackBufferSurface() const { return BackBuffer_; }
  bool BackBufferBound() const { return RenderTarget_ == BackBuffer_; }

  // A level of a render-target texture this backend made: what SetRenderTarget
  // binds besides the back buffer.
  virtual bool IsRenderTargetLevel(const IDirect3DSurface9& surface) const = 0;
  // What Present and TestCooperativeLevel report of the device itself.
  virtual HRESULT CheckPresent() { return D3D_OK; }

  // The backends' halves: each is handed what the rules say of the call and
  // returns what the call returns.
  virtual HRESULT PerformBeginScene(HRESULT checked) { return checked; }
  virtual HRESULT PerformEndScene(HRESULT checked) { return checked; }
  virtual HRESULT PerformSetRenderTarget(HRESULT checked, DWORD /*index*/) { return checked; }
  // lastPictureAgain: nothing was cleared or drawn into the back buffer
  // since the last Present, so the present shows the last picture again
  // instead of a back buffer the discarding swap left undefined.
  virtual HRESULT PerformPresent(HRESULT checked, bool lastPictureAgain) = 0;
  virtual HRESULT PerformClear(HRESULT checked, DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, float z,
                               DWORD stencil) = 0;
  // What an unseen clear that passed its check still leaves behind: by
  // default nothing; a backend that makes depth clears when a draw needs
  // them keeps them, so a history draw among unseen ones meets the depth
  // buffer a drawn frame would give it.
  virtual void KeepUnseenClear(DWORD /*count*/, DWORD /*flags*/, float /*z*/, DWORD /*stencil*/) {}
  virtual HRESULT PerformDrawPrimitive(HRESULT checked, D3DPRIMITIVETYPE type, UINT startVertex,
                                       UINT primitiveCount) = 0;
  virtual HRESULT PerformDrawPrimitiveUP(HRESULT checked, D3DPRIMITIVETYPE type, UINT primitiveCount,
                                         const void* vertices, UINT stride) = 0;

  D3D9StateBlock State_;

 private:
  HRESULT CheckClear(DWORD count, const RECT* rects, DWORD flags) const;
  HRESULT CheckDrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount);
  HRESULT CheckDrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) const;
  HRESULT CheckRenderTarget(DWORD index, const std::shared_ptr<IDirect3DSurface9>& surface) const;
  // Notes a performed clear or draw that reached the back buffer.
  HRESULT NoteTouch(HRESULT performed);
  // The call is checked and answered, but not performed.
  bool Unseen() const { return Mode_ == DrawMode::Unseen || (Mode_ == DrawMode::HistoryOnly && !History_); }

  D3DCAPS9 Caps_;
  D3DPRESENT_PARAMETERS Params_{};
  std::shared_ptr<IDirect3DSurface9> BackBuffer_;
  std::shared_ptr<IDirect3DSurface9> RenderTarget_;
  bool InScene_ = false;
  DrawMode Mode_ = DrawMode::Drawn;
  bool History_ = false;
  bool BackBufferTouched_ = false;
};
