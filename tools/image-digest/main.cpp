// image-digest: what the texture loader's decoders make of picture files,
// one line each: the name, the result, the size, the file's own format and
// a digest of the texels. Built natively and for node alike, so the two
// lines for a file say whether the page sees the texels the desktop sees.
//   image-digest FILE...
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "image_decode.h"

namespace {

// FNV-1a over the texel words.
uint64_t Digest(const std::vector<D3DCOLOR>& texels) {
  uint64_t digest = 14695981039346656037u;
  for (D3DCOLOR texel : texels) {
    digest ^= texel;
    digest *= 1099511628211u;
  }
  return digest;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: image-digest FILE...\n");
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    std::ifstream file(argv[i], std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "image-digest: cannot read %s\n", argv[i]);
      return 1;
    }
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    DecodedImage image;
    const HRESULT result = DecodeImage(bytes.data(), bytes.size(), image);
    std::printf("%s %s %ux%u format %d texels %016llx\n", argv[i], result == D3D_OK ? "ok" : "refused", image.Width,
                image.Height, static_cast<int>(image.FileFormat), static_cast<unsigned long long>(Digest(image.Texels)));
  }
  return 0;
}
