// PageFrames: the live page's frame for each animation callback, kept with
// the music as it is heard. While the music plays on a running context the
// frame shows the demo time heard at that moment (never earlier than the
// frame before), so a hidden tab or a slow callback catches up at the next
// frame. Where nothing is heard (no context, one the browser holds back or
// suspends, no music) the page's clock carries the show on; when the sound
// comes (back) behind the picture, the music is placed at the picture's
// time and the two go on together.
#pragma once

#include <optional>

#include "FrameDriver.h"

class TPageFrames {
 public:
  explicit TPageFrames(TFrameDriver& Driver_) : Driver(Driver_) {}

  // One frame as TFrameDriver::Step; false once the show has closed.
  bool Step();

 private:
  // Demo time of the music heard now, in ms (negative before its first
  // sound); none where nothing is heard.
  static std::optional<double> HeardMs();
  // The music behind the picture starts again at the picture's time,
  // ahead by what the output takes to reach the ear.
  static void PlaceMusicAtPicture();

  TFrameDriver& Driver;
  bool FollowingMusic = false;
};
