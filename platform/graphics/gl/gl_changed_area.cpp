// gl_changed_area.cpp: the covered texels, how far a sample reaches from
// them, which states leave transparent texels without effect, and the
// screen rectangle of the part of a draw that samples within that reach.
#include "gl_changed_area.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "gl_vertex_layout.h"

namespace {

constexpr float Unbounded = std::numeric_limits<float>::infinity();

// One axis of ReachOfTexels: texels [first, end) of `size`.
struct Reach {
  float Low, High;
};
bool Repeats(DWORD address) { return address != D3DTADDRESS_CLAMP && address != D3DTADDRESS_BORDER; }

std::optional<Reach> AxisReach(int32_t first, int32_t end, UINT size, DWORD address) {
  const auto n = static_cast<float>(size);
  // A bilinear sample at u reads the texels either side of u * n - 0.5;
  // one texel more on each side keeps rounding in the sampler harmless.
  Reach reach{static_cast<float>(first - 1) / n, static_cast<float>(end + 1) / n};
  const bool atLow = first == 0, atHigh = end == static_cast<int32_t>(size);
  if (Repeats(address)) {
    // A sample at one edge reads texels of the other.
    if (atLow || atHigh) return std::nullopt;
    return reach;
  }
  // Clamped (a transparent border clamps to the edge texels on ES): beyond
  // the edge the edge texels are read.
  if (atLow) reach.Low = -Unbounded;
  if (atHigh) reach.High = Unbounded;
  return reach;
}

// Sutherland-Hodgman: the part of the polygon on the kept side of one
// bound of U (axis 0) or V (axis 1).
void ClipAgainst(std::vector<ProjectedVertex>& polygon, int axis, float bound, bool keepAbove) {
  if (!std::isfinite(bound) || polygon.empty()) return;
  const auto coordinate = [axis](const ProjectedVertex& v) { return axis == 0 ? v.U : v.V; };
  const auto inside = [&](const ProjectedVertex& v) {
    return keepAbove ? coordinate(v) >= bound : coordinate(v) <= bound;
  };
  std::vector<ProjectedVertex> kept;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const ProjectedVertex& a = polygon[i];
    const ProjectedVertex& b = polygon[(i + 1) % polygon.size()];
    if (inside(a)) kept.push_back(a);
    if (inside(a) != inside(b)) {
      const float t = (bound - coordinate(a)) / (coordinate(b) - coordinate(a));
      kept.push_back({a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y), a.W + t * (b.W - a.W), a.U + t * (b.U - a.U),
                      a.V + t * (b.V - a.V)});
    }
  }
  polygon = std::move(kept);
}

bool IsTexture(uint8_t arg) { return (arg & D3DTA_SELECTMASK) == D3DTA_TEXTURE && !(arg & D3DTA_COMPLEMENT); }

// Stage 0's alpha is 0 wherever the sampled texel's is.
bool AlphaFollowsTexture(const ProgramKey& key) {
  switch (key.AlphaOp) {
    case D3DTOP_SELECTARG1: return IsTexture(key.AlphaArg1);
    case D3DTOP_SELECTARG2: return IsTexture(key.AlphaArg2);
    case D3DTOP_MODULATE:
    case D3DTOP_MODULATE2X:
    case D3DTOP_MODULATE4X: return IsTexture(key.AlphaArg1) || IsTexture(key.AlphaArg2);
    default: return false;
  }
}

// The alpha test (on the 8-bit alpha) discards an alpha of 0.
bool AlphaTestRejectsZero(uint8_t func, DWORD reference) {
  const DWORD ref = reference & 0xFF;
  switch (func) {
    case D3DCMP_NEVER:
    case D3DCMP_GREATER: return true;
    case D3DCMP_LESS: return ref == 0;
    case D3DCMP_EQUAL:
    case D3DCMP_GREATEREQUAL: return ref != 0;
    case D3DCMP_NOTEQUAL: return ref == 0;
    default: return false;
  }
}

