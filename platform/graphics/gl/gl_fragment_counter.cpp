// gl_fragment_counter.cpp: a samples-passed query per frame (and one of the
// fragments shaded where the GL has it), read a frame late.
#include "gl_fragment_counter.h"

namespace {
#ifdef FERROLITH_GL_ES
// With CanCount false, SetOn can never switch counting on, so no query is made and these stubs
// only let the shared code compile.
constexpr bool CanCount = false;
bool CanCountShaded() { return false; }
void BeginCount(GLenum, GLuint) {}
void EndCount(GLenum) {}
uint64_t CountOf(GLuint) { return 0; }
constexpr GLenum SamplesWritten = 0, FragmentsShaded = 0;
#else
constexpr bool CanCount = true;
bool CanCountShaded() { return epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query"); }
void BeginCount(GLenum target, GLuint query) { glBeginQuery(target, query); }
void EndCount(GLenum target) { glEndQuery(target); }
uint64_t CountOf(GLuint query) {
  GLuint64 samples = 0;
  // Asking for GL_QUERY_RESULT waits until the GPU has finished the query, which is why Read is
  // normally kept a frame behind.
  glGetQueryObjectui64v(query, GL_QUERY_RESULT, &samples);
  return samples;
}
constexpr GLenum SamplesWritten = GL_SAMPLES_PASSED, FragmentsShaded = GL_FRAGMENT_SHADER_INVOCATIONS_ARB;
#endif
}  // namespace

GlFragmentCounter::~GlFragmentCounter() {
  // Ends a running query and moves it to ended_, so the deletion below covers it too.
  EndFrame();
  spare_.insert(spare_.end(), ended_.begin(), ended_.end());
  for (const FrameQueries& frame : spare_)
    for (GLuint query : {frame.Written, frame.Shaded})
      if (query) glDeleteQueries(1, &query);
}

void GlFragmentCounter::SetOn(bool on) {
  if (!on && on_) {
    // Must run while on_ is still true, or EndFrame would drop the running queries instead of
    // queuing them for Read.
    EndFrame();
    Read(0);
  }
  // Support is looked up only while no queries are pooled or waiting, so reused sets match
  // countsShaded_.
  if (on && CanCount && !on_ && spare_.empty() && ended_.empty()) countsShaded_ = CanCountShaded();
  on_ = on && CanCount;
}

GlFragmentCounter::FrameQueries GlFragmentCounter::SpareQueries() {
  if (spare_.empty()) {
    FrameQueries made;
    glGenQueries(1, &made.Written);
    if (countsShaded_) glGenQueries(1, &made.Shaded);
    return made;
  }
  const FrameQueries queries = spare_.back();
  spare_.pop_back();
  return queries;
}

void GlFragmentCounter::BeforeDraw() {
  // A nonzero Written means this frame's count has already begun; GL allows one active query per
  // target.
  if (!on_ || running_.Written) return;
  running_ = SpareQueries();
  BeginCount(SamplesWritten, running_.Written);
  if (running_.Shaded) BeginCount(FragmentsShaded, running_.Shaded);
}

void GlFragmentCounter::EndFrame() {
  if (running_.Written) EndCount(SamplesWritten);
  if (running_.Shaded) EndCount(FragmentsShaded);
  // A frame without draws queues an empty entry, so that Read's keep counts frames and not
  // queries.
  if (on_) ended_.push_back(running_);
  running_ = {};
}

void GlFragmentCounter::Read(size_t keep) {
  // With three frames queued and keep 1, the two oldest are read. The pop sits in the loop header
  // so that the continue for an empty frame still removes it.
  for (; ended_.size() > keep; ended_.pop_front()) {
    const FrameQueries& frame = ended_.front();
    if (!frame.Written) continue;
    written_ += CountOf(frame.Written);
    if (frame.Shaded) shaded_ += CountOf(frame.Shaded);
    spare_.push_back(frame);
  }
}
