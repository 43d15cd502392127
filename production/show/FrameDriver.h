// FrameDriver: the one place that advances the show by a frame. Each Step
// first takes the waiting window messages through the engine's own handling
// (Escape, the close box, close signals), then renders at most one frame at
// the demo time its policy gives:
//   WallClock    the engine's own clock: the live show with its music;
//   Grid         frame k at k * 1000 / fps exactly, computed from the index
//                so rounding never accumulates: capture, benchmark, the
//                program list;
//   FastForward  the grid up to a target, every procedure run but the
//                device discarding the draws (every state, matrix, light
//                and resource kept), so each object reaches exactly the
//                state it has when the show is played through. The frames
//                of the last FastForwardWarmUpMs are drawn, so pictures
//                built over frames (echo copies, blur catching up) are warm
//                at the target; a scene that feeds its picture back (its
//                timeline row says so) keeps its history draws
//                (THistoryDraws) from its start, since the 8-bit feedback
//                holds faint light far longer than the warm-up. Once the
//                target is reached the driver goes on on the grid.
//   Held         messages only, no frame: a paused show.
// A Step never waits and never plays more than one frame, so any loop can
// drive it: a front end's own, or a browser's animation callback.
#pragma once

#include <cstdint>
#include <string>

inline constexpr uint32_t FastForwardWarmUpMs = 2000;
// The first demo time a fast-forward to Target draws whole frames of.
uint32_t FirstDrawnTime(uint32_t Target);
// The first demo time a fast-forward to Target makes history draws at:
// Target itself unless Target lies in a scene that feeds its picture back.
uint32_t FirstHistoryTime(uint32_t Target);

// Frame Index of a grid of Fps frames a second plays at Index * 1000 / Fps.
constexpr uint32_t GridTime(uint64_t Index, uint32_t Fps) { return static_cast<uint32_t>(Index * 1000 / Fps); }
// The first frame of the grid after demo time Time.
constexpr uint64_t GridIndexAfter(uint32_t Time, uint32_t Fps) { return ((uint64_t{Time} + 1) * Fps + 999) / 1000; }

// What the last fast-forward cost: frames played unseen, frames of which
// only the history draws were made, and frames drawn for the warm-up, with
// the wall-clock time of each part.
struct TFastForwardFigures {
  uint32_t Target = 0;
  uint64_t UnseenFrames = 0, HistoryFrames = 0, DrawnFrames = 0;
  double UnseenMs = 0, HistoryMs = 0, DrawnMs = 0;
  double TotalMs() const { return UnseenMs + HistoryMs + DrawnMs; }
};

// One line for logs and reports: "fast-forward to 150000 ms: 2.41 s (8880
// frames unseen in 1.20 s, 120 drawn in 1.21 s)", with "N with their
// history in T s" between the two where history draws were made.
std::string DescribeFastForward(const TFastForwardFigures& Figures);

enum class TTimePolicy { WallClock, Grid, FastForward, Held };

class TFrameDriver {
 public:
  // Drives the global Engine on a grid of Fps frames a second, starting
  // with grid frame 0 (the show as loading or a rewind leaves it), Held
  // until a policy is chosen. Only choosing a policy touches the engine's
  // clock: until then it keeps the one it has.
  explicit TFrameDriver(uint32_t Fps);

  // The engine's clock from now on; the next frame counts from this moment.
  void FollowWallClock();
  // The grid from the first grid frame after the engine's time (frame 0 on
  // a show that has not played a frame yet).
  void FollowGrid();
  // The grid up to Target, unseen but for the warm-up; then the grid goes
  // on with the first frame at or after Target. Nothing to play (Target
  // not after the next grid frame) goes straight on on the grid.
  void FastForwardTo(uint32_t Target);
  // No frames until another policy is chosen.
  void Hold();
  // The show was rewound to 0 in place (RewindShow): its next grid frame is
  // frame 0 again.
  void ShowRewound();

  // Messages, then one frame by the policy. False once the quit message has
  // been taken (the show closed itself, or was closed): nothing rendered.
  bool Step();
  // Messages, then one frame at demo time Time exactly (not before the
  // engine's time), off the grid; the grid goes on after it. False as Step.
  bool StepAt(uint32_t Time);

  TTimePolicy Policy() const { return Current; }
  // A frame was played since loading or the last rewind.
  bool Played() const { return !Fresh; }
  bool FastForwarding() const { return Current == TTimePolicy::FastForward; }
  const TFastForwardFigures& LastFastForward() const { return Figures; }

  uint32_t DemoTimeOf(uint64_t Index) const { return GridTime(Index, Fps); }
  uint32_t NextFrameTime() const { return DemoTimeOf(NextIndex); }
  // The grid frame rendered last.
  uint64_t FrameIndex() const { return NextIndex - 1; }

 private:
  void RenderGridFrame();
  void RenderFastForwardFrame();

  uint32_t Fps;
  uint64_t NextIndex = 0;
  bool Fresh = true;  // no frame played since loading or a rewind
  TTimePolicy Current = TTimePolicy::Held;
  uint32_t FirstDrawn = 0, FirstHistory = 0;
  TFastForwardFigures Figures;
};

// Steps Driver through a fast-forward to Target: for front ends that may
// wait for it. False when the show closed on the way.
bool PlayFastForward(TFrameDriver& Driver, uint32_t Target);
