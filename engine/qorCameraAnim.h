// qorCameraAnim: TqorCameraAnim, a camera path through key poses. Between
// keys position, target and the three view angles move linearly with the
// device wrapper's Time; the path plays once and holds its last key.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qorClasses.h"

class TqorD3D;

// One key pose and the time to reach it from the previous key.
struct TqorCamera {
  std::string Name;  // for whoever builds the path; the animation ignores it
  float PosX = 0, PosY = 0, PosZ = 0;
  float Pitch = 0, Yaw = 0, Roll = 0;
  float TargetX = 0, TargetY = 0, TargetZ = 0;
  uint32_t Duration = 0;  // ms from the previous key; 0 counts as 1; unused on the first key
  // Which way each angle turns on the way to this key: set turns down
  // (through 0), clear turns up (through 2 pi).
  bool WrapPitch = false, WrapYaw = false, WrapRoll = false;
};

// The nine animated values, in this order.
namespace CameraChannel {
enum : uint8_t { PosX, PosY, PosZ, TargetX, TargetY, TargetZ, Pitch, Yaw, Roll, Count };
}
using CameraValues = std::array<float, CameraChannel::Count>;

class TqorCameraAnim : public TqorObject {
 public:
  explicit TqorCameraAnim(TqorD3D* d3d);
  ~TqorCameraAnim() override;

  // Disposes every key and empties the path; the next Update resets State.
  void Clear();
  // Once per frame: the first call starts the path (the camera is not
  // written then), later calls advance it and, with apply, write the
  // current values into the camera.
  void Update(bool apply);
  // Copies the current values into the wrapper's camera fields; the view
  // matrix is built later by ApplyCamera.
  void ApplyToCamera();

  // The values of a key in channel order.
  static CameraValues KeyValues(const TqorCamera& key);

  TqorD3D* D3D;
  TqorCamera* Current = nullptr;
  TqorCamera* Next = nullptr;  // null after the last key
  CameraValues Rates{};        // change per ms in the current segment
  uint32_t SegmentStart = 0;
  uint32_t LastTime = 0;
  uint8_t State = 0;  // 0 not started, 1 running, 2 finished
  std::vector<std::unique_ptr<TqorCamera>> Keys;
  int32_t KeyIndex = 0;
  CameraValues Values{};  // where the camera is now

 private:
  void StartPlayback();
  void AdvancePlayback();
  void BeginSegment();
  void LoadCurrentKey();
};
