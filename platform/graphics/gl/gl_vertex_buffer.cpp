// gl_vertex_buffer.cpp: vertex buffer locking and upload.
#include "gl_vertex_buffer.h"

// Keeps vertex data both in bytes_ and in a GL buffer of the same length. Lock lends a pointer
// into bytes_ and records the range and flags, from which Unlock decides what to send to GL. Only
// one lock can be open at a time.
GlVertexBuffer::GlVertexBuffer(std::shared_ptr<GlContext> context, UINT length, GLenum usage)
    : context_(std::move(context)), usage_(usage), bytes_(length) {
  glGenBuffers(1, &name_);
  // The copy-write target leaves the device's array-buffer binding alone.
  context_->Cache().BindBuffer(GL_COPY_WRITE_BUFFER, name_);
  glBufferData(GL_COPY_WRITE_BUFFER, length, nullptr, usage_);
}

GlVertexBuffer::~GlVertexBuffer() { context_->Cache().DeleteBuffer(name_); }

HRESULT GlVertexBuffer::Create(std::shared_ptr<GlContext> context, UINT length, DWORD usage,
                               std::shared_ptr<GlVertexBuffer>& buffer) {
  buffer.reset();
  if (length == 0) return D3DERR_INVALIDCALL;
  const GLenum glUsage = (usage & D3DUSAGE_DYNAMIC) ? GL_STREAM_DRAW : GL_STATIC_DRAW;
  buffer.reset(new GlVertexBuffer(std::move(context), length, glUsage));
  if (glGetError() != GL_NO_ERROR) {
    buffer.reset();
    return D3DERR_OUTOFVIDEOMEMORY;
  }
  return D3D_OK;
}

HRESULT GlVertexBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags) {
  if (!data) return D3DERR_INVALIDCALL;
  *data = nullptr;
  const UINT length = GetLength();
  // Testing offset first keeps length - offset from wrapping: with length 100, offset 40 allows a
  // size up to 60.
  if (locked_ || offset > length || size > length - offset) return D3DERR_INVALIDCALL;
  if (size == 0) size = length - offset;
  locked_ = true;
  lockedOffset_ = offset;
  lockedSize_ = size;
  lockFlags_ = flags;
  *data = bytes_.data() + offset;
  return D3D_OK;
}

HRESULT GlVertexBuffer::Unlock() {
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  // Nothing is sent after a read-only lock.
  if (lockFlags_ & D3DLOCK_READONLY) return D3D_OK;
  context_->Cache().BindBuffer(GL_COPY_WRITE_BUFFER, name_);
  if (lockFlags_ & D3DLOCK_DISCARD) glBufferData(GL_COPY_WRITE_BUFFER, GetLength(), nullptr, usage_);
  // The size is 0 when a lock of size 0 began exactly at the end of the buffer.
  if (lockedSize_) glBufferSubData(GL_COPY_WRITE_BUFFER, lockedOffset_, lockedSize_, bytes_.data() + lockedOffset_);
  return D3D_OK;
}
