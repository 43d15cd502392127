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
// Where the GL offers it (ARB_pipeline_statistics_query), a second query
// counts the fragments shaded: those the fragment program ran for, whether
// or not they were written. It is the measure of the rasteriser's work, not
// of the picture: llvmpipe counts a whole 4 x 4 block for every block a
// primitive touches, fragments the depth test rejects included, and a
// fragment the alpha test discards is shaded but not written. WebGL 2
// queries only tell whether any sample passed: there nothing is counted.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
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
  // The fragments written, and those shaded, read since the last take.
  uint64_t TakeWritten() { return std::exchange(written_, 0); }
  uint64_t TakeShaded() { return std::exchange(shaded_, 0); }

 private:
  // A frame's queries, kept together since a query object counts one kind
  // for good; 0 for none (the frame drew nothing, or the GL cannot count
  // what is shaded).
  struct FrameQueries {
    GLuint Written = 0, Shaded = 0;
  };
  // Reads ended counts, oldest first, until `keep` are left.
  void Read(size_t keep);
  FrameQueries SpareQueries();

  std::shared_ptr<GlContext> context_;
  bool on_ = false;
  bool countsShaded_ = false;  // known once counting is first switched on
  FrameQueries running_;
  std::deque<FrameQueries> ended_;  // one per frame presented while counting
  std::vector<FrameQueries> spare_;
  uint64_t written_ = 0, shaded_ = 0;
};
