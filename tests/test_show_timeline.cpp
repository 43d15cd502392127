// test_show_timeline.cpp: the eight scene pairs on the timeline: opening
// values, start times, step rules, hand-over frames (which show the picture
// before them again) and the end of the show.
#include <map>
#include <vector>

#include "sPart2.h"
#include "sSequencer.h"
#include "show_fixture.h"

namespace {
// What the timeline fixes for each scene; the camera and levels it opens
// with are the scenes' own and move from their first frame on.
struct TSceneEnd {
  int32_t Scene;
  uint8_t PostEffect;  // at the end of the opening frame
  uint32_t LastStep;   // the step the scene is on when it hands over
};

constexpr TSceneEnd SceneEnds[] = {{1, 1, 13}, {2, 1, 1}, {3, 3, 3}, {4, 1, 4},
                                   {5, 1, 1},  {6, 1, 1}, {7, 1, 8}, {8, 1, 7}};
}  // namespace

class TimelineTest : public ShowTest {};

TEST_F(TimelineTest, FirstFrameOpensSceneOneBeforeItDraws) {
  MakeShow();
  // The render procedure only draws for the scene that has opened, so a
  // counted frame proves the update ran first.
  FrameAfter(7);
  EXPECT_EQ(CurrentScene, 1);
  EXPECT_EQ(SceneStep, 1u);
  EXPECT_EQ(SceneStartTime, 7u);
  EXPECT_EQ(StepStartTime, 7u);
  EXPECT_EQ(FrameCounter, 1u);
}

TEST_F(TimelineTest, WholeShowFollowsTheTimeline) {
  MakeShow();
  Device->SetLogging(false);
  // 25 frames a second still lands a frame in scene 3's 19-ms last step.
  constexpr uint32_t Step = 40;
  std::vector<int32_t> opened;
  std::vector<uint32_t> handOverTimes, repeatedPictureTimes;
  std::map<int32_t, uint32_t> lastStep;
  uint32_t lastFrameTime = 0;
  bool first = true;
  while (Engine->PumpMessages()) {
    const int32_t sceneBefore = CurrentScene;
    const uint32_t countedBefore = FrameCounter;
    const uint32_t stepBefore = SceneStep;
    const UINT repeatsBefore = Device->RepeatedPresentCount();
    FrameAfter(first ? 0 : Step);
    if (Device->RepeatedPresentCount() != repeatsBefore) repeatedPictureTimes.push_back(Engine->Time);
    lastFrameTime = Engine->Time;
    if (first || CurrentScene != sceneBefore) {
      first = false;
      opened.push_back(CurrentScene);
      SCOPED_TRACE(testing::Message() << "scene " << CurrentScene);
      EXPECT_EQ(SceneStartTime, CurrentScene == 1 ? 0u : TimelineRow(CurrentScene).Start);
      EXPECT_EQ(PostEffect, SceneEnds[CurrentScene - 1].PostEffect);
    }
    if (FrameCounter == countedBefore) {
      // The frame in which the scene hands over shows no scene at all.
      handOverTimes.push_back(Engine->Time);
      EXPECT_EQ(SceneStep, 0u);
      lastStep[CurrentScene] = stepBefore;
    }
    if (CurrentScene == 8) lastStep[8] = SceneStep;
  }
  EXPECT_EQ(opened, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  ASSERT_EQ(handOverTimes.size(), 7u);
  // Those frames, and only those, show the picture before them again.
  EXPECT_EQ(repeatedPictureTimes, handOverTimes);
  for (int32_t scene = 1; scene <= 7; ++scene) {
    const TTimelineRow& timing = TimelineRow(scene);
    const uint32_t elapsed = handOverTimes[scene - 1] - timing.Start;
    EXPECT_GE(elapsed, timing.Length) << "scene " << scene;
    EXPECT_LT(elapsed, timing.Length + Step) << "scene " << scene;
  }
  for (const TSceneEnd& end : SceneEnds) EXPECT_EQ(lastStep[end.Scene], end.LastStep) << "scene " << end.Scene;
  // The show closes itself with the first frame at or past 160645 ms.
  EXPECT_GE(lastFrameTime, 160645u);
  EXPECT_LT(lastFrameTime, 160645u + Step);
}

TEST_F(TimelineTest, LateFrameAdvancesOneTableStepFromItsOwnTime) {
  MakeShow();
  FrameAfter(0);
  FrameAt(735 + 2000);
  EXPECT_EQ(SceneStep, 2u);
  EXPECT_EQ(StepStartTime, 2735u);
  // Step 2 ends at 1700, long past: the next frame takes step 3, no more.
  FrameAfter(1);
  EXPECT_EQ(SceneStep, 3u);
}

TEST_F(TimelineTest, LateFramesKeepPeriodStepsOnTheGrid) {
  MakeShow();
  // Scene 4 opens late, more than two periods after its nominal start.
  Engine->SetScene(Scene4Update, Scene4Render);
  Engine->Time = 68570 + 2 * StepPeriod + 100 - 1;
  FrameAfter(1);
  EXPECT_EQ(SceneStartTime, 68570u);
  EXPECT_EQ(SceneStep, 2u);
  EXPECT_EQ(StepStartTime, 68570u + StepPeriod);
  FrameAfter(1);
  EXPECT_EQ(SceneStep, 3u);
  EXPECT_EQ(StepStartTime, 68570u + 2 * StepPeriod);
  FrameAfter(1);
  EXPECT_EQ(SceneStep, 3u);
}

TEST_F(TimelineTest, SceneEightClosesTheShowAtElapsed23500) {
  MakeShow();
  Engine->SetScene(Scene8Update, Scene8Render);
  Engine->Time = 137145 + 23499;
  FrameAfter(0);
  EXPECT_EQ(CurrentScene, 8);
  EXPECT_TRUE(Engine->PumpMessages());
  FrameAfter(1);
  EXPECT_FALSE(Engine->PumpMessages());
  EXPECT_NE(SceneStep, 0u);  // the scene keeps its step while the window closes
}
