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
#include "FrameDriver.h"
#include "HeadlessShow.h"
#include "clock.h"
#include "qorEngine.h"

namespace {

// Scene 3: the machine room's sparks from the shared random sequence, the
// fountains on the particle clock, the sine distortion over it all.
constexpr uint32_t Target = 64000;
constexpr uint32_t PlayedTo = 100000;  // past the ring's feedback into scene 6

std::vector<D3DCOLOR> FrameAt(TFrameDriver& driver, uint32_t time) {
  EXPECT_TRUE(PlayFastForward(driver, time));
  EXPECT_TRUE(driver.Step());
  std::vector<D3DCOLOR> pixels;
  UINT width = 0, height = 0;
  EXPECT_EQ(Engine->D3D->Tools().ReadBackBuffer(pixels, &width, &height), D3D_OK);
  return pixels;
}

TEST(RewindGl, ARewoundShowDrawsThePictureItDrewTheFirstTime) {
  THeadlessShow show(320, 240);
  show.Load();
  TFrameDriver driver(60);
  driver.FollowGrid();
  const std::vector<D3DCOLOR> first = FrameAt(driver, Target);
  ASSERT_TRUE(PlayFastForward(driver, PlayedTo));

  RewindShow();
  driver.ShowRewound();
  const std::vector<D3DCOLOR> again = FrameAt(driver, Target);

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
