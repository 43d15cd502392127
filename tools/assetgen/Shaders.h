// Shaders: the three post-process pixel-shader sources of the archive, GLSL
// fragment code in the device's pixel-shader contract (no #version line;
// `uniform float` constants; `vec4 ENTRY(vec2 uv)`; the backend declares
// `uniform sampler2D s0`).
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
