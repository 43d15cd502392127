// gl_stream_buffer.h: the buffer DrawPrimitiveUP copies its vertices into.
// Vertices are appended; when the end is reached the buffer is orphaned and
// filling starts again at 0, so no draw waits for an earlier one.
#pragma once

#include <memory>

#include "gl_api.h"

#include "d3d9_types.h"
#include "gl_context.h"

class GlStreamBuffer {
 public:
  explicit GlStreamBuffer(std::shared_ptr<GlContext> context);
  ~GlStreamBuffer();
  GlStreamBuffer(const GlStreamBuffer&) = delete;
  GlStreamBuffer& operator=(const GlStreamBuffer&) = delete;

  // Copies `count` vertices of `stride` bytes and returns the index of the
  // first one, counted in vertices of that stride from the buffer's start.
  GLint Append(const void* vertices, UINT count, UINT stride);
  GLuint Name() const { return name_; }

 private:
  std::shared_ptr<GlContext> context_;
  GLuint name_ = 0;
  size_t capacity_;
  size_t used_ = 0;
};
