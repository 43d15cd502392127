// Tests of the point-sprite cloud (TqorPointParticles) and the particle
// emitter (TqorParticle): colours, emission and removal, flight times,
// trails, and the ring-buffer upload on the recording backend.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry_fixture.h"
#include "qorGlobals.h"
#include "qorModells.h"
#include "qorParticle.h"

namespace {

const D3DXCOLOR White(1, 1, 1, 1), Black(0, 0, 0, 1);

// Counts by walking the live list instead of trusting ParticleCount. The two can differ: after a
// burst, ParticleCount is 0 while four sparks are still linked in the list.
uint32_t LiveNodes(const TqorParticle& emitter) {
  uint32_t n = 0;
  for (const TqorParticleNode* node = emitter.Particles; node; node = node->Next) ++n;
  return n;
}

TEST(PointCloud, ColourIsTheClampedMixOfTheEndColours) {
  TqorPointParticles cloud(nullptr, 1);
  // The end colours here are grey 0.25 and white, so Blend 0 gives 0.25 x 255 + 0.5 = 64.25,
  // truncated to 0x40. Blend 2 reaches 1.75 and Blend -1 reaches -0.5 before the clamp, while
  // alpha stays at FF throughout.
  const struct {
    float Blend;
    D3DCOLOR Expected;
  } cases[] = {
      {0.5f, 0xFF9F9F9F},  // 0.625 x 255 + 0.5 = 159.875, truncated
      {0.0f, 0xFF404040},
      {1.0f, 0xFFFFFFFF},
      {2.0f, 0xFFFFFFFF},  // extrapolates past white and clamps
      {-1.0f, 0xFF000000},
  };
  for (const auto& c : cases) {
    TqorPointParticle particle;
    particle.Blend = c.Blend;
    EXPECT_EQ(cloud.ParticleColor(particle), c.Expected) << c.Blend;
  }
}

TEST(PointCloud, NeedsAtLeastOneParticle) {
  // A count of zero leaves Ok false, and with a null device Render has to return before it makes
  // any device call.
  TqorPointParticles cloud(nullptr, 0);
  EXPECT_FALSE(cloud.Ok);
  EXPECT_TRUE(cloud.Particles.empty());
  cloud.Render();  // draws nothing, touches nothing
}

class PointCloudOnDevice : public RecordingGeometryTest {};

TEST_F(PointCloudOnDevice, RenderUploadsEveryParticleAndLeavesLightingOnBlendingOff) {
  TqorPointParticles cloud(D3D.get(), 3);
  ASSERT_TRUE(cloud.Ok) << cloud.ErrorText;
  cloud.PointSize = 0.25f;
  for (int i = 0; i < 3; ++i) {
    cloud.Particles[i].Position = {float(i), 0, 1};
    cloud.Particles[i].Blend = 0.5f;
  }
  // These four states are set to known values so the checks can tell what Render does with each:
  // lighting ends up on although it was off, blending ends up off although it was on, and the two
  // blend factors come out as they went in.
  Device->SetRenderState(D3DRS_LIGHTING, FALSE);
  Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  // Drops the calls made while building the cloud and setting states, so Draws()[0] is the draw
  // made by Render.
  Device->ClearLog();
  cloud.Render();
  ASSERT_EQ(Device->Draws().size(), 1u);
  const RecordedDraw& draw = Device->Draws()[0];
  EXPECT_EQ(draw.Type, D3DPT_POINTLIST);
  EXPECT_EQ(draw.PrimitiveCount, 3u);
  // The state captured at the moment of the draw, as opposed to the RenderState checks further
  // down, which read what is left after Render returns.
  const auto& during = draw.State.RenderStates;
  EXPECT_EQ(during[D3DRS_LIGHTING], DWORD{FALSE});
  EXPECT_EQ(during[D3DRS_SRCBLEND], DWORD{D3DBLEND_ONE});
  EXPECT_EQ(during[D3DRS_DESTBLEND], DWORD{D3DBLEND_ONE});
  EXPECT_EQ(during[D3DRS_POINTSPRITEENABLE], DWORD{TRUE});
  // Direct3D 9 passes float render states as the raw bits in a DWORD, so they have to be read back
  // as floats.
  EXPECT_EQ(draw.State.RenderStateFloat(D3DRS_POINTSIZE), 0.25f);
  EXPECT_EQ(draw.State.RenderStateFloat(D3DRS_POINTSCALE_C), 1.0f);
  const auto last = draw.VertexAs<ColoredPointVertex>(2);
  EXPECT_EQ(last.Position, D3DXVECTOR3(2, 0, 1));
  EXPECT_EQ(last.Color, 0xFF9F9F9Fu);
  EXPECT_EQ(RenderState(D3DRS_LIGHTING), DWORD{TRUE});
  EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), DWORD{FALSE});
  EXPECT_EQ(RenderState(D3DRS_ZWRITEENABLE), DWORD{TRUE});
  EXPECT_EQ(RenderState(D3DRS_POINTSPRITEENABLE), DWORD{FALSE});
  EXPECT_EQ(RenderState(D3DRS_SRCBLEND), DWORD{D3DBLEND_SRCALPHA});
  EXPECT_EQ(RenderState(D3DRS_DESTBLEND), DWORD{D3DBLEND_INVSRCALPHA});
}

