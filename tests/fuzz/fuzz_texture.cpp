// libFuzzer target for the texture loaders: every input is the bytes of a
// texture item (BMP, PNG or JPEG), handed to D3DXCreateTextureFromFileInMemory
// on a recording device exactly as the show's texture table does.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "d3dx_texture.h"
#include "fuzz_device.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::shared_ptr<IDirect3DTexture9> texture;
  const HRESULT result = D3DXCreateTextureFromFileInMemory(FuzzDevice(), Data, static_cast<UINT>(Size), texture);
  // Success and a texture go together; a refusal leaves the slot empty.
  if ((result == D3D_OK) != (texture != nullptr)) std::abort();
  return 0;
}
