// d3dx_math.h: the vector, matrix and colour helpers of our D3DX layer.
// Row vectors and left-handed coordinates, with D3DX's formulas, so camera
// and object matrices come out bit-for-bit as the show was tuned with.
#pragma once

#include "d3d9_types.h"

constexpr float D3DX_PI = 3.141592654f;

// Single precision on purpose: angles in the scene tables were tuned with it.
constexpr float D3DXToRadian(float degrees) { return degrees * (D3DX_PI / 180.0f); }

struct D3DXVECTOR2 {
  float x = 0, y = 0;
};

struct D3DXVECTOR3 : D3DVECTOR {
  constexpr D3DXVECTOR3() : D3DVECTOR{0, 0, 0} {}
  constexpr D3DXVECTOR3(float ax, float ay, float az) : D3DVECTOR{ax, ay, az} {}
  friend constexpr D3DXVECTOR3 operator+(D3DXVECTOR3 a, D3DXVECTOR3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr D3DXVECTOR3 operator-(D3DXVECTOR3 a, D3DXVECTOR3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr D3DXVECTOR3 operator*(D3DXVECTOR3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr bool operator==(D3DXVECTOR3 a, D3DXVECTOR3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
};

struct D3DXVECTOR4 {
  float x = 0, y = 0, z = 0, w = 0;
};

struct D3DXMATRIX : D3DMATRIX {
  constexpr D3DXMATRIX() : D3DMATRIX{} {}
  constexpr D3DXMATRIX(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24,
                       float m31, float m32, float m33, float m34, float m41, float m42, float m43, float m44)
      : D3DMATRIX{{{m11, m12, m13, m14, m21, m22, m23, m24, m31, m32, m33, m34, m41, m42, m43, m44}}} {}
  friend bool operator==(const D3DXMATRIX& a, const D3DXMATRIX& b);
};

// Colour as four floats; converting to ARGB clamps each channel to 0..1,
// scales by 255, adds 0.5 and truncates.
struct D3DXCOLOR {
  float r = 0, g = 0, b = 0, a = 0;
  constexpr D3DXCOLOR() = default;
  constexpr D3DXCOLOR(float ar, float ag, float ab, float aa) : r(ar), g(ag), b(ab), a(aa) {}
  explicit D3DXCOLOR(D3DCOLOR argb);
  D3DCOLOR ToARGB() const;
  D3DCOLORVALUE ToColorValue() const { return {r, g, b, a}; }
};

D3DXCOLOR* D3DXColorLerp(D3DXCOLOR* out, const D3DXCOLOR* c1, const D3DXCOLOR* c2, float s);

float D3DXVec3Length(const D3DXVECTOR3* v);
float D3DXVec3Dot(const D3DXVECTOR3* a, const D3DXVECTOR3* b);
D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b);
// A zero vector normalises to zero.
D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v);
// (v, 1) * m, divided by the resulting w.
D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m);
// (v, 0) * m: directions and normals.
D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m);

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out);
// out = a * b: a is applied first. out may alias a or b.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b);
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z);
D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float x, float y, float z);
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle);
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle);
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle);
// Roll about z first, then pitch about x, then yaw about y.
D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll);
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at, const D3DXVECTOR3* up);
// Depth maps to 0..1 between zn and zf.
D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovy, float aspect, float zn, float zf);
