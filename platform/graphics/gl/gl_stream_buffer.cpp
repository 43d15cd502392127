// gl_stream_buffer.cpp: append-and-orphan streaming of user vertices.
#include "gl_stream_buffer.h"

#include <algorithm>

namespace {

constexpr size_t InitialCapacity = size_t{1} << 20;

}  // namespace

GlStreamBuffer::GlStreamBuffer(std::shared_ptr<GlContext> context)
    : context_(std::move(context)), capacity_(InitialCapacity) {
  glGenBuffers(1, &name_);
  context_->Cache().BindBuffer(GL_COPY_WRITE_BUFFER, name_);
  glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
}

GlStreamBuffer::~GlStreamBuffer() { context_->Cache().DeleteBuffer(name_); }

GLint GlStreamBuffer::Append(const void* vertices, UINT count, UINT stride) {
  const size_t bytes = size_t{count} * stride;
  // Start on a whole vertex so the draw can address it by index with the
  // attribute pointers left at offset 0.
  size_t start = (used_ + stride - 1) / stride * stride;
  context_->Cache().BindBuffer(GL_COPY_WRITE_BUFFER, name_);
  if (start + bytes > capacity_) {
    capacity_ = std::max(capacity_, bytes);
    glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    start = 0;
  }
  glBufferSubData(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(start), static_cast<GLsizeiptr>(bytes), vertices);
  used_ = start + bytes;
  return static_cast<GLint>(start / stride);
}
