// gl_render_states.h: the GL pipeline state behind Direct3D's depth, blend,
// cull, fill, colour-write and stencil render states. The device computes
// the wanted state for each draw; the state cache sends only what differs.
#pragma once

#include "gl_api.h"

#include "d3d9_state.h"

struct GlRasterState {
  bool DepthTest = false;
  bool DepthWrite = true;
  GLenum DepthFunc = GL_LESS;
  bool Blend = false;
  GLenum BlendSource = GL_ONE;
  GLenum BlendDestination = GL_ZERO;
  GLenum BlendEquation = GL_FUNC_ADD;
  bool Cull = false;
  GLenum CullFace = GL_BACK;
  GLenum PolygonMode = GL_FILL;
  DWORD ColourWrite = 0xF;  // D3DCOLORWRITEENABLE bits: red 1, green 2, blue 4, alpha 8
  bool Stencil = false;
  GLenum StencilFunc = GL_ALWAYS;
  GLint StencilRef = 0;
  GLuint StencilMask = ~0u;
  GLuint StencilWriteMask = ~0u;
  GLenum StencilFail = GL_KEEP;
  GLenum StencilDepthFail = GL_KEEP;
  GLenum StencilPass = GL_KEEP;
  friend bool operator==(const GlRasterState&, const GlRasterState&) = default;
};

// The render states RasterStateFor reads, and nothing else of the block.
constexpr D3DRENDERSTATETYPE RasterRenderStates[] = {
    D3DRS_ZENABLE,        D3DRS_ZWRITEENABLE,     D3DRS_ZFUNC,        D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND,
    D3DRS_DESTBLEND,      D3DRS_BLENDOP,          D3DRS_CULLMODE,     D3DRS_FILLMODE,         D3DRS_COLORWRITEENABLE,
    D3DRS_STENCILENABLE,  D3DRS_STENCILFUNC,      D3DRS_STENCILREF,   D3DRS_STENCILMASK,      D3DRS_STENCILWRITEMASK,
    D3DRS_STENCILFAIL,    D3DRS_STENCILZFAIL,     D3DRS_STENCILPASS,
};

// The GL state Direct3D's render states stand for. Every render target is
// stored top row first, so Direct3D's clockwise front faces are GL's
// counter-clockwise ones (GL's default front face). Blending that cannot
// change a pixel (ONE, ZERO, or alpha factors of a source alpha known to be
// 1) is left off, which spares the rasteriser reading the target.
GlRasterState RasterStateFor(const D3D9StateBlock& state, bool sourceAlphaIsOne);

// The state as drawn into a target: without Direct3D's depth buffer (or its
// stencil planes) nothing is tested, as when GL has no such attachment, so
// the window's own planes take no part; a point drawn as a quad faces the
// viewer and is filled whatever the cull and fill modes.
GlRasterState ForTarget(GlRasterState state, bool depthBuffer, bool stencilPlanes, bool pointQuads);