// Blending a source of alpha 0 gives the target's own value back, bit for
// bit (the destination's factor is exactly 1), and nothing else is written.
bool BlendKeepsTargetAtZeroAlpha(const GlRasterState& raster) {
  const bool keepsColour = raster.Blend && raster.BlendEquation == GL_FUNC_ADD && raster.BlendSource == GL_SRC_ALPHA &&
                           (raster.BlendDestination == GL_ONE_MINUS_SRC_ALPHA || raster.BlendDestination == GL_ONE);
  const bool writesDepth = raster.DepthTest && raster.DepthWrite;
  return keepsColour && !writesDepth && !raster.Stencil;
}

}  // namespace

std::optional<UvBox> ReachOfTexels(const TexelBox& box, UINT width, UINT height, DWORD addressU, DWORD addressV) {
  if (box.Empty()) return UvBox{1, 1, 0, 0};
  const std::optional<Reach> u = AxisReach(box.Left, box.Right, width, addressU);
  const std::optional<Reach> v = AxisReach(box.Top, box.Bottom, height, addressV);
  if (!u || !v) return std::nullopt;
  return UvBox{u->Low, v->Low, u->High, v->High};
}

bool TransparentTexelsChangeNothing(const ProgramKey& key, const D3D9StateBlock& state, const GlRasterState& raster) {
  if (key.PixelShaderId || key.Points || key.TexCoordGen != TexGen::PassThrough || key.TextureTransformCount)
    return false;
  if (!AlphaFollowsTexture(key)) return false;
  return AlphaTestRejectsZero(key.AlphaFunc, state.RenderStates[D3DRS_ALPHAREF]) ||
         BlendKeepsTargetAtZeroAlpha(raster);
}

std::optional<RECT> ScreenRectOfReach(std::span<const ProjectedVertex> triangles, const UvBox& reach, UINT width,
                                      UINT height) {
  constexpr float NearestW = 1e-6f;
  // Beyond the rasteriser's snapping of vertices and the half-pixel shift
  // between Direct3D's pixel centres and GL's.
  constexpr int32_t Margin = 2;
  float left = Unbounded, top = Unbounded, right = -Unbounded, bottom = -Unbounded;
  std::vector<ProjectedVertex> polygon;
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    polygon.assign(triangles.begin() + static_cast<ptrdiff_t>(i), triangles.begin() + static_cast<ptrdiff_t>(i + 3));
    ClipAgainst(polygon, 0, reach.U0, true);
    ClipAgainst(polygon, 0, reach.U1, false);
    ClipAgainst(polygon, 1, reach.V0, true);
    ClipAgainst(polygon, 1, reach.V1, false);
    for (const ProjectedVertex& v : polygon) {
      if (!(v.W > NearestW)) return std::nullopt;
      const float x = v.X / v.W, y = v.Y / v.W;
      if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x);
      bottom = std::max(bottom, y);
    }
  }
  if (left > right) return RECT{0, 0, 0, 0};
  const auto w = static_cast<float>(width), h = static_cast<float>(height);
  const auto edge = [](float value, float limit, int32_t margin) {
    return static_cast<int32_t>(std::clamp(value + static_cast<float>(margin), 0.0f, limit));
  };
  RECT rect{edge(std::floor(left), w, -Margin), edge(std::floor(top), h, -Margin), edge(std::ceil(right), w, Margin),
            edge(std::ceil(bottom), h, Margin)};
  if (rect.right <= rect.left || rect.bottom <= rect.top) return RECT{0, 0, 0, 0};
  return rect;
}

