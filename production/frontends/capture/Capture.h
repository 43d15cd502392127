// Capture: the show rendered offscreen at a fixed frame rate into PNG files
// and a WAV of the music, or into a video file through ffmpeg.
#pragma once

#include "ShowOptions.h"

// The process exit code: 0 when every requested frame was written; 1 when
// writing failed; 2 when no frame answers the requested times; 128 plus the
// signal's number (130, 143) when SIGINT or SIGTERM ended the capture at
// the frame it reached, every file written whole.
int RunCapture(const TShowOptions& Options);
