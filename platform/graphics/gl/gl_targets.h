// gl_targets.h: where the GL device's drawing lands. Render-target textures
// are framebuffer objects stored top row first, as Direct3D addresses them.
// The back buffer is drawn straight into the window, turned upside down by
// the clip origin (which keeps the fill rule and the winding), when the
// window's planes match it and it has the back buffer's size; otherwise it
// is a framebuffer object that Present blits to the window upside down.
//
// Direct3D's one depth buffer lives in one of two stores: the window's own
// planes while the back buffer is the window, or a renderbuffer that
// render-target textures (and a back buffer of its own) attach. It moves
// between them only when a draw or clear needs its content in the other,
// and a clear of only the depth buffer waits for the next target that uses
// it.
//
// Warming the driver up draws into stand-ins of a few pixels with the
// planes of the targets they stand for.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "gl_api.h"

#include "d3d9_types.h"
#include "gl_context.h"
#include "gl_formats.h"
#include "gl_texture.h"

class GlTargets {
 public:
  explicit GlTargets(std::shared_ptr<GlContext> context) : context_(std::move(context)) {}
  ~GlTargets();
  GlTargets(const GlTargets&) = delete;
  GlTargets& operator=(const GlTargets&) = delete;

  // Makes the back buffer `params` describe (sizes and format resolved) and
  // the depth buffer in `depth`'s format (none when null), and starts over:
  // nothing bound, nothing waiting, the window's content undefined.
  // D3DERR_OUTOFVIDEOMEMORY when GL cannot make them.
  HRESULT Allocate(const D3DPRESENT_PARAMETERS& params, const GlDepthFormat* depth);

  // Draws and clears go to `target` (a render-target texture's level 0, or
  // the back buffer) from now on; cheap when it is bound already.
  void Bind(const std::shared_ptr<GlSurface>& target);
  // The depth buffer serves a target no larger than itself.
  bool HasDepthFor(const D3DSURFACE_DESC& target) const;
  bool TargetHasDepth() const { return bound_ ? HasDepthFor(bound_->Desc()) : standInHasDepth_; }
  // The Direct3D depth format has stencil planes.
  bool HasStencilPlanes() const { return logicalStencil_; }

  // Makes the bound target's depth store hold the depth buffer's content:
  // moved over from the other store, and a waiting clear done there.
  void PrepareDepth();
  // Clears the bound target, whose depth buffer the flags may only name
  // when it has one.
  void Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil);
  // Draws from now on touch only `rect` of the bound target (top row
  // first); nullopt lets them touch all of it.
  void Scissor(const std::optional<RECT>& rect);
  // Leaves the depth and stencil parts of a whole-target clear for
  // PrepareDepth to make when a draw first needs them.
  void DeferDepthClear(DWORD flags, float z, DWORD stencil);

  // Shows the back buffer in the window and waits for the frame before.
  void Present();
  // A present of a back buffer nothing was drawn into since the last one:
  // no swap and no wait, so the window and the read-back keep the picture
  // presented last.
  void KeepLastPicture();
  // The back buffer as it stands (the window's front buffer once presented),
  // A8R8G8B8 words, top row first.
  void ReadBack(std::vector<D3DCOLOR>& pixels);

  // For warming the driver up: draws go to a few pixels nobody sees that
  // stand in for a target with the same planes: a render-target texture of
  // `format`, with the depth buffer's planes where `depth` asks for them,
  // or the back buffer, which is the window itself while the window's
  // content is to be thrown away anyway. False, with nothing bound, where
  // no such stand-in can be had. TargetHasDepth answers for the stand-in.
  bool BindStandIn(bool backBuffer, D3DFORMAT format, bool depth);
  // Deletes the stand-ins; the next Bind binds for real.
  void ReleaseStandIns();
  static constexpr GLsizei StandInSize = 4;

 private:
  enum class DepthStore : uint8_t { Window, Shared };

  GlStateCache& Cache() { return context_->Cache(); }
  void Release();
  // Draws the next frame straight into the window when it can hold the back buffer.
  void ChooseBackBufferHome();
  DepthStore BoundDepthStore() const;
  GLuint StoreFramebuffer(DepthStore store) const { return store == DepthStore::Window ? 0 : backFramebuffer_; }
  // A clear with this mask leaves nothing of the depth buffer's old content.
  bool ReplacesDepthBuffer(GLbitfield mask) const;
  void CopyDepth(DepthStore from, DepthStore to);
  void UseClipOrigin(GLenum origin);
  void ClearWindow();
  void WaitForFrameBefore();
  // A renderbuffer of this internal format and size, left bound.
  GLuint MakeRenderbuffer(GLenum internalFormat, GLsizei width, GLsizei height);
  // A framebuffer, left bound, whose colour is a renderbuffer holding a
  // back buffer of `format`.
  void MakeBackStore(D3DFORMAT format, GLsizei width, GLsizei height, GLuint& framebuffer, GLuint& colour);
  // The window's content is undefined until cleared, no Direct3D depth
  // lives in its planes and it is not the picture last presented.
  bool WindowContentIsThrownAway() const;
  struct StandIn {
    bool BackBuffer = false;
    D3DFORMAT Format = D3DFMT_UNKNOWN;
    std::shared_ptr<GlTexture> Texture;  // a render-target texture's
    GLuint Framebuffer = 0, Colour = 0;  // a back buffer's store of its own
  };
  // The stand-in for a render-target texture of `format` or, with
  // `backBuffer`, for a back buffer of its own; null when GL cannot make it.
  StandIn* StandInFor(bool backBuffer, D3DFORMAT format);

  std::shared_ptr<GlContext> context_;
  UINT width_ = 0, height_ = 0;  // the back buffer's
  D3DFORMAT backBufferFormat_ = D3DFMT_UNKNOWN;

  // The back buffer of its own (used when the window cannot hold it) and
  // the depth renderbuffer that it and every render-target texture attach.
  GLuint backFramebuffer_ = 0, backColour_ = 0;
  GLuint depthBuffer_ = 0;
  GLenum depthStore_ = GL_NONE;  // its internal format
  GLenum depthAttachment_ = GL_NONE;
  bool logicalStencil_ = false;
  UINT depthWidth_ = 0, depthHeight_ = 0;

  std::shared_ptr<GlSurface> bound_;
  bool windowCanHoldBackBuffer_ = false;  // planes and clip control allow it, size aside
  bool windowIsBackBuffer_ = false;       // this frame draws into the window
  bool windowNeedsClear_ = false;         // the window's content is undefined since the last swap
  bool presented_ = false;                // the window shows a finished frame: read the front buffer
  GLsync lastFrameDone_ = nullptr;        // signalled once the frame last presented is rasterised
  DepthStore depthHome_ = DepthStore::Shared;
  GLenum clipOrigin_ = GL_LOWER_LEFT;

  // A clear of only the shared depth buffer waits for the next target that
  // draws with it: done there, it joins that target's pass instead of
  // costing a pass over the whole buffer of its own.
  struct DepthClear {
    GLbitfield Mask = 0;  // 0: nothing waits
    float Depth = 1.0f;
    GLint Stencil = 0;
  };
  DepthClear pendingDepthClear_;

  // Stand-ins made since the last ReleaseStandIns, sharing one depth store.
  std::vector<StandIn> standIns_;
  GLuint standInDepth_ = 0;
  bool standInHasDepth_ = false;  // of the stand-in bound, while no real target is
};
