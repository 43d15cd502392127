// device_state_checks.h: that a piece of work left a device's fixed-function
// state as it found it: render, stage and sampler states, textures, vertex
// format, pixel shader, stream 0, the transforms and the drawn area.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "d3d9_state.h"

inline void ExpectSameState(const D3D9StateBlock& before, const D3D9StateBlock& after) {
  EXPECT_EQ(before.RenderStates, after.RenderStates);
  EXPECT_EQ(before.StageStates, after.StageStates);
  EXPECT_EQ(before.SamplerStates, after.SamplerStates);
  EXPECT_EQ(before.Textures, after.Textures);
  EXPECT_EQ(before.FVF, after.FVF);
  EXPECT_EQ(before.PixelShader, after.PixelShader);
  EXPECT_EQ(before.Stream.Buffer, after.Stream.Buffer);
  for (const D3DTRANSFORMSTATETYPE t : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION, D3DTS_TEXTURE0})
    EXPECT_EQ(std::memcmp(before.Transform(t), after.Transform(t), sizeof(D3DMATRIX)), 0) << t;
  ASSERT_EQ(before.ShownArea.has_value(), after.ShownArea.has_value());
  if (before.ShownArea) {
    EXPECT_EQ(std::memcmp(&*before.ShownArea, &*after.ShownArea, sizeof(RECT)), 0);
  }
}
