// recording_log.h: what the recording backend writes down. Every call a test
// may want to assert on becomes one typed RecordedCall; every draw also keeps
// a RecordedDraw with the whole state block, the bound target and a copy of
// the vertex bytes actually drawn, so a test can check a frame after the fact.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "d3d9_state.h"

enum class CallKind {
  SetRenderState,          // Target = state, Value = value
  SetTextureStageState,    // Target = stage, State = type, Value = value
  SetSamplerState,         // Target = sampler, State = type, Value = value
  SetTransform,            // Target = transform type, Floats = 16 matrix entries
  SetLight,                // Target = index
  LightEnable,             // Target = index, Value = enable
  SetMaterial,
  SetTexture,              // Target = stage, Value = 1 when a texture was bound
  SetStreamSource,         // Target = stream, State = offset, Value = stride
  SetFVF,                  // Value = fvf
  SetRenderTarget,         // Target = index
  SetPixelShader,          // Value = 1 when a shader was bound
  SetPixelShaderConstantF, // Target = start register, Value = count, Floats = the values
  CreateVertexBuffer,      // Target = length, State = usage, Value = fvf
  CreateTexture,           // Target = width, State = height, Value = levels
  CreatePixelShader,
  LockVertexBuffer,        // Target = offset, State = flags, Value = size
  UnlockVertexBuffer,
  LockRect,                // Target = level, State = flags
  UnlockRect,              // Target = level
  Clear,                   // State = flags, Value = colour, Floats = {z}
  BeginScene,
  EndScene,
  Present,                 // Value = 1 when it showed the last picture again
  TestCooperativeLevel,
  Reset,
  DrawPrimitive,           // Target = index into Draws()
  DrawPrimitiveUP,         // Target = index into Draws()
  ShowCursor,              // Value = show
  SetShownArea,            // Value = 1 when an area was set, Floats = its left, top, right, bottom
};

struct RecordedCall {
  CallKind Kind;
  HRESULT Result = D3D_OK;
  DWORD Target = 0;
  DWORD State = 0;
  DWORD Value = 0;
  std::vector<float> Floats;
};

struct RecordedDraw {
  D3DPRIMITIVETYPE Type = D3DPT_TRIANGLELIST;
  UINT PrimitiveCount = 0;
  UINT StartVertex = 0;  // 0 for DrawPrimitiveUP
  UINT Stride = 0;
  bool UserPointer = false;  // DrawPrimitiveUP
  std::vector<BYTE> Vertices;  // exactly the vertices the draw used
  D3D9StateBlock State;        // state at the moment of the draw
  std::shared_ptr<IDirect3DSurface9> RenderTarget;

  UINT VertexCount() const { return Stride ? static_cast<UINT>(Vertices.size() / Stride) : 0; }
  // Vertex `index` read as the caller's vertex struct.
  template <typename Vertex>
  Vertex VertexAs(UINT index) const {
    Vertex vertex;
    std::memcpy(&vertex, Vertices.data() + size_t{index} * Stride, sizeof vertex);
    return vertex;
  }
};

// The log a device and its resources share. The device owns it; resources
// only point at it, since recorded draws keep resources alive in turn.
class RecordingLog {
 public:
  void Record(RecordedCall call) {
    if (Enabled_) Calls_.push_back(std::move(call));
  }
  // Keeps the draw and returns its index (the record's Target).
  DWORD AddDraw(RecordedDraw draw) {
    if (!Enabled_) return 0;
    Draws_.push_back(std::move(draw));
    return static_cast<DWORD>(Draws_.size() - 1);
  }
  // Off for long runs (a whole show on the recording backend): counters
  // still count, nothing is kept.
  void SetEnabled(bool enabled) { Enabled_ = enabled; }
  bool Enabled() const { return Enabled_; }
  void Clear() {
    Calls_.clear();
    Draws_.clear();
  }
  const std::vector<RecordedCall>& Calls() const { return Calls_; }
  const std::vector<RecordedDraw>& Draws() const { return Draws_; }

 private:
  bool Enabled_ = true;
  std::vector<RecordedCall> Calls_;
  std::vector<RecordedDraw> Draws_;
};

// A test hook that makes the next `count` calls fail, or all of them.
class FailureSwitch {
 public:
  void FailNext(int count) { Remaining_ = count; }
  void FailAlways() { Remaining_ = Always; }
  void Heal() { Remaining_ = 0; }
  // True when the current call has to fail; counts the failure down.
  bool Trip() {
    if (Remaining_ == Always) return true;
    if (Remaining_ <= 0) return false;
    --Remaining_;
    return true;
  }

 private:
  static constexpr int Always = -1;
  int Remaining_ = 0;
};
