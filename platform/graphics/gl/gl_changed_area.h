// gl_changed_area.h: the part of the target a draw can change. Under some
// states a texel of alpha 0 changes nothing: an alpha test that rejects
// alpha 0, or source-alpha blending that writes no depth and no stencil.
// When such a draw samples a texture whose non-transparent texels fill only
// part of it (a digit, a flare, a card), the fragments whose samples reach
// none of those texels are shaded for nothing. A scissor rectangle around
// the rest cuts them away without touching how the remaining fragments are
// interpolated, so every pixel comes out exactly as before, in fewer
// fragments.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "d3d9_state.h"
#include "gl_program_key.h"
#include "gl_render_states.h"
#include "gl_texture.h"

// Texture coordinates; an unbounded side is +-infinity, an empty box has
// U1 < U0 or V1 < V0.
struct UvBox {
  float U0, V0, U1, V1;
};

// The coordinates whose sample, nearest or bilinear, can read a texel of
// `box` in a width x height level under these address modes; nullopt when
// repeating would bring them back from the other side. Where a mode
// repeats, the reach holds for coordinates within one copy (0 to 1).
std::optional<UvBox> ReachOfTexels(const TexelBox& box, UINT width, UINT height, DWORD addressU, DWORD addressV);

// Whether a fragment whose sampled texel has alpha 0 leaves every pixel,
// depth and stencil value exactly as it was, under the draw's program key
// and pipeline state: stage 0's alpha follows the texture's (selected or
// modulated), the coordinates come straight from the vertices, and either
// the alpha test rejects alpha 0 or blending keeps the target as it is and
// neither depth nor stencil is written.
bool TransparentTexelsChangeNothing(const ProgramKey& key, const D3D9StateBlock& state, const GlRasterState& raster);

// A vertex in homogeneous screen coordinates: X / W, Y / W is where it
// lands in pixels (top row first) and W is its clip w, so that both, and
// the texture coordinates, vary linearly across a triangle.
struct ProjectedVertex {
  float X, Y, W, U, V;
};

// The rectangle of a width x height target (top row first) holding every
// pixel whose centre lies on a part of the triangles (three vertices each)
// with coordinates inside `reach`, with a margin for the rasteriser's
// rounding; an empty rectangle when no part of them is; nullopt when a
// vertex that matters lies behind the eye.
std::optional<RECT> ScreenRectOfReach(std::span<const ProjectedVertex> triangles, const UvBox& reach, UINT width,
                                      UINT height);

// A draw as the device is about to make it: its state, program key,
// pipeline state, the texture stage 0 samples, its vertices (user memory,
// or a vertex buffer's copy) from the first one drawn on, and the bound
// target's size.
struct DrawWithVertices {
  const D3D9StateBlock& State;
  const ProgramKey& Key;
  const GlRasterState& Raster;
  const GlTexture& Texture;
  D3DPRIMITIVETYPE Type;
  UINT PrimitiveCount;
  const BYTE* Vertices;
  UINT Stride;
  UINT TargetWidth, TargetHeight;
};

// The rectangle of the target such a draw can change: where its triangles
// sample within reach of the texture's non-transparent texels, when
// transparent texels change nothing, and within the drawn area; nullopt
// when it may change any pixel.
std::optional<RECT> ChangedRect(const DrawWithVertices& draw);
