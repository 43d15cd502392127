// gl_formats.h: how each Direct3D surface format this backend accepts is
// stored in GL. Texel words keep Direct3D's layout in memory (A8R8G8B8 is
// B, G, R, A bytes on a little-endian machine), so locked rectangles upload
// without conversion.
#pragma once

#include <epoxy/gl.h>

#include "d3d9_types.h"

struct GlTextureFormat {
  D3DFORMAT Format;
  GLenum InternalFormat;  // formats without alpha use an alpha-less store, so alpha reads 1
  GLenum UploadFormat;
  GLenum UploadType;
  bool Luminance;  // red replicated into green and blue
  bool Renderable;
};

// Null for a format this backend does not provide.
const GlTextureFormat* FindTextureFormat(D3DFORMAT format);

struct GlDepthFormat {
  D3DFORMAT Format;
  GLenum InternalFormat;
  GLenum Attachment;
};

// D32 is provided as 24 bits: that is what GL implementations offer reliably.
const GlDepthFormat* FindDepthFormat(D3DFORMAT format);
