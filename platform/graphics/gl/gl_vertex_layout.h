// gl_vertex_layout.h: where each attribute of a flexible vertex format sits
// in a vertex (Direct3D's fixed order: position, normal, point size,
// diffuse, specular, texture coordinate sets), and pointing the vertex
// array's attributes at it.
#pragma once

#include "gl_api.h"

#include "d3d9_types.h"

struct VertexLayout {
  bool Valid = false;  // false for position formats this backend does not read
  UINT Size = 0;  // bytes of one vertex
  GLint PositionComponents = 0;
  GLint Normal = -1, PointSize = -1, Diffuse = -1, Specular = -1;  // byte offsets, -1 = absent
  GLint TexCoords[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
};

VertexLayout LayoutOfFvf(DWORD fvf);

// Points the bound vertex array at the vertices starting `base` bytes into
// the buffer bound to GL_ARRAY_BUFFER, with stage 0 reading coordinate set
// `texCoordSet`. `perInstance`: each vertex feeds a whole instance (a point
// drawn as a quad) instead of one vertex.
void PointAttributes(const VertexLayout& layout, GLintptr base, GLsizei stride, UINT texCoordSet, bool perInstance);
