// Shaders: the three post-process pixel-shader sources of the archive, HLSL
// for the ps_2_0 profile: one float4 ENTRY(float2 uv : TEXCOORD0) : COLOR
// each, sampling the captured picture through the sampler of stage 0.
#pragma once

#include <array>
#include <string_view>

namespace assetgen {

struct ShaderAsset {
  std::string_view Key;
  std::string_view EntryPoint;
  std::string_view Source;
  bool Compress;
};

extern const std::array<ShaderAsset, 3> ShaderAssets;

}  // namespace assetgen