TEST_F(PointCloudOnDevice, CloudWithoutABufferDrawsNothing) {
  // Must come before the constructor, because that is where the vertex buffer is created and the
  // one armed failure is used up.
  Device->VertexBufferCreation().FailNext(1);
  TqorPointParticles cloud(D3D.get(), 5);
  EXPECT_FALSE(cloud.Ok);
  Device->ClearLog();
  cloud.Render();
  EXPECT_TRUE(Device->Draws().empty());
}

class Emitter : public ::testing::Test {
 protected:
  // ParticleClock is a global that Update advances, so a value left by an earlier test would shift
  // birth times here. The fixed seed makes the random launch velocities repeat from run to run.
  void SetUp() override {
    ParticleClock = 0;
    SetRandomSeed(0);
  }
};

TEST_F(Emitter, EmitsUpToTheCapAndReplacesOnlyTheDead) {
  // The arguments are the batch size, the ring size in points and the cap on particles. Without a
  // device the emitter still simulates, which is all these tests need.
  TqorParticle emitter(nullptr, 50, 100, 40);
  // Ten are requested each time, and the fifth update adds none because the cap of 40 is reached.
  // The time step is 0, so nothing moves or dies in between.
  const uint32_t expected[] = {10, 20, 30, 40, 40};
  for (uint32_t count : expected) {
    ASSERT_EQ(emitter.Update(0, 10, White, Black, 4.2f, {0, 0, 0}), S_OK);
    EXPECT_EQ(emitter.ParticleCount, count);
    EXPECT_EQ(LiveNodes(emitter), count);
  }
  // Everyone climbs except three sunk below the ground: the next update
  // removes those three and emits three.
  TqorParticleNode* node = emitter.Particles;
  // Positions are computed afresh from Pos0 and Vel0, so editing the birth values is what moves a
  // particle. After 0.01 the climbers are at 0.01 - 5 x 0.0001 = 0.0095 and survive, while the
  // other three stay near -100.
  for (int i = 0; node; ++i, node = node->Next) {
    node->Pos0.y = i < 3 ? -100.0f : 0.0f;
    node->Vel0.y = 1;
  }
  // Removal has to come before emission within the update: 40 - 3 leaves 37, and only three of the
  // ten requested fit under the cap.
  ASSERT_EQ(emitter.Update(0.01f, 10, White, Black, 4.2f, {0, 0, 0}), S_OK);
  EXPECT_EQ(emitter.ParticleCount, 40u);
  uint32_t bornNow = 0;
  // New nodes carry the clock value after the advance, 0.01, while the older ones were born at 0.
  for (node = emitter.Particles; node; node = node->Next) bornNow += node->BirthTime == ParticleClock;
  EXPECT_EQ(bornNow, 3u);
  // Removed nodes were reused, not left on the free list.
  EXPECT_EQ(emitter.FreeParticles, nullptr);
  EXPECT_FLOAT_EQ(ParticleClock, 0.01f);
}

