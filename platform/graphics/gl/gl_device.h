// gl_device.h: the GL backend's device. The state block of D3D9DeviceBase
// is the truth; at each draw the device turns it into a program (from the
// cache, by key), uniform uploads (only groups whose state changed), GL
// pipeline state (only what differs) and the vertex array set-up.
//
// Render-target textures are framebuffer objects stored top row first, as
// Direct3D addresses them. The back buffer is drawn straight into the
// window, turned upside down by the clip origin (which keeps the fill rule
// and the winding), when the window's planes match it and it has the back
// buffer's size; otherwise it is a framebuffer object that Present blits to
// the window upside down. Spot lights are lit as point lights; texture
// stages 1 and up are not emulated; specular lighting is not drawn.
#pragma once

#include <memory>
#include <string>

#include "gl_api.h"

#include "d3d9_state.h"
#include "gl_context.h"
#include "gl_program.h"
#include "gl_render_states.h"
#include "gl_stream_buffer.h"
#include "gl_texture.h"
#include "gl_uniforms.h"
#include "gl_vertex_buffer.h"
#include "gl_vertex_layout.h"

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
  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT Present() override;
  HRESULT Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
  HRESULT GetDeviceCaps(D3DCAPS9* caps) override;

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
  HRESULT GetRenderTarget(DWORD index, std::shared_ptr<IDirect3DSurface9>& surface) override;
  HRESULT SetRenderTarget(DWORD index, const std::shared_ptr<IDirect3DSurface9>& surface) override;
  HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type,
                        std::shared_ptr<IDirect3DSurface9>& surface) override;
  HRESULT CreatePixelShader(const PixelShaderCode& code, std::shared_ptr<IDirect3DPixelShader9>& shader) override;

  // Drawing.
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) override;

  BOOL ShowCursor(BOOL show) override;
  HRESULT ReadBackBuffer(std::vector<D3DCOLOR>& pixels, UINT* width, UINT* height) override;
  // Entries whose pixel shader no longer exists are skipped.
  HRESULT BuildPrograms(std::span<const BYTE> list) override;
  UINT GetBuiltProgramCount() override { return programs_.BuiltCount(); }

  // Sets up the back buffer and presentation for `params` (also Reset's work).
  HRESULT ApplyPresentParameters(D3DPRESENT_PARAMETERS* params);

 private:
  struct BoundVertices {
    GLuint Buffer = 0;
    GLintptr Base = 0;
    GLsizei Stride = 0;
    DWORD Fvf = 0;
    UINT TexCoordSet = 0;
    friend bool operator==(const BoundVertices&, const BoundVertices&) = default;
  };

  // Direct3D's one depth buffer lives in one of two stores: the window's
  // own planes while the back buffer is the window, or a renderbuffer that
  // render-target textures (and a back buffer of its own) attach.
  enum class DepthStore : uint8_t { Window, Shared };

  void Stamp(UniformGroup group) { versions_[static_cast<size_t>(group)] = ++versionClock_; }
  void StampAll();
  void ReleaseBackBuffer();
  // Draws this frame straight into the window when it can hold the back buffer.
  void ChooseBackBufferHome();
  bool TargetHasDepth() const;
  DepthStore TargetDepthStore() const;
  GLuint StoreFramebuffer(DepthStore store) const { return store == DepthStore::Window ? 0 : backFramebuffer_; }
  // A clear with this mask leaves nothing of the depth buffer's old content.
  bool ReplacesDepthBuffer(GLbitfield mask) const;
  void CopyDepth(DepthStore from, DepthStore to);
  void BindTarget();
  void UseClipOrigin(GLenum origin);
  void ClearWindow();
  void WaitForFrameBefore();
  // Makes the bound target's depth store hold the depth buffer's content:
  // moved over from the other store, and a deferred clear done there.
  void PrepareDepth();
  // The depth and stencil parts of a whole-target clear, left for
  // PrepareDepth to make when a draw first needs them.
  void DeferDepthClear(DWORD flags, float z, DWORD stencil);
  void BindTexture();
  HRESULT Draw(D3DPRIMITIVETYPE type, UINT primitiveCount, GLuint buffer, GLintptr base, UINT stride,
               GLint firstVertex);

  std::shared_ptr<GlContext> context_;
  D3DPRESENT_PARAMETERS params_{};
  bool inScene_ = false;

  // The back buffer of its own (used when the window cannot hold it) and
  // the depth renderbuffer that it and every render-target texture attach.
  GLuint backFramebuffer_ = 0, backColour_ = 0;
  GLuint depthBuffer_ = 0;
  GLenum depthAttachment_ = GL_NONE;
  bool logicalStencil_ = false;  // the Direct3D depth format has stencil planes
  UINT depthWidth_ = 0, depthHeight_ = 0;
  std::shared_ptr<GlSurface> backBufferSurface_;

  bool windowCanHoldBackBuffer_ = false;  // planes and clip control allow it, size aside
  bool windowIsBackBuffer_ = false;       // this frame draws into the window
  bool windowNeedsClear_ = false;         // the window's content is undefined since the last swap
  bool presented_ = false;                // the window shows a finished frame: read the front buffer
  GLsync lastFrameDone_ = nullptr;        // signalled once the frame last presented is rasterised
  DepthStore depthHome_ = DepthStore::Shared;
  GLenum clipOrigin_ = GL_LOWER_LEFT;

  std::shared_ptr<GlSurface> target_;
  bool targetBound_ = false;

  // A clear of only the shared depth buffer waits for the next target that
  // draws with it: done there, it joins that target's pass instead of
  // costing a pass over the whole buffer of its own.
  struct DepthClear {
    GLbitfield Mask = 0;  // 0: nothing waits
    float Depth = 1.0f;
    GLint Stencil = 0;
  };
  DepthClear pendingDepthClear_;
  UINT targetWidth_ = 0, targetHeight_ = 0;

  GlProgramCache programs_;
  GLuint currentProgram_ = 0;
  UniformVersions versions_{};
  uint64_t versionClock_ = 0;
  GlStateCache stateCache_;
  GLuint vertexArray_ = 0;
  BoundVertices boundVertices_;
  std::unique_ptr<GlStreamBuffer> stream_;
  std::shared_ptr<GlTexture> whiteTexture_;
  std::shared_ptr<GlTexture> boundTexture_;
  // Every live pixel shader made here, so a program list can name them by
  // entry point.
  std::vector<std::weak_ptr<GlPixelShader>> pixelShaders_;
};
