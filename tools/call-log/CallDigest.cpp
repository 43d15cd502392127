// CallDigest.cpp: serialising a frame's calls field by field (never struct
// bytes with padding or addresses in them) and hashing the result.
#include "CallDigest.h"

#include <functional>
#include <string_view>

#include "recording_resources.h"

namespace {
// Flattens a frame's recorded calls and draws into one byte string and hashes that string. Digest
// empties the buffer, then appends the calls and after them the draws, each draw bringing its
// state, textures and shader, so the order of appends is part of the result. Resource numbers and
// texel hashes outlive the frame, which means a digest can depend on the frames digested before
// it: runs to be compared must feed their frames in the same order from the first.
uint64_t HashOf(std::string_view Bytes) { return std::hash<std::string_view>{}(Bytes); }

bool IsTextureUnlock(const RecordedCall& Call) { return Call.Kind == CallKind::UnlockRect; }
}  // namespace

template <typename Value>
void TCallDigest::Add(const Value& value) {
  // Refuses types whose equal values could differ in bytes, such as structs with padding. Floats
  // are let through and count by bit pattern, so 0.0 and -0.0 digest differently.
  static_assert(std::has_unique_object_representations_v<Value> || std::is_floating_point_v<Value>);
  AddBytes(&value, sizeof value);
}

void TCallDigest::AddBytes(const void* Data, size_t Size) { Bytes.append(static_cast<const char*>(Data), Size); }

uint32_t TCallDigest::Ordinal(const std::shared_ptr<IDirect3DResource9>& Resource) {
  if (!Resource) return 0;
  // An entry already present keeps its number, so resources A, B, A give 1, 2, 1. Zero stays free
  // for null.
  auto [place, added] = Ordinals.try_emplace(Resource.get(), Resource, static_cast<uint32_t>(Ordinals.size() + 1));
  return place->second.second;
}

TFrameDigest TCallDigest::Digest(const std::vector<RecordedCall>& Calls, const std::vector<RecordedDraw>& Draws) {
  Bytes.clear();
  for (const RecordedCall& call : Calls) {
    Add(static_cast<uint32_t>(call.Kind));
    Add(call.Result);
    Add(call.Target);
    Add(call.State);
    Add(call.Value);
    // The count goes in first, so a variable-length list cannot run into the fields after it.
    Add(static_cast<uint64_t>(call.Floats.size()));
    for (float value : call.Floats) Add(value);
    // Any unlock drops the hashes of all textures, not just of the one unlocked. Since draws are
    // walked only after this loop, a texture is hashed at most once per frame.
    if (IsTextureUnlock(call)) TexelHashes.clear();
  }
  for (const RecordedDraw& draw : Draws) AddDraw(draw);
  return {Calls.size(), Draws.size(), HashOf(Bytes)};
}

void TCallDigest::AddDraw(const RecordedDraw& Draw) {
  Add(static_cast<uint32_t>(Draw.Type));
  Add(Draw.PrimitiveCount);
  Add(Draw.StartVertex);
  Add(Draw.Stride);
  Add(static_cast<uint8_t>(Draw.UserPointer));
  Add(static_cast<uint64_t>(Draw.Vertices.size()));
  AddBytes(Draw.Vertices.data(), Draw.Vertices.size());
  Add(Ordinal(Draw.RenderTarget));
  AddState(Draw.State);
}