TEST_F(Emitter, NewParticlesLeaveInTheConeFromTheOffsetPoint) {
  TqorParticle emitter(nullptr, 50, 100, 40);
  emitter.EmitterOffset = {2.5f, 0.15f, -2.5f};
  emitter.SpreadSpeed = 2.5f;
  ASSERT_EQ(emitter.Update(0, 10, White, Black, 4.2f, {1, 0, 0}), S_OK);
  for (const TqorParticleNode* node = emitter.Particles; node; node = node->Next) {
    // The birth point is the position argument plus EmitterOffset: 1 + 2.5 = 3.5 in x.
    EXPECT_EQ(node->Pos0, D3DXVECTOR3(3.5f, 0.15f, -2.5f));
    const float horizontal = std::hypot(node->Vel0.x, node->Vel0.z);
    // The cone opens at most 45 degrees from the vertical, which limits the sideways speed to 2.5
    // x 0.7071 = 1.768. The small slack absorbs float rounding.
    EXPECT_LE(horizontal, 2.5f * std::sin(D3DX_PI / 4) + 1e-6f);
    EXPECT_GE(node->Vel0.y, 0);
    EXPECT_LE(node->Vel0.y, 4.2f);
    EXPECT_EQ(node->Kind, 0);
    EXPECT_EQ(node->Fade, 1.0f);
  }
}

TEST_F(Emitter, ParticleLandsAfterItsBallisticFlightAndFadeStopsAtZero) {
  TqorParticle emitter(nullptr, 50, 100, 1);
  emitter.EmitterOffset = {0, 0.15f, 0};
  emitter.FadeRate = 3.0f;
  ASSERT_EQ(emitter.Update(0, 1, White, Black, 4.2f, {0, 0, 0}), S_OK);
  TqorParticleNode& node = *emitter.Particles;
  // Replaces the random launch with a known one. Vel0 is the value that counts, since later
  // updates derive Pos and Vel from it and the age.
  node.Vel0 = node.Vel = {0.5f, 3, 0};
  // With emission off, ParticleCount can only change through removal.
  emitter.Emitting = false;
  // 3 t - 5 t^2 stays above the ground until t = 0.6.
  for (float t = 0.1f; t < 0.55f; t += 0.1f) {
    // Five steps bring the age to 0.5. The loop bound of 0.55 keeps the step count right although
    // t gathers rounding errors.
    ASSERT_EQ(emitter.Update(0.1f, 0, White, Black, 4.2f, {0, 0, 0}), S_OK);
    ASSERT_EQ(emitter.ParticleCount, 1u) << "t " << ParticleClock;
  }
  // 0.15 + 1.5 - 1.25 = 0.4, so gravity is 10 units and the flight follows the closed formula
  // rather than summed steps.
  EXPECT_NEAR(node.Pos.y, 0.15f + 3 * 0.5f - 5 * 0.25f, 1e-5f);
  EXPECT_NEAR(node.Vel.y, 3 - 10 * 0.5f, 1e-5f);
  EXPECT_EQ(node.Vel.x, 0.5f);
  EXPECT_EQ(node.Fade, 0.0f);  // 3 per unit for 0.5 units: clamped, still flying
  // At 0.59 the climb is 1.77 - 1.7405 = 0.0295, still positive. At 0.61 it is 1.83 - 1.8605 =
  // -0.0305. Landing is judged against the 0.15 launch height, since y itself would still be about
  // 0.12.
  emitter.Update(0.09f, 0, White, Black, 4.2f, {0, 0, 0});
  EXPECT_EQ(emitter.ParticleCount, 1u);  // t = 0.59
  emitter.Update(0.02f, 0, White, Black, 4.2f, {0, 0, 0});
  EXPECT_EQ(emitter.ParticleCount, 0u);  // t = 0.61
  EXPECT_EQ(emitter.Particles, nullptr);
  // The dead node goes to the free list, ready for the next emission.
  EXPECT_NE(emitter.FreeParticles, nullptr);
}

