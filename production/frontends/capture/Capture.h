// Capture: the show rendered offscreen at a fixed frame rate into PNG files
// and a WAV of the music, or into a video file through ffmpeg.
#pragma once

#include "ShowOptions.h"

// The process exit code: 0 when every requested frame was written.
int RunCapture(const TShowOptions& Options);
