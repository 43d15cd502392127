// gl_formats.cpp: the format tables.
#include "gl_formats.h"

namespace {

// Maps Direct3D formats to GL storage through two constant tables and one linear search. The
// reversed packed types read each texel as a whole word with alpha in the top bits, so 0x80FF0000
// uploads as red with alpha 0x80.
constexpr GlTextureFormat TextureFormats[] = {
    {D3DFMT_A8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, false, true},
    {D3DFMT_X8R8G8B8, GL_RGB8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, false, true},
    {D3DFMT_R5G6B5, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, false, false},
    {D3DFMT_A1R5G5B5, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false, false},
    {D3DFMT_X1R5G5B5, GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false, false},
    {D3DFMT_A4R4G4B4, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false, false},
    {D3DFMT_L8, GL_R8, GL_RED, GL_UNSIGNED_BYTE, true, false},
};

// Only D24S8 attaches stencil along with depth.
constexpr GlDepthFormat DepthFormats[] = {
    {D3DFMT_D24S8, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL_ATTACHMENT},
    {D3DFMT_D24X8, GL_DEPTH_COMPONENT24, GL_DEPTH_ATTACHMENT},
    {D3DFMT_D32, GL_DEPTH_COMPONENT24, GL_DEPTH_ATTACHMENT},
    {D3DFMT_D16, GL_DEPTH_COMPONENT16, GL_DEPTH_ATTACHMENT},
};

// Returns a pointer into a constant table, so callers may keep it and must not free it; an
// unlisted format gives null.
template <typename Row, size_t N>
const Row* FindRow(const Row (&rows)[N], D3DFORMAT format) {
  for (const Row& row : rows)
    if (row.Format == format) return &row;
  return nullptr;
}

}  // namespace

const GlTextureFormat* FindTextureFormat(D3DFORMAT format) { return FindRow(TextureFormats, format); }

const GlDepthFormat* FindDepthFormat(D3DFORMAT format) { return FindRow(DepthFormats, format); }
