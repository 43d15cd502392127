// test_capture_grid.cpp: which requests a capture refuses before loading:
// a time after the show's last frame, a range that holds no frame of its
// grid (named with the frames nearest to it), and not one more.
#include <gtest/gtest.h>

#include <optional>

#include "CaptureGrid.h"

namespace {
TShowOptions Request(uint32_t Fps, std::vector<uint32_t> At, uint32_t From = 0, std::optional<uint32_t> To = {}) {
  TShowOptions options;
  options.Mode = TShowMode::Capture;
  options.Fps = Fps;
  options.At = std::move(At);
  options.From = From;
  options.To = To;
  return options;
}

TEST(CaptureGrid, RefusesExactlyTheRequestsNoFrameAnswers) {
  struct TCase {
    const char* What;
    TShowOptions Options;
    const char* Error;  // a part of the message; empty when accepted
  };
  // The show closes at 160645 ms: its last frame is at 160650 ms at 60 fps
  // and at 160700 ms at 10 fps.
  const TCase cases[] = {
      {"the last frame at 60 fps", Request(60, {0, 160650}), ""},
      {"just after it", Request(60, {160651}), "--at 160651 has no frame: the show's last frame at 60 fps is at 160650"},
      {"the last frame at 10 fps", Request(10, {160700}), ""},
      {"a range from the last frame", Request(60, {}, 160650), ""},
      {"a range after it", Request(60, {}, 160651), "--from 160651 has no frame"},
      {"a millisecond on the grid", Request(60, {}, 77766, 77767), ""},
      {"a millisecond between frames", Request(60, {}, 77777, 77778),
       "no frame of the 60-fps grid falls in 77777 to 77778 ms (--to is not included; the nearest frames are at "
       "77766 ms and 77783 ms)"},
      {"up to a frame, not including it", Request(10, {}, 64001, 64100), "nearest frames are at 64000 ms and 64100 ms"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string error = CheckCaptureTimes(c.Options);
    if (*c.Error == 0)
      EXPECT_EQ(error, "");
    else
      EXPECT_NE(error.find(c.Error), std::string::npos) << error;
  }
}
}  // namespace
