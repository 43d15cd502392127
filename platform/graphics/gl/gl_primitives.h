// gl_primitives.h: Direct3D's primitive types as GL draws them.
#pragma once

#include "gl_api.h"

#include "d3d9_types.h"

struct PrimitiveRow {
  D3DPRIMITIVETYPE Type;
  GLenum Mode;
  UINT VerticesPerPrimitive;
  UINT ExtraVertices;  // vertices = primitives x per primitive + extra
};

inline constexpr PrimitiveRow Primitives[] = {
    {D3DPT_POINTLIST, GL_POINTS, 1, 0},         {D3DPT_LINELIST, GL_LINES, 2, 0},
    {D3DPT_LINESTRIP, GL_LINE_STRIP, 1, 1},     {D3DPT_TRIANGLELIST, GL_TRIANGLES, 3, 0},
    {D3DPT_TRIANGLESTRIP, GL_TRIANGLE_STRIP, 1, 2}, {D3DPT_TRIANGLEFAN, GL_TRIANGLE_FAN, 1, 2},
};

// Null for a type GL does not draw.
constexpr const PrimitiveRow* FindPrimitive(DWORD type) {
  for (const PrimitiveRow& row : Primitives)
    if (row.Type == type) return &row;
  return nullptr;
}

constexpr UINT VertexCount(const PrimitiveRow& row, UINT primitives) {
  return primitives * row.VerticesPerPrimitive + row.ExtraVertices;
}
