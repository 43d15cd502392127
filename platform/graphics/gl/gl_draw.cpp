// gl_draw.cpp: the GL device's draw path: program by key, uniform groups,
// pipeline state, texture and vertex set-up, then one glDrawArrays.
#include "gl_device.h"

#include "gl_changed_area.h"
#include "gl_primitives.h"

// Turns a checked Direct3D draw call into one GL draw. The two Perform methods find the vertices,
// in a bound buffer or appended to the stream buffer, and pass Draw both the GL buffer and the
// same bytes in CPU memory. Draw then binds target and texture, picks the program, uploads
// uniforms and applies raster state before DrawArrays issues the call. The texture must be bound
// before the program is chosen, because its opacity is part of the key; afterwards stageTexture_
// is set, to whiteTexture_ if need be.
void GlDevice::BindTexture() {
  const auto& wanted = State_.Textures[0];
  if (!stageTexture_ || wanted != std::static_pointer_cast<IDirect3DTexture9>(stageTexture_)) {
    stageTexture_ = std::dynamic_pointer_cast<GlTexture>(wanted);
    if (!stageTexture_) stageTexture_ = whiteTexture_;
  }
  stageTexture_->BindForDrawing(State_.SamplerStates[0]);
}

ProgramKey GlDevice::ForThisDriver(ProgramKey key) const {
  // Points become quads only if the driver's largest point is smaller than the size the device
  // promises.
  key.PointQuads = key.Points && context_->Limits().MaxPointSize < DeviceMaxPointSize;
  return key;
}

HRESULT GlDevice::Draw(D3DPRIMITIVETYPE type, UINT primitiveCount, GLuint buffer, GLintptr base, UINT stride,
                       GLint firstVertex, const BYTE* vertexBytes) {
  // The row is used without a null test, so the type must be one FindPrimitive knows.
  const PrimitiveRow& primitive = *FindPrimitive(type);
  // A vertex format this backend cannot read, or a shader another device made.
  if (!LayoutOfFvf(State_.FVF).Valid) return D3DERR_INVALIDCALL;
  // The cast gives null both for no shader and for a foreign one; the next test tells them apart.
  const auto shader = std::dynamic_pointer_cast<GlPixelShader>(State_.PixelShader);
  if (State_.PixelShader && !shader) return D3DERR_INVALIDCALL;

  BindTarget();
  BindTexture();
  const bool texelsOpaque = stageTexture_->IsOpaque();
  const ActiveLights lights = CollectActiveLights(State_);
  const ProgramKey key = ForThisDriver(MakeProgramKey(State_, lights, type, shader ? shader->Id() : 0, texelsOpaque));
  GlProgram& program = programs_.Find(key, shader.get());
  if (!program.Name) return D3DERR_INVALIDCALL;
  // GL uniform calls write to the program in use, so this precedes the upload.
  Cache().UseProgram(program.Name);
  const DrawContext context{State_, lights, targetWidth_, targetHeight_};
  UploadUniforms(program.Locations, context, versions_, program.Uploaded);
  const GlRasterState raster = ForTarget(RasterStateFor(State_, SourceAlphaIsOne(key, State_, texelsOpaque)),
                                         targets_.TargetHasDepth(), targets_.HasStencilPlanes(), key.PointQuads);
  if (raster.DepthTest || raster.Stencil) targets_.PrepareDepth();
  Cache().Apply(raster);
  targets_.Scissor(ChangedRect(
      {State_, key, raster, *stageTexture_, type, primitiveCount, vertexBytes, stride, targetWidth_, targetHeight_}));
  // Placed after the early returns, so a refused draw never starts a frame's count.
  fragments_.BeforeDraw();
  // The low 16 bits of TEXCOORDINDEX are the coordinate set; the bits above select generated
  // coordinates and are masked off.
  DrawArrays(GlModeOf(type),
             {buffer, base, static_cast<GLsizei>(stride), State_.FVF,
              State_.StageStates[0][D3DTSS_TEXCOORDINDEX] & 0xFFFF, key.PointQuads != 0},
             firstVertex, static_cast<GLsizei>(VertexCount(primitive, primitiveCount)));
  return D3D_OK;
}

// For quads, count is the number of points: each is one instance of a four-vertex strip. With
// first 3 and stride 24 the base moves on 72 bytes, since the instanced call takes no first
// instance.
void GlDevice::DrawArrays(GLenum mode, GlVertexSource source, GLint first, GLsizei count) {
  // A quad per point reads its point as an instance attribute: the first
  // point's bytes are where the attributes start.
  if (source.PerInstance) source.Base += GLintptr{first} * source.Stride;
  Cache().PointVertices(source);
  if (source.PerInstance)
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
  else
    glDrawArrays(mode, first, count);
}

HRESULT GlDevice::PerformDrawPrimitive(HRESULT checked, D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
  if (FAILED(checked)) return checked;
  // A buffer another device made cannot be drawn here.
  const auto buffer = std::dynamic_pointer_cast<GlVertexBuffer>(State_.Stream.Buffer);
  if (!buffer) return D3DERR_INVALIDCALL;
  const UINT stride = State_.Stream.Stride;
  // GL gets the stream offset and start vertex separately, while the CPU pointer has both added:
  // offset 96, stride 24 and start vertex 4 give byte 192.
  return Draw(type, primitiveCount, buffer->Name(), State_.Stream.Offset, stride, static_cast<GLint>(startVertex),
              buffer->Bytes() + State_.Stream.Offset + size_t{startVertex} * stride);
}

HRESULT GlDevice::PerformDrawPrimitiveUP(HRESULT checked, D3DPRIMITIVETYPE type, UINT primitiveCount,
                                         const void* vertices, UINT stride) {
  if (FAILED(checked)) return checked;
  // Append returns the vertex index where the data landed, so the GL base stays 0. The CPU pointer
  // needs no such shift, as it already starts at the first vertex.
  const GLint first = stream_->Append(vertices, VertexCount(*FindPrimitive(type), primitiveCount), stride);
  return Draw(type, primitiveCount, stream_->Name(), 0, stride, first, static_cast<const BYTE*>(vertices));
}
