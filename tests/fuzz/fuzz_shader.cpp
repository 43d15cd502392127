// libFuzzer target for the shader compile front: every input is the source
// text of a post-process shader item ("pshBlur"), compiled for "BlurShader"
// and "ps_2_0" as loading does, made into a pixel shader on a recording
// device, and its level constant set as a frame does.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "d3dx_shader.h"
#include "fuzz_device.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  // Loading skips an empty item before it reaches the compiler.
  if (Size == 0) return 0;
  std::unique_ptr<PixelShaderCode> code;
  std::shared_ptr<ID3DXConstantTable> constants;
  std::string errors;
  const HRESULT result = D3DXCompileShader(reinterpret_cast<const char*>(Data), static_cast<UINT>(Size), nullptr,
                                           nullptr, "BlurShader", "ps_2_0", 0, code, &errors, constants);
  if (FAILED(result)) {
    // A refusal hands back nothing and says why.
    if (code || constants || errors.empty()) std::abort();
    return 0;
  }
  if (!code || !constants) std::abort();
  std::shared_ptr<IDirect3DPixelShader9> shader;
  if (FAILED(FuzzDevice()->CreatePixelShader(*code, shader))) return 0;
  constants->SetFloat(FuzzDevice(), "fBlurLevel", 4.0f);
  FuzzDevice()->SetPixelShader(shader);
  FuzzDevice()->SetPixelShader(nullptr);
  return 0;
}
