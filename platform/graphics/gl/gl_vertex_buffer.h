// gl_vertex_buffer.h: vertex buffers of the GL backend. Lock hands out the
// buffer's copy in memory; Unlock uploads the bytes that were locked.
// DISCARD orphans the GL buffer so the driver never waits for draws still
// reading the old contents; NOOVERWRITE writes straight in.
#pragma once

#include <memory>
#include <vector>

#include "gl_api.h"

#include "d3d9_state.h"
#include "gl_context.h"

class GlVertexBuffer final : public D3D9VertexBufferBase {
 public:
  static HRESULT Create(std::shared_ptr<GlContext> context, UINT length, DWORD usage,
                        std::shared_ptr<GlVertexBuffer>& buffer);
  ~GlVertexBuffer() override;

  // Size 0 locks from offset to the end, as Direct3D does.
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
  HRESULT Unlock() override;
  UINT GetLength() override { return static_cast<UINT>(bytes_.size()); }
  bool IsLocked() const override { return locked_; }

  GLuint Name() const { return name_; }
  // What the buffer holds, as last unlocked.
  const BYTE* Bytes() const { return bytes_.data(); }

 private:
  GlVertexBuffer(std::shared_ptr<GlContext> context, UINT length, GLenum usage);

  std::shared_ptr<GlContext> context_;
  GLuint name_ = 0;
  GLenum usage_;
  std::vector<BYTE> bytes_;
  bool locked_ = false;
  UINT lockedOffset_ = 0, lockedSize_ = 0;
  DWORD lockFlags_ = 0;
};
