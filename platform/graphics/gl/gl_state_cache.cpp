// gl_state_cache.cpp: diffing the pipeline switches and the bindings against
// what GL has, and forgetting bindings of deleted objects.
#include "gl_state_cache.h"

namespace {

// Keeps a record of the GL state set through it and calls GL only where a wanted value differs.
// The setters compare, call and then record; the Delete functions also correct the record, because
// deleting a bound object changes the binding in GL. The record holds only while these settings
// are changed through this class, and Forget starts it afresh once something else has touched
// them.
void Enable(GLenum capability, bool on) { on ? glEnable(capability) : glDisable(capability); }

// Sends `bind` when `wanted` differs from what `known` says GL has.
template <typename Bind>
void Change(GLuint& known, GLuint wanted, Bind bind) {
  if (known == wanted) return;
  bind();
  known = wanted;
}

// A binding of a deleted object reads 0 in GL from then on.
void Dropped(GLuint& known, GLuint deleted) {
  // A record of another object still agrees with GL and is left alone.
  if (known == deleted) known = 0;
}

}  // namespace

// Settings are compared in the groups GL takes them in: a new stencil reference alone sends
// glStencilFunc with all three of its values, and nothing else.
void GlStateCache::Apply(const GlRasterState& w) {
  GlRasterState& c = raster_;
  // Until a state has been applied once, raster_ says nothing about GL, so every setting is sent
  // whatever it compares to.
  const bool all = !rasterKnown_;
  if (all || w.DepthTest != c.DepthTest) Enable(GL_DEPTH_TEST, w.DepthTest);
  if (all || w.DepthWrite != c.DepthWrite) glDepthMask(w.DepthWrite ? GL_TRUE : GL_FALSE);
  if (all || w.DepthFunc != c.DepthFunc) glDepthFunc(w.DepthFunc);
  if (all || w.Blend != c.Blend) Enable(GL_BLEND, w.Blend);
  if (all || w.BlendSource != c.BlendSource || w.BlendDestination != c.BlendDestination)
    glBlendFunc(w.BlendSource, w.BlendDestination);
  if (all || w.BlendEquation != c.BlendEquation) glBlendEquation(w.BlendEquation);
  if (all || w.Cull != c.Cull) Enable(GL_CULL_FACE, w.Cull);
  if (all || w.CullFace != c.CullFace) glCullFace(w.CullFace);
#ifndef FERROLITH_GL_ES  // ES draws every fill mode solid
  if (all || w.PolygonMode != c.PolygonMode) glPolygonMode(GL_FRONT_AND_BACK, w.PolygonMode);
#endif
  // A mask of 0x7 writes red, green and blue and keeps the target's alpha.
  if (all || w.ColourWrite != c.ColourWrite)
    glColorMask((w.ColourWrite & 1) != 0, (w.ColourWrite & 2) != 0, (w.ColourWrite & 4) != 0, (w.ColourWrite & 8) != 0);
  if (all || w.Stencil != c.Stencil) Enable(GL_STENCIL_TEST, w.Stencil);
  if (all || w.StencilFunc != c.StencilFunc || w.StencilRef != c.StencilRef || w.StencilMask != c.StencilMask)
    glStencilFunc(w.StencilFunc, w.StencilRef, w.StencilMask);
  if (all || w.StencilWriteMask != c.StencilWriteMask) glStencilMask(w.StencilWriteMask);
  if (all || w.StencilFail != c.StencilFail || w.StencilDepthFail != c.StencilDepthFail ||
      w.StencilPass != c.StencilPass)
    glStencilOp(w.StencilFail, w.StencilDepthFail, w.StencilPass);
  raster_ = w;
  rasterKnown_ = true;
}

// glClear obeys the write masks and the scissor box, so a draw that had turned depth writes off
// would otherwise leave the old depth standing. The other settings stay as recorded to avoid
// needless calls. The next draw has to apply its own state and scissor box again.
void GlStateCache::ApplyForClear() {
  GlRasterState clearing = rasterKnown_ ? raster_ : GlRasterState{};
  clearing.ColourWrite = 0xF;
  clearing.DepthWrite = true;
  clearing.StencilWriteMask = ~0u;
  Apply(clearing);
  Scissor(std::nullopt);
}

void GlStateCache::Scissor(const std::optional<GlScissorBox>& box) {
  if (scissorKnown_ && box == scissor_) return;
  if (!scissorKnown_ || box.has_value() != scissor_.has_value()) Enable(GL_SCISSOR_TEST, box.has_value());
  // Switching the test off also empties scissor_, so switching it on again sends the box even when
  // it is the one GL still holds.
  if (box && (!scissorKnown_ || !scissor_ || *box != *scissor_)) glScissor(box->X, box->Y, box->Width, box->Height);
  scissor_ = box;
  scissorKnown_ = true;
}

void GlStateCache::UseProgram(GLuint program) {
  Change(program_, program, [program] { glUseProgram(program); });
}

