// gl_api.h: the GL entry points the backend draws with. The desktop build
// reaches OpenGL 3.3 core through libepoxy; the browser build draws on
// WebGL 2, which is OpenGL ES 3.0. Where the two differ (shader prologue,
// texel and vertex-colour byte order, calls ES does not have) the backend
// asks GlEs, or FERROLITH_GL_ES where a name exists on one side only.
#pragma once

#ifdef FERROLITH_GL_ES
#include <GLES3/gl3.h>
inline constexpr bool GlEs = true;
// Names the device's state keeps, given their desktop values, where ES has
// no call to hand them to (fill modes, clip origins).
inline constexpr GLenum GL_POINT = 0x1B00, GL_LINE = 0x1B01, GL_FILL = 0x1B02;
inline constexpr GLenum GL_LOWER_LEFT = 0x8CA1, GL_UPPER_LEFT = 0x8CA2;
#else
#include <epoxy/gl.h>
inline constexpr bool GlEs = false;
#endif
