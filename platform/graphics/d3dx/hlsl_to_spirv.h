// hlsl_to_spirv.h: one HLSL pixel-shader entry point to SPIR-V.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// `defines` are preprocessor lines compiled in front of `source`. On
// failure `errors` holds the compiler's own messages.
bool CompileHlslToSpirv(const std::string& source, const std::string& defines, const std::string& entryPoint,
                        std::vector<uint32_t>& spirv, std::string& errors);