void GlStateCache::BindFramebuffer(GLuint framebuffer) {
  // GL_FRAMEBUFFER sets both bindings, so both must match to skip the call: with 3 bound for
  // drawing and 5 for reading, asking for 3 still binds.
  if (drawFramebuffer_ == framebuffer && readFramebuffer_ == framebuffer) return;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  drawFramebuffer_ = readFramebuffer_ = framebuffer;
}

void GlStateCache::BindDrawFramebuffer(GLuint framebuffer) {
  Change(drawFramebuffer_, framebuffer, [framebuffer] { glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer); });
}

void GlStateCache::BindReadFramebuffer(GLuint framebuffer) {
  Change(readFramebuffer_, framebuffer, [framebuffer] { glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer); });
}

void GlStateCache::BindRenderbuffer(GLuint renderbuffer) {
  Change(renderbuffer_, renderbuffer, [renderbuffer] { glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer); });
}

void GlStateCache::BindTexture(GLuint unit, GLuint texture) {
  // glBindTexture works on the active unit, so the unit is switched first. That happens even when
  // the texture is bound there already, so `unit` is active on return either way. `unit` must be a
  // valid index into textures_.
  Change(activeUnit_, unit, [unit] { glActiveTexture(GL_TEXTURE0 + unit); });
  Change(textures_[unit], texture, [texture] { glBindTexture(GL_TEXTURE_2D, texture); });
}

void GlStateCache::BindBuffer(GLenum target, GLuint buffer) {
  // Any target but GL_ARRAY_BUFFER is recorded in copyWriteBuffer_, so a further target would need
  // a record of its own.
  GLuint& known = target == GL_ARRAY_BUFFER ? arrayBuffer_ : copyWriteBuffer_;
  Change(known, buffer, [target, buffer] { glBindBuffer(target, buffer); });
}

void GlStateCache::BindVertexArray(GLuint vertexArray) {
  if (vertexArray_ == vertexArray) return;
  glBindVertexArray(vertexArray);
  // The GL_ARRAY_BUFFER binding is not part of a vertex array, so arrayBuffer_ stays valid across
  // the switch.
  vertexArray_ = vertexArray;
  // The attribute pointers are the vertex array's own.
  verticesKnown_ = false;
}

// The pointers go into the vertex array bound at the time, so BindVertexArray has to come first.
// The whole source is compared: another base in the same buffer sends the pointers again.
void GlStateCache::PointVertices(const GlVertexSource& source) {
  if (verticesKnown_ && source == vertices_) return;
  // The attribute pointers take the buffer bound to GL_ARRAY_BUFFER.
  BindBuffer(GL_ARRAY_BUFFER, source.Buffer);
  PointAttributes(LayoutOfFvf(source.Fvf), source.Base, source.Stride, source.TexCoordSet, source.PerInstance);
  vertices_ = source;
  verticesKnown_ = true;
}

void GlStateCache::DeleteProgram(GLuint program) {
  glDeleteProgram(program);
  // A program in use lives on until another one is used.
  if (program_ == program) program_ = Unknown;
}

// A framebuffer can be bound for drawing, for reading or for both, and GL resets each of these
// bindings to 0, so the two records are checked separately.
void GlStateCache::DeleteFramebuffer(GLuint framebuffer) {
  glDeleteFramebuffers(1, &framebuffer);
  Dropped(drawFramebuffer_, framebuffer);
  Dropped(readFramebuffer_, framebuffer);
}

void GlStateCache::DeleteRenderbuffer(GLuint renderbuffer) {
  glDeleteRenderbuffers(1, &renderbuffer);
  Dropped(renderbuffer_, renderbuffer);
}

void GlStateCache::DeleteTexture(GLuint texture) {
  glDeleteTextures(1, &texture);
  // One texture can be bound on several units. A record left behind would make a new texture that
  // got the same name look bound already, and its bind would be skipped.
  for (GLuint& bound : textures_) Dropped(bound, texture);
}

// GL may hand the name out again, so the vertex source is forgotten along with the bindings;
// otherwise PointVertices could take a new buffer for the old one and keep stale pointers.
void GlStateCache::DeleteBuffer(GLuint buffer) {
  glDeleteBuffers(1, &buffer);
  Dropped(arrayBuffer_, buffer);
  Dropped(copyWriteBuffer_, buffer);
  // The vertex array lets go of it too.
  if (vertices_.Buffer == buffer) verticesKnown_ = false;
}

void GlStateCache::DeleteVertexArray(GLuint vertexArray) {
  glDeleteVertexArrays(1, &vertexArray);
  if (vertexArray_ == vertexArray) {
    // Deleting the bound vertex array makes GL fall back to array 0, whose pointers are not those
    // recorded in vertices_.
    vertexArray_ = 0;
    verticesKnown_ = false;
  }
}

// Only the record is replaced; no GL call is made and no object is deleted.
void GlStateCache::Forget() { *this = GlStateCache{}; }
