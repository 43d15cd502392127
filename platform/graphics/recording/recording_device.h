// recording_device.h: the recording backend's device. It keeps the state
// block like every backend, keeps resources in memory, clears targets for
// real, counts frames, and writes every call into a typed log (with a full
// snapshot per draw) that tests assert on. While draws are discarded, Clear,
// the draws and Present are checked but neither performed, counted nor
// logged. Test hooks make it lose itself or fail creations, so the engine's
// failure paths can be driven.
//
// A test reaches it with std::dynamic_pointer_cast<RecordingDevice>(device).
#pragma once

#include <memory>

#include "d3d9_state.h"
#include "recording_log.h"
#include "recording_resources.h"

class RecordingDevice : public D3D9DeviceBase {
 public:
  // `params` are already resolved (sizes and formats filled in).
  RecordingDevice(const D3DCAPS9& caps, const D3DPRESENT_PARAMETERS& params);

  // ------------------------------------------------ what tests read
  const std::vector<RecordedCall>& Calls() const { return Log_->Calls(); }
  const std::vector<RecordedDraw>& Draws() const { return Log_->Draws(); }
  size_t CountCalls(CallKind kind) const;
  void ClearLog() { Log_->Clear(); }
  // Off for long runs; counters keep counting.
  void SetLogging(bool enabled) { Log_->SetEnabled(enabled); }

  UINT BeginSceneCount() const { return BeginSceneCount_; }
  UINT EndSceneCount() const { return EndSceneCount_; }
  UINT PresentCount() const { return PresentCount_; }
  // Presents that showed the last picture again (nothing drawn since).
  UINT RepeatedPresentCount() const { return RepeatedPresentCount_; }
  UINT ResetCount() const { return ResetCount_; }
  bool CursorVisible() const { return CursorVisible_; }
  using D3D9DeviceBase::PresentParameters;
  RecordingSurface& BackBuffer() { return static_cast<RecordingSurface&>(*BackBufferSurface()); }
  std::shared_ptr<RecordingSurface> CurrentRenderTarget() const {
    return std::static_pointer_cast<RecordingSurface>(RenderTarget());
  }

  // ------------------------------------------------ test hooks
  // What TestCooperativeLevel and Present report from now on: D3D_OK,
  // D3DERR_DEVICELOST (Reset fails too) or D3DERR_DEVICENOTRESET (Reset heals).
  void SetCooperativeLevel(HRESULT level) { CooperativeLevel_ = level; }
  FailureSwitch& TextureCreation() { return TextureFailures_; }
  FailureSwitch& VertexBufferCreation() { return VertexBufferFailures_; }
  FailureSwitch& PixelShaderCreation() { return PixelShaderFailures_; }
  FailureSwitch& SceneBegin() { return BeginSceneFailures_; }

  // ------------------------------------------------ IDirect3DDevice9
  HRESULT TestCooperativeLevel() override;
  HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;

  HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
  HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override;
  HRESULT LightEnable(DWORD index, BOOL enable) override;
  HRESULT SetMaterial(const D3DMATERIAL9* material) override;
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
  HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
  HRESULT SetTexture(DWORD stage, const std::shared_ptr<IDirect3DTexture9>& texture) override;
  HRESULT SetStreamSource(UINT stream, const std::shared_ptr<IDirect3DVertexBuffer9>& buffer, UINT offsetInBytes,
                          UINT stride) override;
  HRESULT SetFVF(DWORD fvf) override;
  HRESULT SetPixelShader(const std::shared_ptr<IDirect3DPixelShader9>& shader) override;
  HRESULT SetPixelShaderConstantF(UINT startRegister, const float* data, UINT vector4fCount) override;

  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                             std::shared_ptr<IDirect3DVertexBuffer9>& buffer) override;
  HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                        std::shared_ptr<IDirect3DTexture9>& texture) override;

  HRESULT CreatePixelShader(const PixelShaderCode& code, std::shared_ptr<IDirect3DPixelShader9>& shader) override;
  BOOL ShowCursor(BOOL show) override;

  // ------------------------------------------------ the tools
  HRESULT ReadBackBuffer(std::vector<D3DCOLOR>& pixels, UINT* width, UINT* height) override;
  HRESULT SetShownArea(const std::optional<RECT>& area) override;
  // Nothing is rasterised or generated here: no fragment or program is
  // ever counted, every list is taken and none of it built.
  void SetCountFragments(bool) override {}
  DeviceStatistics TakeStatistics() override { return {}; }
  HRESULT BuildPrograms(std::span<const BYTE> list, std::unique_ptr<IProgramWarmUp>& warmUp) override;

 protected:
  bool IsRenderTargetLevel(const IDirect3DSurface9& surface) const override;
  HRESULT CheckPresent() override { return CooperativeLevel_; }
  HRESULT PerformBeginScene(HRESULT checked) override;
  HRESULT PerformEndScene(HRESULT checked) override;
  HRESULT PerformSetRenderTarget(HRESULT checked, DWORD index) override;
  HRESULT PerformPresent(HRESULT checked, bool lastPictureAgain) override;
  HRESULT PerformClear(HRESULT checked, DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, float z,
                       DWORD stencil) override;
  HRESULT PerformDrawPrimitive(HRESULT checked, D3DPRIMITIVETYPE type, UINT startVertex,
                               UINT primitiveCount) override;
  HRESULT PerformDrawPrimitiveUP(HRESULT checked, D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                                 UINT stride) override;

 private:
  HRESULT Logged(RecordedCall call);
  // A back buffer for `params`, and the device started afresh with it.
  void ApplyPresentParameters(const D3DPRESENT_PARAMETERS& params);
  HRESULT RecordDraw(CallKind kind, RecordedDraw draw);

  std::shared_ptr<RecordingLog> Log_ = std::make_shared<RecordingLog>();
  HRESULT CooperativeLevel_ = D3D_OK;
  bool CursorVisible_ = true;
  UINT BeginSceneCount_ = 0, EndSceneCount_ = 0, PresentCount_ = 0, RepeatedPresentCount_ = 0, ResetCount_ = 0;
  FailureSwitch TextureFailures_, VertexBufferFailures_, PixelShaderFailures_, BeginSceneFailures_;
};
