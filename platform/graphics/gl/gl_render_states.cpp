// gl_render_states.cpp: render-state translation tables.
#include "gl_render_states.h"

namespace {

// Tables indexed by the Direct3D enum value; index 0 is no valid value.
constexpr GLenum ComparisonFunctions[] = {GL_ALWAYS, GL_NEVER,   GL_LESS,     GL_EQUAL, GL_LEQUAL,
                                          GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
// A value of 12 or more lies past the end, and Lookup answers it with entry 0, GL_ONE.
constexpr GLenum BlendFactors[] = {
    GL_ONE,                  // (none)
    GL_ZERO,                 // D3DBLEND_ZERO
    GL_ONE,                  // D3DBLEND_ONE
    GL_SRC_COLOR,            // D3DBLEND_SRCCOLOR
    GL_ONE_MINUS_SRC_COLOR,  // D3DBLEND_INVSRCCOLOR
    GL_SRC_ALPHA,            // D3DBLEND_SRCALPHA
    GL_ONE_MINUS_SRC_ALPHA,  // D3DBLEND_INVSRCALPHA
    GL_DST_ALPHA,            // D3DBLEND_DESTALPHA
    GL_ONE_MINUS_DST_ALPHA,  // D3DBLEND_INVDESTALPHA
    GL_DST_COLOR,            // D3DBLEND_DESTCOLOR
    GL_ONE_MINUS_DST_COLOR,  // D3DBLEND_INVDESTCOLOR
    GL_SRC_ALPHA_SATURATE,   // D3DBLEND_SRCALPHASAT
};
constexpr GLenum BlendEquations[] = {GL_FUNC_ADD, GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN,
                                     GL_MAX};
// Direct3D's saturating INCRSAT and DECRSAT are GL_INCR and GL_DECR, which clamp; its plain INCR
// and DECR wrap and so become the _WRAP forms.
constexpr GLenum StencilOps[] = {GL_KEEP,  GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                 GL_DECR,  GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
constexpr GLenum PolygonModes[] = {GL_FILL, GL_POINT, GL_LINE, GL_FILL};

// Entry 0 is also the answer for values past the end, so the first entry of a table has to be a
// usable default.
template <size_t N>
GLenum Lookup(const GLenum (&table)[N], DWORD value) {
  return value < N ? table[value] : table[0];
}

// With a source alpha of 1 the alpha factors are constants.
GLenum WithOpaqueSource(GLenum factor) {
  if (factor == GL_SRC_ALPHA) return GL_ONE;
  if (factor == GL_ONE_MINUS_SRC_ALPHA) return GL_ZERO;
  // GL_SRC_ALPHA_SATURATE passes unchanged, as it depends on the target's alpha too.
  return factor;
}

}  // namespace

// Fields of a switched-off blend or stencil stage keep their defaults, so draws differing only in
// those unused values give equal states and cause no GL calls. A render state newly read here must
// be added to RasterRenderStates as well, or listed setups would not carry it.
GlRasterState RasterStateFor(const D3D9StateBlock& state, bool sourceAlphaIsOne) {
  const auto& rs = state.RenderStates;
  GlRasterState s;
  // D3DZB_USEW turns the test on just as D3DZB_TRUE does.
  s.DepthTest = rs[D3DRS_ZENABLE] != D3DZB_FALSE;
  s.DepthWrite = rs[D3DRS_ZWRITEENABLE] != FALSE;
  s.DepthFunc = Lookup(ComparisonFunctions, rs[D3DRS_ZFUNC]);
  s.Blend = rs[D3DRS_ALPHABLENDENABLE] != FALSE;
  if (s.Blend) {
    s.BlendSource = Lookup(BlendFactors, rs[D3DRS_SRCBLEND]);
    s.BlendDestination = Lookup(BlendFactors, rs[D3DRS_DESTBLEND]);
    s.BlendEquation = Lookup(BlendEquations, rs[D3DRS_BLENDOP]);
    // SRCALPHA with INVSRCALPHA becomes ONE with ZERO here, and the next test then turns blending
    // off. That test needs GL_FUNC_ADD, so other equations keep their factors.
    if (sourceAlphaIsOne && s.BlendEquation == GL_FUNC_ADD) {
      s.BlendSource = WithOpaqueSource(s.BlendSource);
      s.BlendDestination = WithOpaqueSource(s.BlendDestination);
    }
    // Source * 1 + target * 0 is the source itself, which is what gets written without blending.
    if (s.BlendEquation == GL_FUNC_ADD && s.BlendSource == GL_ONE && s.BlendDestination == GL_ZERO) {
      s.Blend = false;
      s.BlendSource = GL_ONE;
      s.BlendDestination = GL_ZERO;
    }
  }
  s.Cull = rs[D3DRS_CULLMODE] == D3DCULL_CW || rs[D3DRS_CULLMODE] == D3DCULL_CCW;
  // Direct3D's clockwise faces are GL's front faces here, so culling CW culls GL_FRONT. With
  // culling off this settles on GL_BACK, the default.
  s.CullFace = rs[D3DRS_CULLMODE] == D3DCULL_CW ? GL_FRONT : GL_BACK;
  s.PolygonMode = Lookup(PolygonModes, rs[D3DRS_FILLMODE]);
  s.ColourWrite = rs[D3DRS_COLORWRITEENABLE] & 0xF;
  s.Stencil = rs[D3DRS_STENCILENABLE] != FALSE;
  if (s.Stencil) {
    s.StencilFunc = Lookup(ComparisonFunctions, rs[D3DRS_STENCILFUNC]);
    s.StencilRef = static_cast<GLint>(rs[D3DRS_STENCILREF]);
    s.StencilMask = rs[D3DRS_STENCILMASK];
    s.StencilWriteMask = rs[D3DRS_STENCILWRITEMASK];
    s.StencilFail = Lookup(StencilOps, rs[D3DRS_STENCILFAIL]);
    s.StencilDepthFail = Lookup(StencilOps, rs[D3DRS_STENCILZFAIL]);
    s.StencilPass = Lookup(StencilOps, rs[D3DRS_STENCILPASS]);
  }
  return s;
}

// The state comes by value, so the caller's own copy stays as RasterStateFor made it.
GlRasterState ForTarget(GlRasterState s, bool depthBuffer, bool stencilPlanes, bool pointQuads) {
  // GL writes no depth while the depth test is disabled, so DepthWrite can stay as it is.
  if (!depthBuffer) s.DepthTest = false;
  if (!depthBuffer || !stencilPlanes) s.Stencil = false;
  if (pointQuads) {
    s.Cull = false;
    s.PolygonMode = GL_FILL;
  }
  return s;
}
