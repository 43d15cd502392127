// gl_device.h: the GL backend's device. The state block of D3D9DeviceBase
// is the truth; at each draw the device turns it into a program (from the
// cache, by key), uniform uploads (only groups whose state changed), GL
// pipeline state (only what differs) and the vertex array set-up. Where the
// drawing lands is GlTargets' business. Spot lights are lit as point
// lights; texture stages 1 and up are not emulated; specular lighting is
// not drawn.
#pragma once

#include <memory>
#include <string>

#include "gl_api.h"

#include "d3d9_state.h"
#include "gl_context.h"
#include "gl_fragment_counter.h"
#include "gl_program.h"
#include "gl_render_states.h"
#include "gl_stream_buffer.h"
#include "gl_targets.h"
#include "gl_texture.h"
#include "gl_uniforms.h"
#include "gl_vertex_buffer.h"
#include "gl_vertex_layout.h"

struct DrawSetup;
class WarmUpStandIns;

// Fills in a zero back-buffer size from the window's drawable and an unknown
// back-buffer format as X8R8G8B8, as Direct3D does for windowed devices.
HRESULT CreateGlDevice(std::shared_ptr<GlContext> context, D3DPRESENT_PARAMETERS* params,
                       std::shared_ptr<IDirect3DDevice9>& device);

class GlDevice final : public D3D9DeviceBase {
 public:
  explicit GlDevice(std::shared_ptr<GlContext> context);
  ~GlDevice() override;
  GlDevice(const GlDevice&) = delete;
  GlDevice& operator=(const GlDevice&) = delete;

  // Frame. A GL context is never lost: TestCooperativeLevel is always D3D_OK.
  HRESULT TestCooperativeLevel() override { return D3D_OK; }
  HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;

  // State changes that stamp uniform groups.
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
  HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override;
  HRESULT LightEnable(DWORD index, BOOL enable) override;
  HRESULT SetMaterial(const D3DMATERIAL9* material) override;
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
  HRESULT SetPixelShaderConstantF(UINT startRegister, const float* data, UINT vector4fCount) override;

  // Resources.
  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                             std::shared_ptr<IDirect3DVertexBuffer9>& buffer) override;
  HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                        std::shared_ptr<IDirect3DTexture9>& texture) override;
  HRESULT CreatePixelShader(const PixelShaderCode& code, std::shared_ptr<IDirect3DPixelShader9>& shader) override;

  BOOL ShowCursor(BOOL show) override;

  // The tools.
  HRESULT ReadBackBuffer(std::vector<D3DCOLOR>& pixels, UINT* width, UINT* height) override;
  void SetCountFragments(bool count) override { fragments_.SetOn(count); }
  DeviceStatistics TakeStatistics() override;
  // Programs whose pixel shader no longer exists are skipped, and so are
  // setups this driver cannot draw (gl_warm_up.h).
  HRESULT BuildPrograms(std::span<const BYTE> list, std::unique_ptr<IProgramWarmUp>& warmUp) override;

  // Sets up the back buffer and presentation for `params` (also Reset's work).
  HRESULT ApplyPresentParameters(D3DPRESENT_PARAMETERS* params);

 private:
  friend class GlProgramWarmUp;

  bool IsRenderTargetLevel(const IDirect3DSurface9& surface) const override;
  HRESULT PerformPresent(HRESULT checked, bool lastPictureAgain) override;
  HRESULT PerformClear(HRESULT checked, DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, float z,
                       DWORD stencil) override;
  void KeepUnseenClear(DWORD count, DWORD flags, float z, DWORD stencil) override;
  HRESULT PerformDrawPrimitive(HRESULT checked, D3DPRIMITIVETYPE type, UINT startVertex,
                               UINT primitiveCount) override;
  HRESULT PerformDrawPrimitiveUP(HRESULT checked, D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                                 UINT stride) override;

  GlStateCache& Cache() { return context_->Cache(); }
  void Stamp(UniformGroup group) { versions_[static_cast<size_t>(group)] = ++versionClock_; }
  void StampAll();
  // The bound target, which the rules made sure is one of ours.
  std::shared_ptr<GlSurface> Target() const { return std::static_pointer_cast<GlSurface>(RenderTarget()); }
  // Binds the current target for drawing and clearing, with a viewport of its size.
  void BindTarget();
  void BindTexture();
  // The key as this driver draws it: points become quads where GL's points
  // fall short of the device's largest sprite.
  ProgramKey ForThisDriver(ProgramKey key) const;
  // `vertexBytes`: the first vertex drawn, in memory (the caller's, or the
  // vertex buffer's copy), for finding what the draw can change.
  HRESULT Draw(D3DPRIMITIVETYPE type, UINT primitiveCount, GLuint buffer, GLintptr base, UINT stride,
               GLint firstVertex, const BYTE* vertexBytes);
  // Draws `count` vertices of `source` from `first` as `mode`, or with a
  // source read per instance `count` points as quads.
  void DrawArrays(GLenum mode, GlVertexSource source, GLint first, GLsizei count);
  // One draw of the program in the setup into a stand-in target, so the
  // driver makes its code for the pair now; nothing when this driver
  // cannot draw the setup.
  void WarmUp(GLuint program, const ProgramKey& key, const DrawSetup& setup, WarmUpStandIns& standIns);

  std::shared_ptr<GlContext> context_;

  GlTargets targets_;
  GlFragmentCounter fragments_;
  UINT targetWidth_ = 0, targetHeight_ = 0;  // the viewport's

  GlProgramCache programs_;
  UniformVersions versions_{};
  uint64_t versionClock_ = 0;
  GLuint vertexArray_ = 0;
  std::unique_ptr<GlStreamBuffer> stream_;
  std::shared_ptr<GlTexture> whiteTexture_;
  std::shared_ptr<GlTexture> stageTexture_;  // what stage 0 samples
  // Every live pixel shader made here, so a program list can name them by
  // entry point.
  std::vector<std::weak_ptr<GlPixelShader>> pixelShaders_;
};
