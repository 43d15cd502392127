// CallDigest: one frame's device calls on the recording backend boiled down
// to a hash of everything they carry: each call with its arguments and
// result, and for each draw its vertex bytes and the whole state block it
// drew with (states, matrices, lights, material, shader constants), the
// textures by the order they were first seen and by their texels, the
// shader by its code. Two runs that make the same calls give the same
// digests; the first frame whose digest differs is where they part.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "recording_log.h"

struct TFrameDigest {
  size_t Calls = 0, Draws = 0;
  uint64_t Hash = 0;
};

class TCallDigest {
 public:
  TFrameDigest Digest(const std::vector<RecordedCall>& Calls, const std::vector<RecordedDraw>& Draws);

 private:
  // Resources are named by the order they first turned up in; holding them
  // keeps an address from being taken by a later resource.
  uint32_t Ordinal(const std::shared_ptr<IDirect3DResource9>& Resource);
  void AddDraw(const RecordedDraw& Draw);
  void AddState(const D3D9StateBlock& State);
  void AddTexture(const std::shared_ptr<IDirect3DTexture9>& Texture);
  void AddShader(const std::shared_ptr<IDirect3DPixelShader9>& Shader);
  template <typename Value>
  void Add(const Value& value);
  void AddBytes(const void* Data, size_t Size);

  std::map<IDirect3DResource9*, std::pair<std::shared_ptr<IDirect3DResource9>, uint32_t>> Ordinals;
  // Texel hashes, taken again once anything was unlocked since.
  std::map<IDirect3DTexture9*, uint64_t> TexelHashes;
  std::string Bytes;
};
