// gl_fragment_counter.cpp: a samples-passed query per frame, read a frame late.
#include "gl_fragment_counter.h"

namespace {
#ifdef FERROLITH_GL_ES
constexpr bool CanCount = false;
void BeginCount(GLuint) {}
void EndCount() {}
uint64_t CountOf(GLuint) { return 0; }
#else
constexpr bool CanCount = true;
void BeginCount(GLuint query) { glBeginQuery(GL_SAMPLES_PASSED, query); }
void EndCount() { glEndQuery(GL_SAMPLES_PASSED); }
uint64_t CountOf(GLuint query) {
  GLuint64 samples = 0;
  glGetQueryObjectui64v(query, GL_QUERY_RESULT, &samples);
  return samples;
}
#endif
}  // namespace

GlFragmentCounter::~GlFragmentCounter() {
  if (running_) {
    EndCount();
    spare_.push_back(running_);
  }
  for (GLuint query : ended_)
    if (query) spare_.push_back(query);
  if (!spare_.empty()) glDeleteQueries(static_cast<GLsizei>(spare_.size()), spare_.data());
}

void GlFragmentCounter::SetOn(bool on) {
  if (!on && on_) {
    EndFrame();
    Read(0);
  }
  on_ = on && CanCount;
}

void GlFragmentCounter::BeforeDraw() {
  if (!on_ || running_) return;
  if (spare_.empty()) {
    spare_.push_back(0);
    glGenQueries(1, &spare_.back());
  }
  running_ = spare_.back();
  spare_.pop_back();
  BeginCount(running_);
}

void GlFragmentCounter::EndFrame() {
  if (!on_) return;
  if (running_) EndCount();
  ended_.push_back(running_);
  running_ = 0;
}

void GlFragmentCounter::Read(size_t keep) {
  for (; ended_.size() > keep; ended_.pop_front()) {
    const GLuint query = ended_.front();
    if (!query) continue;
    counted_ += CountOf(query);
    spare_.push_back(query);
  }
}

uint64_t GlFragmentCounter::Take() {
  const uint64_t counted = counted_;
  counted_ = 0;
  return counted;
}
