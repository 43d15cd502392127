// test_show_frame_driver.cpp: the one frame driver and its time policies on
// the show's engine (recording backend): frames on the grid at their exact
// times, one frame off it, a fast-forward that discards all but its warm-up,
// and a held show that closes.
#include <vector>

#include "FrameDriver.h"
#include "show_fixture.h"

namespace {
class FrameDriverTest : public ShowTest {
 protected:
  void SetUp() override {
    ShowTest::SetUp();
    MakeShow();
  }
};

TEST_F(FrameDriverTest, GridFramesPlayAtTheirExactTimesAndGoOnAfterAFrameOffTheGrid) {
  TFrameDriver driver(30);
  driver.FollowGrid();
  std::vector<uint32_t> times;
  for (int frame = 0; frame < 4; ++frame) {
    ASSERT_TRUE(driver.Step());
    times.push_back(Engine->Time);
  }
  ASSERT_TRUE(driver.StepAt(150));
  times.push_back(Engine->Time);
  ASSERT_TRUE(driver.Step());
  times.push_back(Engine->Time);
  EXPECT_EQ(times, (std::vector<uint32_t>{0, 33, 66, 100, 150, 166}));
  EXPECT_EQ(Engine->FrameTime, 16);
  EXPECT_EQ(Device->PresentCount(), 6u);
}

TEST_F(FrameDriverTest, FastForwardShowsOnlyItsWarmUpThenGoesOnOnTheGrid) {
  TFrameDriver driver(30);
  driver.FollowGrid();
  ASSERT_TRUE(PlayFastForward(driver, 3000));
  const TFastForwardFigures& figures = driver.LastFastForward();
  EXPECT_EQ(figures.UnseenFrames, 30u);  // 0 .. 966 ms
  EXPECT_EQ(figures.DrawnFrames, 60u);   // the last 2 s: 1000 .. 2966 ms
  EXPECT_EQ(figures.HistoryFrames, 0u);
  EXPECT_EQ(Device->PresentCount(), 60u);
  EXPECT_EQ(driver.Policy(), TTimePolicy::Grid);
  EXPECT_EQ(Device->GetDrawMode(), DrawMode::Drawn);
  EXPECT_EQ(driver.NextFrameTime(), 3000u);
  ASSERT_TRUE(driver.Step());
  EXPECT_EQ(Engine->Time, 3000u);
}

TEST_F(FrameDriverTest, AHeldShowTakesMessagesButPlaysNoFrameUntilItCloses) {
  TFrameDriver driver(30);
  driver.FollowGrid();
  ASSERT_TRUE(driver.Step());
  driver.Hold();
  Clock->Step(1000);
  for (int pass = 0; pass < 3; ++pass) ASSERT_TRUE(driver.Step());
  EXPECT_EQ(Device->PresentCount(), 1u);
  EXPECT_TRUE(driver.Played());
  Engine->Close();
  EXPECT_FALSE(driver.Step());
  EXPECT_TRUE(Engine->Quit);
}
}  // namespace
