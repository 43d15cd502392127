// gl_state_cache.h: what one GL context has bound and switched on, as far as
// the backend set it. Every bind the backend makes goes through here:
// program, draw and read framebuffers, renderbuffer, the active texture unit
// and each unit's texture, the buffers and the vertex attributes; so do the
// pipeline switches behind the render states, and the deletions that make
// GL drop a binding. What GL already has is not sent again, the way
// Quake III's GL_State does it; Forget is the one place that stops trusting
// what is known.
#pragma once

#include <array>
#include <optional>

#include "gl_api.h"

#include "gl_render_states.h"
#include "gl_vertex_layout.h"

// Where a draw's vertices come from: a buffer, the byte its attributes start
// at, and how they are laid out and stepped.
struct GlVertexSource {
  GLuint Buffer = 0;
  GLintptr Base = 0;
  GLsizei Stride = 0;
  DWORD Fvf = 0;
  UINT TexCoordSet = 0;
  bool PerInstance = false;
  friend bool operator==(const GlVertexSource&, const GlVertexSource&) = default;
};

// The scissor box in GL's window coordinates (rows from the bottom).
struct GlScissorBox {
  GLint X = 0, Y = 0;
  GLsizei Width = 0, Height = 0;
  friend bool operator==(const GlScissorBox&, const GlScissorBox&) = default;
};

// Stage 0 samples unit 0; uploads bind on unit 1, so the texture a draw
// samples stays bound while others are filled.
constexpr GLuint DrawTextureUnit = 0;
constexpr GLuint UploadTextureUnit = 1;

class GlStateCache {
 public:
  // Sends what differs from the last applied pipeline state.
  void Apply(const GlRasterState& wanted);
  // Direct3D's Clear writes every channel, depth and stencil bit whatever
  // the write masks say, over the whole target: so do blits.
  void ApplyForClear();
  // Draws, clears and blits touch only the box from now on; nullopt lets
  // them touch the whole target.
  void Scissor(const std::optional<GlScissorBox>& box);

  void UseProgram(GLuint program);
  // Both the draw and the read framebuffer.
  void BindFramebuffer(GLuint framebuffer);
  void BindDrawFramebuffer(GLuint framebuffer);
  void BindReadFramebuffer(GLuint framebuffer);
  void BindRenderbuffer(GLuint renderbuffer);
  // Makes the unit active and binds the texture to it.
  void BindTexture(GLuint unit, GLuint texture);
  // GL_ARRAY_BUFFER or GL_COPY_WRITE_BUFFER.
  void BindBuffer(GLenum target, GLuint buffer);
  void BindVertexArray(GLuint vertexArray);
  // Points the bound vertex array's attributes at the source's vertices.
  void PointVertices(const GlVertexSource& source);

  // GL drops every binding of a deleted object; so does the cache, or a new
  // object given the same name would be taken as bound already.
  void DeleteProgram(GLuint program);
  void DeleteFramebuffer(GLuint framebuffer);
  void DeleteRenderbuffer(GLuint renderbuffer);
  void DeleteTexture(GLuint texture);
  void DeleteBuffer(GLuint buffer);
  void DeleteVertexArray(GLuint vertexArray);

  // Everything is sent again, as after a device starts over.
  void Forget();

 private:
  static constexpr GLuint Unknown = ~GLuint{0};
  static constexpr size_t UnitCount = 2;

  GlRasterState raster_;
  bool rasterKnown_ = false;
  GLuint program_ = Unknown;
  GLuint drawFramebuffer_ = Unknown, readFramebuffer_ = Unknown;
  GLuint renderbuffer_ = Unknown;
  GLuint activeUnit_ = Unknown;
  std::array<GLuint, UnitCount> textures_{Unknown, Unknown};
  GLuint arrayBuffer_ = Unknown, copyWriteBuffer_ = Unknown;
  GLuint vertexArray_ = Unknown;
  GlVertexSource vertices_;
  bool verticesKnown_ = false;
  std::optional<GlScissorBox> scissor_;
  bool scissorKnown_ = false;
};
