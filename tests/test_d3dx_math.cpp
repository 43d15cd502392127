/*
 * Checks the D3DX-style vector, matrix and colour helpers against hand-worked values and against
 * each other. Points go through matrices as row vectors, so in a product the left factor acts
 * first, and the expected signs are those of a left-handed system. Two local helpers carry the
 * matrix tests: one compares element by element, the other moves a point so that a matrix is
 * judged by its effect.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "d3dx_math.h"

namespace {

// A tolerance of 0 demands equal elements, for results that must come out of the same arithmetic.
void ExpectMatrixNear(const D3DXMATRIX& expected, const D3DXMATRIX& actual, float tolerance = 1e-6f) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(expected.m[r][c], actual.m[r][c], tolerance) << "at " << r << "," << c;
}

// Takes the point with w = 1 and divides the result by its w, which the perspective test needs to
// get depths between 0 and 1.
D3DXVECTOR3 Transform(const D3DXVECTOR3& v, const D3DXMATRIX& m) {
  D3DXVECTOR3 out;
  D3DXVec3TransformCoord(&out, &v, &m);
  return out;
}

}  // namespace

// The x and z parts form a unit vector, so with y = -1 the length is the square root of 2 and y
// becomes -0.707107.
TEST(D3DXMath, NormaliseTheSceneLightDirection) {
  const float angle = D3DXToRadian(100.0f);
  D3DXVECTOR3 v(std::cos(angle), -1.0f, std::sin(angle)), n;
  D3DXVec3Normalize(&n, &v);
  EXPECT_NEAR(n.x, -0.122788f, 1e-6f);
  EXPECT_NEAR(n.y, -0.707107f, 1e-6f);
  EXPECT_NEAR(n.z, 0.696364f, 1e-6f);
}

TEST(D3DXMath, NormalisingZeroGivesZero) {
  D3DXVECTOR3 zero, n(5, 5, 5);
  // The output starts as (5, 5, 5), so a call that left it untouched would fail.
  D3DXVec3Normalize(&n, &zero);
  EXPECT_EQ(n, D3DXVECTOR3());
}

TEST(D3DXMath, DegreesToRadiansIsSinglePrecision) {
  EXPECT_EQ(D3DXToRadian(180.0f), 3.141592654f);
  EXPECT_EQ(D3DXToRadian(100.0f), 100.0f * (3.141592654f / 180.0f));
}

TEST(D3DXMath, MultiplyAppliesTheLeftMatrixFirst) {
  D3DXMATRIX rotate, translate, both;
  D3DXMatrixRotationY(&rotate, D3DX_PI / 2);
  D3DXMatrixTranslation(&translate, 10, 0, 0);
  // The other order would move the point to (11, 0, 0) first and turn it to (0, 0, -11).
  D3DXMatrixMultiply(&both, &rotate, &translate);
  // (1,0,0) turned a quarter about y is (0,0,-1) in left-handed D3D, then moved.
  const D3DXVECTOR3 p = Transform({1, 0, 0}, both);
  EXPECT_NEAR(p.x, 10.0f, 1e-6f);
  EXPECT_NEAR(p.y, 0.0f, 1e-6f);
  EXPECT_NEAR(p.z, -1.0f, 1e-6f);
  // Aliasing the output with an input still multiplies the old values.
  D3DXMatrixMultiply(&rotate, &rotate, &translate);
  ExpectMatrixNear(both, rotate, 0);
}

TEST(D3DXMath, YawPitchRollIsRollThenPitchThenYaw) {
  const float yaw = 0.3f, pitch = -0.7f, roll = 1.1f;
  D3DXMATRIX combined, rz, rx, ry, expected;
  D3DXMatrixRotationYawPitchRoll(&combined, yaw, pitch, roll);
  D3DXMatrixRotationZ(&rz, roll);
  D3DXMatrixRotationX(&rx, pitch);
  D3DXMatrixRotationY(&ry, yaw);
  D3DXMatrixMultiply(&expected, &rz, &rx);
  // Output and left input are the same matrix here, so this relies on the multiply coping with
  // aliasing.
  D3DXMatrixMultiply(&expected, &expected, &ry);
  ExpectMatrixNear(expected, combined);

  D3DXMATRIX pitchOnly, x;
  D3DXMatrixRotationYawPitchRoll(&pitchOnly, 0, 0.1f, 0);
  D3DXMatrixRotationX(&x, 0.1f);
  ExpectMatrixNear(x, pitchOnly, 0);
}

TEST(D3DXMath, LookAtPutsTheTargetOnThePositiveZAxis) {
  const D3DXVECTOR3 eye(0, 2.5f, -13), at(0, 0, 0), up(0, 1, 0);
  D3DXMATRIX view;
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  const D3DXVECTOR3 target = Transform(at, view);
  EXPECT_NEAR(target.x, 0.0f, 1e-5f);
  EXPECT_NEAR(target.y, 0.0f, 1e-5f);
  EXPECT_NEAR(target.z, std::sqrt(2.5f * 2.5f + 13.0f * 13.0f), 1e-5f);
  const D3DXVECTOR3 origin = Transform(eye, view);
  EXPECT_NEAR(D3DXVec3Length(&origin), 0.0f, 1e-5f);
  // A point to the right of the line of sight lands at positive x.
  EXPECT_GT(Transform({1, 0, 0}, view).x, 0.0f);
}

TEST(D3DXMath, PerspectiveMapsNearAndFarToZeroAndOne) {
  const float aspect = 800.0f / 600.0f;
  EXPECT_EQ(aspect, 1.3333334f);
  D3DXMATRIX projection;
  D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, aspect, 0.1f, 50.0f);
  EXPECT_NEAR(projection._22, 1.0f / std::tan(D3DX_PI / 8), 1e-6f);
  EXPECT_NEAR(projection._11, projection._22 / aspect, 1e-6f);
  // This 1 copies view depth into w: at z = 50 the scaled depth is 50 and w is 50, giving 1.
  EXPECT_EQ(projection._34, 1.0f);
  EXPECT_EQ(projection._44, 0.0f);
  EXPECT_NEAR(Transform({0, 0, 0.1f}, projection).z, 0.0f, 1e-6f);
  EXPECT_NEAR(Transform({0, 0, 50.0f}, projection).z, 1.0f, 1e-6f);
}

TEST(D3DXColor, ConvertsByClampScaleRoundTruncate) {
  struct Case {
    D3DXCOLOR color;
    D3DCOLOR argb;
  };
  const Case cases[] = {
      {{1, 1, 1, 1}, 0xFFFFFFFF},
      {{0, 0, 0, 0}, 0x00000000},
      {{2.0f, -1.0f, 0.5f, 1.0f}, 0xFFFF0080},              // clamped; 127.5 + 0.5 truncates to 128
      {{0.623f, 0.623f, 0.623f, 1.0f}, 0xFF9F9F9F},         // 158.865 + 0.5 -> 159
      {{1.0f / 255, 0.6f / 255, 0.4f / 255, 0}, 0x00010100},  // above half a step rounds up, below down
  };
  for (const Case& c : cases) EXPECT_EQ(c.color.ToARGB(), c.argb) << std::hex << c.argb;
}

TEST(D3DXColor, LerpAndRoundTrip) {
  const D3DXCOLOR black(0, 0, 0, 1), white(1, 1, 1, 0);
  D3DXCOLOR mid;
  D3DXColorLerp(&mid, &black, &white, 0.25f);
  EXPECT_FLOAT_EQ(mid.r, 0.25f);
  // Alpha runs the opposite way to the colours, from 1 to 0, so a quarter of the way leaves 0.75.
  EXPECT_FLOAT_EQ(mid.a, 0.75f);
  EXPECT_EQ(D3DXCOLOR(0x80FF4010u).ToARGB(), 0x80FF4010u);
}
