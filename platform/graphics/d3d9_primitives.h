// d3d9_primitives.h: Direct3D's primitive types and how many vertices a
// draw of each reads: the one table the device rules and every backend use.
#pragma once

#include "d3d9_types.h"

struct PrimitiveRow {
  D3DPRIMITIVETYPE Type;
  UINT VerticesPerPrimitive;
  UINT ExtraVertices;  // vertices = primitives x per primitive + extra
};

inline constexpr PrimitiveRow Primitives[] = {
    {D3DPT_POINTLIST, 1, 0},     {D3DPT_LINELIST, 2, 0},      {D3DPT_LINESTRIP, 1, 1},
    {D3DPT_TRIANGLELIST, 3, 0},  {D3DPT_TRIANGLESTRIP, 1, 2}, {D3DPT_TRIANGLEFAN, 1, 2},
};

// Null for a type Direct3D 9 does not draw.
constexpr const PrimitiveRow* FindPrimitive(DWORD type) {
  for (const PrimitiveRow& row : Primitives)
    if (row.Type == type) return &row;
  return nullptr;
}

constexpr UINT VertexCount(const PrimitiveRow& row, UINT primitives) {
  return primitives * row.VerticesPerPrimitive + row.ExtraVertices;
}
