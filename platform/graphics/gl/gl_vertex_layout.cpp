// gl_vertex_layout.cpp: flexible vertex format offsets and attribute set-up.
#include "gl_vertex_layout.h"

#include <cstdint>

#include "gl_shader_source.h"

// Turns a flexible vertex format into byte offsets, and points the bound vertex array's attributes
// at such offsets. LayoutOfFvf adds up the elements a format names, and PointAttributes adds each
// offset to the caller's base, switching off the array of an attribute whose offset is -1. An
// invalid layout has size 0, so check Valid before using one.
VertexLayout LayoutOfFvf(DWORD fvf) {
  VertexLayout layout;
  const DWORD position = fvf & D3DFVF_POSITION_MASK;
  if (position != D3DFVF_XYZ && position != D3DFVF_XYZRHW) return layout;
  GLint offset = 0;
  const auto take = [&offset](GLint bytes) {
    const GLint at = offset;
    offset += bytes;
    return at;
  };
  layout.PositionComponents = position == D3DFVF_XYZ ? 3 : 4;
  // The offset is dropped because the position sits at 0, which PointAttributes relies on.
  take(layout.PositionComponents * 4);
  // The order of these lines is the memory order. XYZ with a normal and one coordinate set gives
  // normal 12, set 24, size 32.
  if (fvf & D3DFVF_NORMAL) layout.Normal = take(12);
  if (fvf & D3DFVF_PSIZE) layout.PointSize = take(4);
  if (fvf & D3DFVF_DIFFUSE) layout.Diffuse = take(4);
  if (fvf & D3DFVF_SPECULAR) layout.Specular = take(4);
  const DWORD texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
  // The count field can hold more than the eight entries of TexCoords, hence the second bound.
  for (DWORD i = 0; i < texCount && i < 8; ++i) layout.TexCoords[i] = take(8);
  layout.Size = static_cast<UINT>(offset);
  layout.Valid = true;
  return layout;
}

namespace {

const void* At(GLintptr offset) { return reinterpret_cast<const void*>(offset); }

void PointFloats(GLuint attribute, GLint offset, GLint components, GLintptr base, GLsizei stride) {
  if (offset < 0) {
    glDisableVertexAttribArray(attribute);
    return;
  }
  glEnableVertexAttribArray(attribute);
  glVertexAttribPointer(attribute, components, GL_FLOAT, GL_FALSE, stride, At(base + offset));
}

// D3DCOLOR is B, G, R, A in memory: GL reads it as BGRA bytes; ES has no
// such size, so the program puts the bytes in order instead.
#ifdef FERROLITH_GL_ES
constexpr GLint ColourSize = 4;
#else
constexpr GLint ColourSize = GL_BGRA;
#endif

void PointColour(GLuint attribute, GLint offset, GLintptr base, GLsizei stride) {
  if (offset < 0) {
    glDisableVertexAttribArray(attribute);
    return;
  }
  glEnableVertexAttribArray(attribute);
  glVertexAttribPointer(attribute, ColourSize, GL_UNSIGNED_BYTE, GL_TRUE, stride, At(base + offset));
}

}  // namespace

void PointAttributes(const VertexLayout& layout, GLintptr base, GLsizei stride, UINT texCoordSet, bool perInstance) {
  // Divisors stay with the vertex array, so 0 must be set again after a per-instance draw.
  for (GLuint attribute : {AttributePosition, AttributeNormal, AttributePointSize, AttributeDiffuse, AttributeSpecular,
                           AttributeTexCoord})
    glVertexAttribDivisor(attribute, perInstance ? 1 : 0);
  PointFloats(AttributePosition, 0, layout.PositionComponents, base, stride);
  PointFloats(AttributeNormal, layout.Normal, 3, base, stride);
  PointFloats(AttributePointSize, layout.PointSize, 1, base, stride);
  PointColour(AttributeDiffuse, layout.Diffuse, base, stride);
  PointColour(AttributeSpecular, layout.Specular, base, stride);
  // A set number of 8 or more counts as absent instead of reading past the array.
  PointFloats(AttributeTexCoord, texCoordSet < 8 ? layout.TexCoords[texCoordSet] : -1, 2, base, stride);
}
