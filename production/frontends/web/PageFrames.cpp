// PageFrames.cpp: the music heard, or the page's clock, as each frame's time.
#include "PageFrames.h"

#include "Demo.h"
#include "qorEngine.h"

// Picks each frame's time from the music heard. When HeardMs yields nothing, Step leaves the frame
// to the wall clock. FollowingMusic remembers that choice between calls, so the music is
// repositioned only on the switch to following it.
std::optional<double> TPageFrames::HeardMs() {
  if (!MusicPlayer || !MusicPlayer->Ok || MusicChannel == 0) return std::nullopt;
  const std::optional<double> seconds = MusicPlayer->HeardSeconds(MusicChannel);
  if (!seconds) return std::nullopt;
  return *seconds * 1000.0;
}

void TPageFrames::PlaceMusicAtPicture() {
  const double seconds = Engine->Time / 1000.0 + MusicPlayer->OutputLatencySeconds();
  MusicPlayer->SetPosition(MusicChannel, MusicPlayer->Seconds2Bytes(MusicChannel, seconds));
}

bool TPageFrames::Step() {
  std::optional<double> heard = HeardMs();
  if (!heard) {
    if (FollowingMusic || Driver.Policy() != TTimePolicy::WallClock) Driver.FollowWallClock();
    FollowingMusic = false;
    return Driver.Step();
  }
  if (!FollowingMusic && *heard < Engine->Time) {
    PlaceMusicAtPicture();
    heard = HeardMs();
  }
  FollowingMusic = true;
  const double picture = Engine->Time;
  // The later time wins: a heard time of -20 ms with the picture at 0 gives 0, not a negative
  // value cast to unsigned.
  return Driver.StepAt(static_cast<uint32_t>(heard && *heard > picture ? *heard : picture));
}
