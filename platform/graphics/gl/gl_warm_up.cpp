// gl_warm_up.cpp: loading's head start. BuildPrograms builds every program
// a program list names, then draws the programs in the setups the list
// gives them, in the order the show first meets them and for as long as
// loading can afford, into a few pixels nobody sees: a driver that makes
// code of its own for each program in each setup (llvmpipe compiles pixel
// and vertex code for the blend, depth, formats, sampling and vertex
// layout around a program) makes it now rather than in the frame that
// first needs it. Nothing the device keeps is touched: no Direct3D state,
// no uniform, no pixel of a target; what the warm-up binds goes through
// the state cache, and the objects it makes are gone when it returns.
#include "gl_device.h"

#include <atomic>
#include <bit>
#include <chrono>
#include <vector>

#include "gl_primitives.h"
#include "gl_program_list.h"

namespace {
// What drawing the setups may add to loading, which is to stay within
// 400 ms on two cores, the draw under way when time runs out included.
// Each new pairing of program and setup costs llvmpipe 10 to 45 ms of
// compiling there and a show like ours has over a hundred, so what the
// budget leaves is compiled when the show first draws it.
constexpr std::chrono::milliseconds WarmUpBudget{170};
// Room for the vertices of one primitive of any vertex format, twice over.
constexpr GLsizeiptr StandInVertexBytes = 2048;
// Mesa gives vertex arrays that are pointed anew draw after draw, as the
// show's are, a path (and vertex code) of their own once they have been
// re-pointed a few times; empty draws, which compile nothing, take them
// there before the first warm draw.
constexpr int SettlingDraws = 8;
}  // namespace

// What the warm draws draw with. Textures of a few texels stand in for
// those the setups sample, alike in what a rasteriser's sampling code may
// depend on besides the sampler states: the format, each side a power of
// two or not, one level or a chain. Vertices are zeros, pointed at anew for
// every draw as the show's draws point at theirs.
class WarmUpStandIns {
 public:
  explicit WarmUpStandIns(std::shared_ptr<GlContext> context) : context_(std::move(context)) {
    glGenBuffers(1, &vertices_);
    context_->Cache().BindBuffer(GL_ARRAY_BUFFER, vertices_);
    const std::vector<BYTE> zeros(StandInVertexBytes);
    glBufferData(GL_ARRAY_BUFFER, StandInVertexBytes, zeros.data(), GL_STATIC_DRAW);
  }
  ~WarmUpStandIns() { context_->Cache().DeleteBuffer(vertices_); }
  WarmUpStandIns(const WarmUpStandIns&) = delete;
  WarmUpStandIns& operator=(const WarmUpStandIns&) = delete;

  // Null for a format this backend cannot make.
  GlTexture* Texture(const DrawSetup& setup) {
    const auto side = [](DWORD size) { return std::has_single_bit(size) ? 2u : 3u; };
    const Shape wanted{setup.TextureFormat, side(setup.TextureWidth), side(setup.TextureHeight),
                       setup.TextureLevels > 1 ? 2u : 1u};
    for (const Made& made : textures_)
      if (made.Of == wanted) return made.Texture.get();
    std::shared_ptr<GlTexture> texture;
    GlTexture::Create(context_, wanted.Width, wanted.Height, wanted.Levels, 0, static_cast<D3DFORMAT>(wanted.Format),
                      texture);
    textures_.push_back({wanted, texture});
    return texture.get();
  }

  // The vertices for the next draw: never where the last draw's started.
  GlVertexSource Vertices(const DrawSetup& setup, GLsizei stride, bool perInstance) {
    base_ = base_ ? 0 : StandInVertexBytes / 2;
    return {vertices_, base_, stride, setup.Fvf, setup.TexCoordSet, perInstance};
  }
  // True for the first warm draw only.
  bool FirstDraw() {
    const bool first = !drawn_;
    drawn_ = true;
    return first;
  }

 private:
  struct Shape {
    DWORD Format;
    UINT Width, Height, Levels;
    bool operator==(const Shape&) const = default;
  };
  struct Made {
    Shape Of;
    std::shared_ptr<GlTexture> Texture;  // null: GL cannot make it
  };
  std::shared_ptr<GlContext> context_;
  std::vector<Made> textures_;
  GLuint vertices_ = 0;
  GLintptr base_ = 0;
  bool drawn_ = false;
};