void TCallDigest::AddState(const D3D9StateBlock& State) {
  for (DWORD value : State.RenderStates) Add(value);
  for (const auto& stage : State.StageStates)
    for (DWORD value : stage) Add(value);
  for (const auto& sampler : State.SamplerStates)
    for (DWORD value : sampler) Add(value);
  // Add rejects a struct with float members, so matrices, lights and colours are taken apart into
  // single floats.
  const auto addMatrix = [this](const D3DMATRIX& matrix) {
    for (const auto& row : matrix.m)
      for (float value : row) Add(value);
  };
  addMatrix(State.World);
  addMatrix(State.View);
  addMatrix(State.Projection);
  for (const D3DMATRIX& matrix : State.TextureTransforms) addMatrix(matrix);
  for (const auto& [index, slot] : State.Lights) {
    const D3DLIGHT9& light = slot.Light;
    Add(index);
    Add(static_cast<uint8_t>(slot.Enabled));
    Add(static_cast<uint32_t>(light.Type));
    for (const D3DCOLORVALUE& colour : {light.Diffuse, light.Specular, light.Ambient})
      for (float value : {colour.r, colour.g, colour.b, colour.a}) Add(value);
    for (const D3DVECTOR& vector : {light.Position, light.Direction})
      for (float value : {vector.x, vector.y, vector.z}) Add(value);
    for (float value : {light.Range, light.Falloff, light.Attenuation0, light.Attenuation1, light.Attenuation2,
                        light.Theta, light.Phi})
      Add(value);
  }
  const D3DMATERIAL9& material = State.Material;
  for (const D3DCOLORVALUE& colour : {material.Diffuse, material.Ambient, material.Specular, material.Emissive})
    for (float value : {colour.r, colour.g, colour.b, colour.a}) Add(value);
  Add(material.Power);
  for (const auto& texture : State.Textures) AddTexture(texture);
  Add(Ordinal(State.Stream.Buffer));
  Add(State.Stream.Offset);
  Add(State.Stream.Stride);
  Add(State.FVF);
  AddShader(State.PixelShader);
  // Only a draw with an area gets more bytes: the call that set it is in
  // the frame's calls too.
  if (const auto& area = State.DrawnArea)
    for (const int32_t edge : {area->left, area->top, area->right, area->bottom}) Add(edge);
  Add(static_cast<uint64_t>(State.PixelShaderConstants.size()));
  for (const auto& constant : State.PixelShaderConstants)
    for (float value : constant) Add(value);
}

void TCallDigest::AddTexture(const std::shared_ptr<IDirect3DTexture9>& Texture) {
  // Must come before the lookup below: Ordinal keeps the texture alive, so its address stays a
  // valid key.
  Add(Ordinal(Texture));
  if (!Texture) return;
  // The 0 only holds the place until the texels are hashed; added is true on the first use since
  // the hashes were last dropped.
  auto [place, added] = TexelHashes.try_emplace(Texture.get(), 0);
  if (added) {
    // A render target holds what the frames clear into it, and the clears
    // are calls of their own: its description is enough.
    std::string texels;
    for (UINT level = 0; level < Texture->GetLevelCount(); ++level) {
      std::shared_ptr<IDirect3DSurface9> surface;
      Texture->GetSurfaceLevel(level, surface);
      const auto* memory = dynamic_cast<const RecordingSurface*>(surface.get());
      if (!memory) continue;
      const D3DSURFACE_DESC& desc = memory->Desc();
      for (UINT value : {UINT(desc.Format), UINT(desc.Usage), UINT(desc.Pool), desc.Width, desc.Height})
        texels.append(reinterpret_cast<const char*>(&value), sizeof value);
      // With a pitch of 16 and a height of 4, a level adds 64 bytes after its 20 of description.
      if (!memory->IsRenderTarget())
        texels.append(reinterpret_cast<const char*>(memory->Bits()), size_t{memory->Pitch()} * desc.Height);
    }
    place->second = HashOf(texels);
  }
  Add(place->second);
}

void TCallDigest::AddShader(const std::shared_ptr<IDirect3DPixelShader9>& Shader) {
  Add(Ordinal(Shader));
  const auto* recorded = dynamic_cast<const RecordingPixelShader*>(Shader.get());
  // A null shader also ends here, leaving just its ordinal 0.
  if (!recorded) return;
  const PixelShaderCode& code = recorded->Code();
  for (const std::string* text : {&code.Source, &code.SourceEs, &code.EntryPoint, &code.Profile}) {
    // Lengths keep neighbouring texts apart: "ab", "c" and "a", "bc" would otherwise give the same
    // bytes.
    Add(static_cast<uint64_t>(text->size()));
    Bytes += *text;
  }
  Add(code.ConstantRegisters);
}
