// gl_formats.cpp: the format tables.
#include "gl_formats.h"

namespace {

#ifdef FERROLITH_GL_ES
// What ES can hold and upload: the 32-bit formats put in its byte order,
// R5G6B5 as it is (GL's 5_6_5 has red in the high bits, as Direct3D).
constexpr GlTextureFormat TextureFormats[] = {
    {D3DFMT_A8R8G8B8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, false, true, TexelOrder::BgraToRgba},
    {D3DFMT_X8R8G8B8, GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, false, true, TexelOrder::BgrxToRgb},
    {D3DFMT_R5G6B5, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, false, false},
};
#else
// The packed _REV types read a texel as one word with alpha, or the unused bits, on top, which is
// how Direct3D lays it out. Only the two 32-bit formats can be render targets.
constexpr GlTextureFormat TextureFormats[] = {
    {D3DFMT_A8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, false, true},
    {D3DFMT_X8R8G8B8, GL_RGB8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, false, true},
    {D3DFMT_R5G6B5, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, false, false},
    {D3DFMT_A1R5G5B5, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false, false},
    {D3DFMT_X1R5G5B5, GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false, false},
    {D3DFMT_A4R4G4B4, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false, false},
    {D3DFMT_L8, GL_R8, GL_RED, GL_UNSIGNED_BYTE, true, false},
};
#endif

// Only D24S8 carries stencil, so it alone uses the combined attachment point.
constexpr GlDepthFormat DepthFormats[] = {
    {D3DFMT_D24S8, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL_ATTACHMENT},
    {D3DFMT_D24X8, GL_DEPTH_COMPONENT24, GL_DEPTH_ATTACHMENT},
    {D3DFMT_D32, GL_DEPTH_COMPONENT24, GL_DEPTH_ATTACHMENT},
    {D3DFMT_D16, GL_DEPTH_COMPONENT16, GL_DEPTH_ATTACHMENT},
};

// Returns a pointer into the constant table, valid for the whole run, or null when no row matches.
// The first match wins, so a format should have one row.
template <typename Row, size_t N>
const Row* FindRow(const Row (&rows)[N], D3DFORMAT format) {
  for (const Row& row : rows)
    if (row.Format == format) return &row;
  return nullptr;
}

}  // namespace

const GlTextureFormat* FindTextureFormat(D3DFORMAT format) { return FindRow(TextureFormats, format); }

const GlDepthFormat* FindDepthFormat(D3DFORMAT format) { return FindRow(DepthFormats, format); }

// The result is either the caller's own pointer or scratch's storage, so it holds only until
// either buffer changes. Null texels pass through as null, which GL takes as a request for storage
// without data.
const void* TexelsForUpload(const GlTextureFormat& format, const BYTE* texels, size_t count,
                            std::vector<BYTE>& scratch) {
  if (format.Order == TexelOrder::AsStored || !texels) return texels;
  const size_t outBytes = format.Order == TexelOrder::BgraToRgba ? 4 : 3;
  // Output is packed without padding: 8 texels to RGB take 32 bytes in and 24 out.
  scratch.resize(count * outBytes);
  for (size_t i = 0; i < count; ++i) {
    const BYTE* in = texels + i * 4;
    BYTE* out = scratch.data() + i * outBytes;
    // Bytes 10, 20, 30, 255 (B, G, R, A) come out as 30, 20, 10, 255; the three-byte form drops
    // the last.
    out[0] = in[2];
    out[1] = in[1];
    out[2] = in[0];
    if (outBytes == 4) out[3] = in[3];
  }
  return scratch.data();
}

void ReadPixelsAsArgb(GLsizei width, GLsizei height, D3DCOLOR* pixels) {
#ifdef FERROLITH_GL_ES
  // ES reads R, G, B, A bytes; Direct3D's words hold B, G, R, A.
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  // Green and alpha stay put while red and blue trade places: R 0x11, G 0x22, B 0x33, A 0xFF reads
  // as 0xFF332211 and becomes 0xFF112233.
  for (size_t i = 0, n = size_t(width) * size_t(height); i < n; ++i) {
    const D3DCOLOR rgba = pixels[i];
    pixels[i] = (rgba & 0xFF00FF00u) | (rgba & 0xFFu) << 16 | (rgba >> 16 & 0xFFu);
  }
#else
  // BGRA words are A8R8G8B8.
  glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
#endif
}
