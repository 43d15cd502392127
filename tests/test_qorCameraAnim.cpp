// Tests of TqorCameraAnim: linear segments, snapping at keys, the turning
// direction of angles, single-key paths and writing the camera.
#include <gtest/gtest.h>

#include "geometry_fixture.h"
#include "qorCameraAnim.h"

namespace {

constexpr float Degrees = D3DX_PI / 180;

class CameraPath : public RecordingGeometryTest {
 protected:
  // Appends a key and returns it for further changes. The reference survives later AddKey calls
  // because each camera is allocated on its own. Duration is the time taken to arrive at this key
  // from the one before.
  TqorCamera& AddKey(TqorCameraAnim& path, float x, uint32_t duration) {
    path.Keys.push_back(std::make_unique<TqorCamera>());
    TqorCamera& key = *path.Keys.back();
    key.PosX = x;
    key.Duration = duration;
    return key;
  }

  // Sets the device wrapper's clock and runs one Update.
  void UpdateAt(TqorCameraAnim& path, uint32_t time, bool apply = true) {
    D3D->Time = time;
    path.Update(apply);
  }
};

TEST_F(CameraPath, MovesLinearlyAndSnapsToTheKeyWhenTheSegmentEnds) {
  TqorCameraAnim path(D3D.get());
  AddKey(path, 0, 0).TargetZ = 4;
  AddKey(path, 10, 1000).TargetZ = 8;
  // A position that no key holds, so a write to the camera by the first Update would show.
  D3D->CameraPos = {-7, -7, -7};
  const uint32_t start = 70000;
  UpdateAt(path, start);
  EXPECT_EQ(path.State, 1);
  EXPECT_EQ(D3D->CameraPos.x, -7.0f);  // the first call only starts the path
  const struct {
    uint32_t After;
    float X, TargetZ;
  } frames[] = {{250, 2.5f, 5}, {500, 5, 6}, {999, 9.99f, 7.996f}, {1016, 10, 8}, {2000, 10, 8}};
  for (const auto& f : frames) {
    SCOPED_TRACE(f.After);
    UpdateAt(path, start + f.After);
    EXPECT_NEAR(D3D->CameraPos.x, f.X, 1e-4f);
    EXPECT_NEAR(D3D->CameraTarget.z, f.TargetZ, 1e-4f);
  }
  EXPECT_EQ(path.State, 2);
  EXPECT_EQ(path.Next, nullptr);
}

TEST_F(CameraPath, AnglesTurnTheWayTheWrapFlagSays) {
  const struct {
    float From, To;
    bool Down;
    float Turn;  // signed degrees over the segment
  } cases[] = {{90, 0, true, -90}, {90, 0, false, 270}, {350, 10, false, 20}, {350, 10, true, -340}, {30, 30, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.From << " -> " << c.To << (c.Down ? " down" : " up"));
    TqorCameraAnim path(D3D.get());
    AddKey(path, 0, 0).Yaw = c.From * Degrees;
    TqorCamera& end = AddKey(path, 0, 1000);
    end.Yaw = c.To * Degrees;
    // The flag is read from the key at the end of the segment.
    end.WrapYaw = c.Down;
    UpdateAt(path, 0);
    UpdateAt(path, 500);
    // Angles are not wrapped on the way: 350 to 10 upwards stands at 360 halfway, not at 0.
    EXPECT_NEAR(D3D->CameraYaw, (c.From + c.Turn / 2) * Degrees, 1e-4f);
    UpdateAt(path, 1000);
    EXPECT_EQ(D3D->CameraYaw, c.To * Degrees);  // snapped to the key's own value
  }
}

TEST_F(CameraPath, PathsRunKeyByKeyAndLateFramesDelayTheRest) {
  TqorCameraAnim path(D3D.get());
  AddKey(path, 0, 0);
  AddKey(path, 1, 100);
  AddKey(path, 3, 0);  // a zero duration passes in the next frame
  AddKey(path, 5, 200);
  UpdateAt(path, 0);
  UpdateAt(path, 150);  // late: snaps to key 2, segment 2 starts at 150
  EXPECT_EQ(D3D->CameraPos.x, 1.0f);
  // KeyIndex counts from 0, so 1 is the key just reached.
  EXPECT_EQ(path.KeyIndex, 1);
  UpdateAt(path, 151);
  EXPECT_EQ(D3D->CameraPos.x, 3.0f);
  // The last segment started at 151, when the zero-length one was passed, so 100 of its 200 ms are
  // over: 3 + 2 * 0.5 = 4. The path ends at 351 instead of the 300 its durations add up to.
  UpdateAt(path, 251);
  EXPECT_NEAR(D3D->CameraPos.x, 4.0f, 1e-5f);
  UpdateAt(path, 351);
  EXPECT_EQ(D3D->CameraPos.x, 5.0f);
  EXPECT_EQ(path.State, 2);
}

TEST_F(CameraPath, SingleKeyHoldsAndUpdateFalseLeavesTheCameraAlone) {
  TqorCameraAnim single(D3D.get());
  AddKey(single, 4, 0).Roll = 0.5f;
  UpdateAt(single, 100);
  // With no segment to run, the first Update already finishes the path.
  EXPECT_EQ(single.State, 2);
  UpdateAt(single, 5000);
  EXPECT_EQ(single.Values[CameraChannel::PosX], 4.0f);
  EXPECT_EQ(single.Values[CameraChannel::Roll], 0.5f);

  TqorCameraAnim quiet(D3D.get());
  AddKey(quiet, 0, 0);
  AddKey(quiet, 10, 1000);
  D3D->CameraPos = {-1, -1, -1};
  UpdateAt(quiet, 0, false);
  UpdateAt(quiet, 400, false);
  // Update(false) still computes Values, here 10 * 400 / 1000 = 4, and only skips the camera until
  // ApplyToCamera writes them.
  EXPECT_NEAR(quiet.Values[CameraChannel::PosX], 4.0f, 1e-5f);
  EXPECT_EQ(D3D->CameraPos.x, -1.0f);
  quiet.ApplyToCamera();
  EXPECT_NEAR(D3D->CameraPos.x, 4.0f, 1e-5f);

  quiet.Clear();
  // Updating an emptied path leaves it idle in state 0.
  UpdateAt(quiet, 500);
  EXPECT_EQ(quiet.State, 0);
  EXPECT_TRUE(quiet.Keys.empty());
}

}  // namespace