HRESULT GlDevice::BuildPrograms(std::span<const BYTE> bytes, const WarmUpPlan& plan) {
  bool whole = false;
  const ProgramList list = ReadProgramList(bytes, &whole);
  struct Built {
    ProgramKey Key;
    GLuint Name = 0;  // 0: not built
  };
  std::vector<Built> built;
  for (const ProgramListEntry& entry : list.Programs) {
    Built& program = built.emplace_back();
    std::shared_ptr<GlPixelShader> shader;
    if (!entry.PixelShaderEntry.empty()) {
      // The newest shader of that name: a show makes each one once.
      for (auto it = pixelShaders_.rbegin(); it != pixelShaders_.rend() && !shader; ++it)
        if (auto live = it->lock(); live && live->Code().EntryPoint == entry.PixelShaderEntry) shader = live;
      if (!shader) continue;
    }
    program.Key = entry.Key;
    program.Key.PixelShaderId = shader ? shader->Id() : 0;
    program.Key = ForThisDriver(program.Key);
    program.Name = programs_.Find(program.Key, shader.get()).Name;
  }

  // In the order the show meets them, as long as loading can afford (or
  // all of them), those another process took left to it.
  const auto timeLeft = [&, deadline = std::chrono::steady_clock::now() + WarmUpBudget] {
    return plan.EverySetup || std::chrono::steady_clock::now() < deadline;
  };
  std::atomic<uint32_t> alone{0};
  std::atomic<uint32_t>& next = plan.NextSetup ? *plan.NextSetup : alone;
  WarmUpStandIns standIns(context_);
  glViewport(0, 0, GlTargets::StandInSize, GlTargets::StandInSize);
  const auto warmUp = [&](const ListedSetup& listed) {
    if (const Built& program = built[listed.Program]; program.Name)
      WarmUp(program.Name, program.Key, listed.Setup, standIns);
  };
  std::vector<bool> drawnHere(list.Setups.size());
  while (timeLeft()) {
    const uint32_t taken = next.fetch_add(1);
    if (taken >= list.Setups.size()) break;
    warmUp(list.Setups[taken]);
    drawnHere[taken] = true;
  }
  // The code another process had compiled reaches this one's driver from
  // the disk cache on the first draw of its setup, a millisecond or more
  // each, which time left over spends here rather than in the first frames.
  for (size_t i = 0; i < list.Setups.size() && !plan.EverySetup && timeLeft(); ++i)
    if (!drawnHere[i]) warmUp(list.Setups[i]);
  // The next draw or clear binds its target and sets its viewport again.
  targets_.ReleaseStandIns();
  targetWidth_ = targetHeight_ = 0;
  return whole ? D3D_OK : D3DERR_INVALIDCALL;
}

void GlDevice::WarmUp(GLuint program, const ProgramKey& key, const DrawSetup& setup, WarmUpStandIns& standIns) {
  const PrimitiveRow* primitive = FindPrimitive(setup.Primitive);
  const VertexLayout layout = LayoutOfFvf(setup.Fvf);
  if (!primitive || !layout.Valid) return;
  const UINT count = VertexCount(*primitive, 1);
  if (static_cast<GLsizeiptr>(count * layout.Size) > StandInVertexBytes / 2) return;
  GlTexture* texture = setup.TextureFormat == D3DFMT_UNKNOWN ? whiteTexture_.get() : standIns.Texture(setup);
  if (!texture) return;
  if (!targets_.BindStandIn(setup.TargetIsBackBuffer != 0, static_cast<D3DFORMAT>(setup.TargetFormat),
                            setup.TargetHasDepth != 0))
    return;

  texture->BindForDrawing(setup.Sampler);
  Cache().UseProgram(program);
  D3D9StateBlock states;  // RasterStateFor reads nothing but these
  for (size_t i = 0; i < std::size(RasterRenderStates); ++i)
    states.RenderStates[RasterRenderStates[i]] = setup.RenderStates[i];
  Cache().Apply(ForTarget(RasterStateFor(states, setup.SourceAlphaIsOne != 0), targets_.TargetHasDepth(),
                          targets_.HasStencilPlanes(), key.PointQuads));
  // The stand-in is drawn whole, whatever a draw of the show cut before.
  Cache().Scissor(std::nullopt);
  const auto stride = static_cast<GLsizei>(layout.Size);
  // llvmpipe compiles a draw that fragments are counted for apart from one
  // they are not: a device counting them warms up with them counted. The
  // stand-ins' draws write none.
  fragments_.BeforeDraw();
  if (standIns.FirstDraw())
    for (int i = 0; i < SettlingDraws; ++i)
      DrawArrays(primitive->Mode, standIns.Vertices(setup, stride, key.PointQuads != 0), 0, 0);
  DrawArrays(primitive->Mode, standIns.Vertices(setup, stride, key.PointQuads != 0), 0, static_cast<GLsizei>(count));
}
