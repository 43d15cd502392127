// gl_formats.h: how each Direct3D surface format this backend accepts is
// stored in GL. Texel words keep Direct3D's layout in memory (A8R8G8B8 is
// B, G, R, A bytes on a little-endian machine), so on the desktop locked
// rectangles upload without conversion; ES knows no BGRA uploads, so there
// the bytes are put in its order on the way.
#pragma once

#include <vector>

#include "d3d9_types.h"
#include "gl_api.h"

// How Direct3D's texel bytes become the bytes GL is handed.
enum class TexelOrder : uint8_t {
  AsStored,    // the same bytes
  BgraToRgba,  // B, G, R, A -> R, G, B, A
  BgrxToRgb,   // B, G, R, X -> R, G, B
};

struct GlTextureFormat {
  D3DFORMAT Format;
  GLenum InternalFormat;  // formats without alpha use an alpha-less store, so alpha reads 1
  GLenum UploadFormat;
  GLenum UploadType;
  bool Luminance;  // red replicated into green and blue
  bool Renderable;
  TexelOrder Order = TexelOrder::AsStored;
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

// The bytes an upload of Count texels hands GL: Texels themselves, or
// their conversion in Scratch.
const void* TexelsForUpload(const GlTextureFormat& format, const BYTE* texels, size_t count,
                            std::vector<BYTE>& scratch);
// The bound read framebuffer's Width x Height pixels as A8R8G8B8 words, in
// GL's row order.
void ReadPixelsAsArgb(GLsizei width, GLsizei height, D3DCOLOR* pixels);
