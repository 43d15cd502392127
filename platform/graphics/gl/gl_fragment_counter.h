// gl_fragment_counter.h: the fragments the device's draws write, for the
// fill figure. A frame counts with one GL_SAMPLES_PASSED query, from its
// first draw to its Present. A query counts across framebuffer changes, so
// it covers every target the frame draws into; clears and blits write no
// samples. With single-sampled targets a sample is a pixel written:
// fragments the alpha, stencil or depth test rejects are not in the count,
// although the shader ran for them.
//
// A frame's count is read at the Present after its own, once presenting has
// waited for that frame anyway (the swap lets one frame be queued, no more),
// so counting never makes the CPU wait for the GPU and the frame times stay
// what they are without it. Turning counting off reads what is still out.
//
// Samples passed rather than fragment-shader invocations: llvmpipe offers
// those too (ARB_pipeline_statistics_query), but counts a whole 4 x 4 block
// for every block a primitive touches, fragments the depth test rejects
// included, so the figure would be of its tiling and not of the picture.
// WebGL 2 queries only tell whether any sample passed: there nothing is
// counted.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "gl_api.h"

#include "gl_context.h"

class GlFragmentCounter {
 public:
  explicit GlFragmentCounter(std::shared_ptr<GlContext> context) : context_(std::move(context)) {}
  ~GlFragmentCounter();
  GlFragmentCounter(const GlFragmentCounter&) = delete;
  GlFragmentCounter& operator=(const GlFragmentCounter&) = delete;

  // Off: every count still out is read, waiting for the GPU where need be.
  void SetOn(bool on);
  // Before every draw: a frame's count starts with its first draw.
  void BeforeDraw();
  // At Present, before presenting: the frame's count ends.
  void EndFrame();
  // At Present, after presenting: the counts of the frames before the one
  // just presented are read.
  void ReadFramesBefore() { Read(1); }
  // What was read since the last Take.
  uint64_t Take();

 private:
  // Reads ended counts, oldest first, until `keep` are left.
  void Read(size_t keep);

  std::shared_ptr<GlContext> context_;
  bool on_ = false;
  GLuint running_ = 0;
  std::deque<GLuint> ended_;  // a query per frame presented while counting; 0: it drew nothing
  std::vector<GLuint> spare_;
  uint64_t counted_ = 0;
};