namespace {

// Vertex `index` of the draw where it lands on the target.
ProjectedVertex ToScreen(const DrawWithVertices& draw, const VertexLayout& layout, GLint texCoords, UINT index) {
  const BYTE* vertex = draw.Vertices + size_t{index} * draw.Stride;
  float p[4] = {0, 0, 0, 1};
  std::memcpy(p, vertex, sizeof(float) * static_cast<size_t>(layout.PositionComponents));
  float uv[2];
  std::memcpy(uv, vertex + texCoords, sizeof uv);
  const auto width = static_cast<float>(draw.TargetWidth), height = static_cast<float>(draw.TargetHeight);
  if (layout.PositionComponents == 4) {
    // Pre-transformed: pixels already, w = 1 / rhw.
    const float w = 1.0f / p[3];
    return {p[0] * w, p[1] * w, w, uv[0], uv[1]};
  }
  // Row vector times world, view and projection, as Direct3D transforms.
  float c[4] = {p[0], p[1], p[2], 1};
  for (const D3DMATRIX* m : {&draw.State.World, &draw.State.View, &draw.State.Projection}) {
    float t[4];
    for (int j = 0; j < 4; ++j) t[j] = c[0] * m->m[0][j] + c[1] * m->m[1][j] + c[2] * m->m[2][j] + c[3] * m->m[3][j];
    std::copy(std::begin(t), std::end(t), std::begin(c));
  }
  return {(c[0] + c[3]) * 0.5f * width, (c[3] - c[1]) * 0.5f * height, c[3], uv[0], uv[1]};
}

// Each triangle's vertex indices, three at a time; none for points and lines.
std::vector<UINT> TriangleCorners(D3DPRIMITIVETYPE type, UINT primitives) {
  std::vector<UINT> corners;
  for (UINT i = 0; i < primitives; ++i) {
    switch (type) {
      case D3DPT_TRIANGLELIST: corners.insert(corners.end(), {3 * i, 3 * i + 1, 3 * i + 2}); break;
      case D3DPT_TRIANGLESTRIP: corners.insert(corners.end(), {i, i + 1, i + 2}); break;
      case D3DPT_TRIANGLEFAN: corners.insert(corners.end(), {0, i + 1, i + 2}); break;
      default: return {};
    }
  }
  return corners;
}

// Where the draw's triangles sample within reach of the texture's
// non-transparent texels, when transparent texels change nothing.
std::optional<RECT> ReachOfVisibleTexels(const DrawWithVertices& draw) {
  // Beyond this many, the rectangle of the whole batch says little and
  // costs more to find.
  constexpr UINT MostPrimitives = 16;
  if (draw.PrimitiveCount > MostPrimitives || !TransparentTexelsChangeNothing(draw.Key, draw.State, draw.Raster))
    return std::nullopt;
  const auto& sampler = draw.State.SamplerStates[0];
  const bool border = sampler[D3DSAMP_ADDRESSU] == D3DTADDRESS_BORDER || sampler[D3DSAMP_ADDRESSV] == D3DTADDRESS_BORDER;
  if (border && (sampler[D3DSAMP_BORDERCOLOR] >> 24) != 0) return std::nullopt;
  const std::optional<SampledTexels> texels = draw.Texture.ShownTexels(sampler);
  if (!texels) return std::nullopt;
  const std::optional<UvBox> reach = ReachOfTexels(texels->Box, texels->Width, texels->Height,
                                                   sampler[D3DSAMP_ADDRESSU], sampler[D3DSAMP_ADDRESSV]);
  const VertexLayout layout = LayoutOfFvf(draw.State.FVF);
  const UINT set = draw.State.StageStates[0][D3DTSS_TEXCOORDINDEX] & 0xFFFF;
  if (!reach || set >= 8 || layout.TexCoords[set] < 0) return std::nullopt;
  std::vector<ProjectedVertex> triangles;
  for (UINT corner : TriangleCorners(draw.Type, draw.PrimitiveCount))
    triangles.push_back(ToScreen(draw, layout, layout.TexCoords[set], corner));
  if (triangles.empty()) return std::nullopt;
  // Repeated, the reach holds within one copy of the texture; a draw whose
  // coordinates leave it samples the other copies too.
  const auto outsideOneCopy = [](float coordinate) { return !(coordinate >= 0.0f && coordinate <= 1.0f); };
  for (const ProjectedVertex& v : triangles)
    if ((Repeats(sampler[D3DSAMP_ADDRESSU]) && outsideOneCopy(v.U)) ||
        (Repeats(sampler[D3DSAMP_ADDRESSV]) && outsideOneCopy(v.V)))
      return std::nullopt;
  return ScreenRectOfReach(triangles, *reach, draw.TargetWidth, draw.TargetHeight);
}

}  // namespace

std::optional<RECT> ChangedRect(const DrawWithVertices& draw) {
  const std::optional<RECT> reach = ReachOfVisibleTexels(draw);
  const std::optional<RECT>& area = draw.State.ShownArea;
  if (!reach || !area) return reach ? reach : area;
  // Nothing left is an empty rectangle, which draws nothing.
  const int32_t left = std::max(reach->left, area->left), top = std::max(reach->top, area->top);
  return RECT{left, top, std::max(left, std::min(reach->right, area->right)),
              std::max(top, std::min(reach->bottom, area->bottom))};
}