TEST_F(Emitter, LandingWithBounceBurstsIntoFourFadingSparks) {
  TqorParticle emitter(nullptr, 50, 100, 1);
  emitter.Bounce = true;
  ASSERT_EQ(emitter.Update(0, 1, White, Black, 4.2f, {0, 0, 0}), S_OK);
  // Sends the particle down at once: after 0.1 it is at -0.1 - 0.05 = -0.15, below the ground.
  emitter.Particles->Vel0 = {0, -1, 0};
  emitter.Emitting = false;
  ASSERT_EQ(emitter.Update(0.1f, 0, White, Black, 4.2f, {0, 0, 0}), S_OK);
  // Sparks are not included in ParticleCount, so four can exist although the cap is 1.
  EXPECT_EQ(emitter.ParticleCount, 0u);
  ASSERT_EQ(LiveNodes(emitter), 4u);
  for (const TqorParticleNode* spark = emitter.Particles; spark; spark = spark->Next) {
    EXPECT_TRUE(spark->IsSpark);
    EXPECT_EQ(spark->Pos0.y, 0.0f);
    EXPECT_EQ(spark->FadeColor.r, 0.0f);
    // The new sparks are linked where the running walk still reaches them, so they lose 0.225 in
    // the update that creates them. The next step of 0.5 takes 1.125 from the remaining 0.775 and
    // ends them.
    EXPECT_NEAR(spark->Fade, 1 - 2.25f * 0.1f, 1e-6f);  // visited by the same walk
  }
  // Sparks die when their fade runs out even in the air.
  ASSERT_EQ(emitter.Update(0.5f, 0, White, Black, 4.2f, {0, 0, 0}), S_OK);
  EXPECT_EQ(LiveNodes(emitter), 0u);
}

TEST(ParticleTrail, FasterParticlesGetLongerTrails) {
  // The function takes the squared speed, which spares a square root: 12.25 is a speed of 3.5 and
  // 20.25 a speed of 4.5. A limit belongs to the longer trail, the shortest trail has 2 points and
  // the longest 8.
  const struct {
    float SpeedSquared;
    int32_t Points;
  } cases[] = {{0, 2}, {0.999f, 2}, {1, 3}, {4, 4}, {9, 5}, {12.25f, 6}, {16, 7}, {20.249f, 7}, {20.25f, 8}, {400, 8}};
  for (const auto& c : cases) EXPECT_EQ(TrailPointCount(c.SpeedSquared), c.Points) << c.SpeedSquared;
}

class EmitterOnDevice : public RecordingGeometryTest {
 protected:
  void SetUp() override {
    // The base SetUp has to run explicitly because this override hides it.
    RecordingGeometryTest::SetUp();
    ParticleClock = 0;
  }

  struct Lock {
    DWORD Offset, Flags, Size;
  };
  // Filters the lock calls out of the log in call order. For a lock, the general Target, State and
  // Value fields hold the byte offset, the flags and the byte size.
  std::vector<Lock> Locks() const {
    std::vector<Lock> locks;
    for (const RecordedCall& call : Device->Calls())
      if (call.Kind == CallKind::LockVertexBuffer) locks.push_back({call.Target, call.State, call.Value});
    return locks;
  }
};

TEST_F(EmitterOnDevice, BatchesFillTheRingWithDiscardAtZeroAndNoOverwriteAfter) {
  TqorParticle emitter(D3D.get(), 50, 100, 40);
  ASSERT_TRUE(emitter.Ok) << emitter.ErrorText;
  // Starting at the end of the ring makes the first batch wrap to 0, so it locks with DISCARD
  // without a special case.
  EXPECT_EQ(emitter.BufferOffset, 100u);
  // Twenty particles at rest: two points each, 40 points, one batch.
  emitter.Update(0, 20, White, Black, 4.2f, {0, 0, 0});
  // Update leaves random velocities, which would lengthen trails, so they are zeroed between
  // Update and Render to fix the point count.
  for (TqorParticleNode* node = emitter.Particles; node; node = node->Next) node->Vel = {0, 0, 0};
  Device->ClearLog();
  emitter.Render();
  // Forty at rest: 80 points, a full batch at 50 and 30 more at 0 again.
  emitter.Update(0, 20, White, Black, 4.2f, {0, 0, 0});
  for (TqorParticleNode* node = emitter.Particles; node; node = node->Next) node->Vel = {0, 0, 0};
  emitter.Render();
  const std::vector<Lock> locks = Locks();
  ASSERT_EQ(locks.size(), 3u);
  EXPECT_EQ(locks[0].Offset, 0u);
  EXPECT_EQ(locks[0].Flags, D3DLOCK_DISCARD);
  // A point vertex takes 16 bytes: 12 for the position and 4 for the colour. NOOVERWRITE promises
  // the driver that vertices still being drawn are left alone, while DISCARD asks for fresh memory
  // when the ring starts over.
  EXPECT_EQ(locks[1].Offset, 50u * 16);
  EXPECT_EQ(locks[1].Flags, D3DLOCK_NOOVERWRITE);
  EXPECT_EQ(locks[2].Offset, 0u);
  EXPECT_EQ(locks[2].Flags, D3DLOCK_DISCARD);
  // Each lock covers a full batch of 50 even when only 40 or 30 points are drawn, and the offset
  // advances by the full batch too.
  for (const Lock& lock : locks) EXPECT_EQ(lock.Size, 50u * 16);
  const auto& draws = Device->Draws();
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0].StartVertex, 0u);
  EXPECT_EQ(draws[0].PrimitiveCount, 40u);
  EXPECT_EQ(draws[1].StartVertex, 50u);
  EXPECT_EQ(draws[1].PrimitiveCount, 50u);
  EXPECT_EQ(draws[2].StartVertex, 0u);
  EXPECT_EQ(draws[2].PrimitiveCount, 30u);
  EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), DWORD{FALSE});
  EXPECT_EQ(RenderState(D3DRS_POINTSPRITEENABLE), DWORD{FALSE});
}

