// gl_warm_up.cpp: drawing a program list's setups where nobody sees, and
// what that costs llvmpipe. The figures were measured on Mesa 22.3
// (llvmpipe, LLVM 15) on two cores.
#include "gl_warm_up.h"

#include <bit>
#include <vector>

#include "gl_device.h"
#include "gl_primitives.h"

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

GlProgramWarmUp::GlProgramWarmUp(GlDevice& device, std::vector<WarmUpProgram> programs,
                                 std::vector<ListedSetup> setups)
    : device_(device),
      programs_(std::move(programs)),
      setups_(std::move(setups)),
      standIns_(std::make_unique<WarmUpStandIns>(device.context_)),
      deadline_(std::chrono::steady_clock::now() + WarmUpBudget) {
  glViewport(0, 0, GlTargets::StandInSize, GlTargets::StandInSize);
}

GlProgramWarmUp::~GlProgramWarmUp() {
  standIns_.reset();
  // The next draw or clear binds its target and sets its viewport again.
  device_.targets_.ReleaseStandIns();
  device_.targetWidth_ = device_.targetHeight_ = 0;
}

bool GlProgramWarmUp::LoadingTimeLeft() const { return std::chrono::steady_clock::now() < deadline_; }

void GlProgramWarmUp::DrawSetup(uint32_t index) {
  if (index >= setups_.size()) return;
  const ListedSetup& listed = setups_[index];
  const WarmUpProgram& program = programs_[listed.Program];
  if (program.Name) device_.WarmUp(program.Name, program.Key, listed.Setup, *standIns_);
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
      DrawArrays(GlModeOf(primitive->Type), standIns.Vertices(setup, stride, key.PointQuads != 0), 0, 0);
  DrawArrays(GlModeOf(primitive->Type), standIns.Vertices(setup, stride, key.PointQuads != 0), 0,
             static_cast<GLsizei>(count));
}
