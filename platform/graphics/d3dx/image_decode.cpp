// image_decode.cpp: picks the decoder by the file's signature bytes.
#include "image_decode.h"

#include <cstring>

namespace {

struct Signature {
  const char* Bytes;
  size_t Length;
  HRESULT (*Decode)(const BYTE*, size_t, DecodedImage&);
};

constexpr Signature Signatures[] = {
    {"BM", 2, DecodeBmp},
    {"\x89PNG\r\n\x1A\n", 8, DecodePng},
    {"\xFF\xD8\xFF", 3, DecodeJpeg},
};

}  // namespace

// Clears the result first and again if the decoder fails, so a caller never sees a half-filled
// picture.
HRESULT DecodeImage(const void* data, size_t size, DecodedImage& image) {
  image = {};
  if (!data) return D3DXERR_INVALIDDATA;
  const auto* bytes = static_cast<const BYTE*>(data);
  for (const Signature& signature : Signatures) {
    // The length test comes first so that memcmp cannot read past a short buffer. The first
    // matching signature decides; no other decoder is tried after it fails.
    if (size < signature.Length || std::memcmp(bytes, signature.Bytes, signature.Length) != 0) continue;
    const HRESULT result = signature.Decode(bytes, size, image);
    if (FAILED(result)) image = {};
    return result;
  }
  return D3DXERR_INVALIDDATA;
}
