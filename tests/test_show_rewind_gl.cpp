// test_show_rewind_gl.cpp: going back on the GL backend. A show rewound in
// place after playing on draws, at the same demo time, the very picture it
// drew the first time: the device reset with live resources, the pictures
// and shaders made again, the random sequence and the particle clock from
// their start.
// The real show headless with the build's archive.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Demo.h"
#include "FixedStepShow.h"
#include "ShowStepper.h"
#include "clock.h"
#include "qorEngine.h"

namespace {

// Scene 3: the machine room's sparks from the shared random sequence, the
// fountains on the particle clock, the sine distortion over it all.
constexpr uint32_t Target = 64000;
constexpr uint32_t PlayedTo = 100000;  // past the ring's feedback into scene 6

std::vector<D3DCOLOR> FrameAt(TShowStepper& steps, uint32_t time) {
  EXPECT_TRUE(steps.FastForwardTo(time));
  EXPECT_TRUE(steps.NextFrame());
  std::vector<D3DCOLOR> pixels;
  UINT width = 0, height = 0;
  EXPECT_EQ(Engine->D3D->Device->ReadBackBuffer(pixels, &width, &height), D3D_OK);
  return pixels;
}

TEST(RewindGl, ARewoundShowDrawsThePictureItDrewTheFirstTime) {
  TFixedStepShow show(320, 240, 60);
  // Frames of our own on a clock of our own, so they count from 0 again.
  const auto clock = std::make_shared<ManualTimeSource>();
  UseTimeSource(clock);
  Engine->ResyncClock();
  auto steps = std::make_unique<TShowStepper>(clock, 60, 0);
  const std::vector<D3DCOLOR> first = FrameAt(*steps, Target);
  ASSERT_TRUE(steps->FastForwardTo(PlayedTo));

  RewindShow();
  steps = std::make_unique<TShowStepper>(clock, 60, 0);
  const std::vector<D3DCOLOR> again = FrameAt(*steps, Target);

  ASSERT_EQ(first.size(), again.size());
  size_t differing = 0, lit = 0;
  for (size_t i = 0; i < first.size(); ++i) {
    differing += first[i] != again[i];
    lit += (first[i] & 0xFFFFFF) != 0;
  }
  EXPECT_GT(lit, first.size() / 10) << "the frame shows the scene";
  EXPECT_EQ(differing, 0u) << "pixels that differ from the first time";
}

}  // namespace