TEST_F(EmitterOnDevice, TrailRunsBackAlongTheVelocityInTheFadedColour) {
  TqorParticle emitter(D3D.get(), 50, 100, 1);
  emitter.EmitterOffset = {1, 0, 0};
  emitter.Update(0, 1, D3DXCOLOR(1, 0, 0, 1), D3DXCOLOR(0, 0, 1, 1), 4.2f, {0, 0, 0});
  TqorParticleNode& node = *emitter.Particles;
  // Render reads Pos, Vel and Fade directly, so setting them after Update gives a trail that can
  // be computed by hand.
  node.Pos = {0, 1, 0};
  node.Vel = {0, 4.5f, 0};  // len2 = 20.25: eight points
  node.Fade = 0.5f;
  Device->ClearLog();
  emitter.Render();
  ASSERT_EQ(Device->Draws().size(), 1u);
  const RecordedDraw& draw = Device->Draws()[0];
  ASSERT_EQ(draw.PrimitiveCount, 8u);
  for (UINT k = 0; k < 8; ++k) {
    const auto v = draw.VertexAs<ColoredPointVertex>(k);
    // The points are 0.04 x 4.5 / 8 = 0.0225 apart, from the particle at y = 1 down to 0.8425 for
    // the last one.
    EXPECT_NEAR(v.Position.y, 1 - 0.04f * 4.5f * k / 8, 1e-6f);
    // Halfway between red and blue: 0.5 x 255 + 0.5 = 128 = 0x80 in both channels.
    EXPECT_EQ(v.Color, 0xFF800080u);
  }
  EXPECT_EQ(draw.State.World._41, 1.0f);  // drawn in the emitter's space
}

TEST_F(EmitterOnDevice, BadBatchSizesAreRefusedAndDrawNothing) {
  // A batch of zero could never make progress, and a batch of 150 cannot fit a ring of 100.
  for (const auto& [flush, size] : {std::pair{0u, 100u}, std::pair{150u, 100u}}) {
    TqorParticle emitter(D3D.get(), flush, size, 40);
    EXPECT_FALSE(emitter.Ok);
    EXPECT_EQ(emitter.Update(0.1f, 10, White, Black, 4.2f, {0, 0, 0}), S_OK);
    Device->ClearLog();
    emitter.Render();
    EXPECT_TRUE(Device->Draws().empty());
  }
  // A ring that is not a whole number of batches wraps early instead of
  // writing past its end.
  TqorParticle uneven(D3D.get(), 40, 100, 40);
  // Thirty resting particles make 60 points, so each Render needs a batch of 40 and one of 20.
  // After offsets 0 and 40 the next would be 80, where a lock of 40 would reach 120 in a ring of
  // 100.
  uneven.Update(0, 30, White, Black, 4.2f, {0, 0, 0});
  for (TqorParticleNode* node = uneven.Particles; node; node = node->Next) node->Vel = {0, 0, 0};
  Device->ClearLog();
  uneven.Render();
  uneven.Render();
  for (const RecordedCall& call : Device->Calls()) {
    if (call.Kind == CallKind::LockVertexBuffer) {
      EXPECT_EQ(call.Result, D3D_OK);
    }
  }
}

}  // namespace
