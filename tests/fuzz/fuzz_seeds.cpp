// fuzz_seeds: makes the fuzzers' seed corpora from the generated archive, so
// every target starts from the real items the show reads.
//
//   fuzz_seeds ARCHIVE FOLDER
//
// FOLDER/texture gets every picture item, FOLDER/shader the shader sources,
// FOLDER/qorMesh the packed meshes, and FOLDER/qorResource small archives: one
// per item that is small enough to fuzz quickly, plus one with all of them.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "qorResource.h"
#include "qrsArchiveWriter.h"

namespace fs = std::filesystem;

namespace {

// The archive target works on inputs up to this size (see scripts/fuzz).
constexpr size_t SmallArchiveItem = 3000;

bool IsPicture(std::span<const uint8_t> bytes) {
  constexpr std::string_view Signatures[] = {"BM", "\x89PNG\r\n\x1A\n", "\xFF\xD8\xFF"};
  for (std::string_view signature : Signatures)
    if (bytes.size() >= signature.size() && std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                                             signature.size()) == signature)
      return true;
  return false;
}

bool IsShaderSource(const std::string& name) { return name.starts_with("psh"); }

void WriteFile(const fs::path& path, std::span<const uint8_t> bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fuzz_seeds ARCHIVE FOLDER\n");
    return 2;
  }
  const fs::path folder = argv[2];
  for (const char* target : {"texture", "shader", "qorMesh", "qorResource"}) fs::create_directories(folder / target);

  TqorResource archive;
  if (!archive.Open(argv[1])) {
    std::fprintf(stderr, "fuzz_seeds: %s: %s\n", argv[1], archive.ErrorText.c_str());
    return 1;
  }
  std::vector<TqorArchiveEntry> small;
  TqorResourceItem item;
  while (archive.ReadNextHeader(item)) {
    const uint32_t stored = item.StoredSize();
    if (!archive.ReadItemData(item)) {
      std::fprintf(stderr, "fuzz_seeds: %s\n", archive.ErrorText.c_str());
      return 1;
    }
    const std::string name = item.Name();
    const std::span<const uint8_t> bytes = item.Bytes();
    const char* target = IsPicture(bytes) ? "texture" : IsShaderSource(name) ? "shader" : "qorMesh";
    WriteFile(folder / target / name, bytes);
    if (stored <= SmallArchiveItem) small.push_back({name, item.Kind, item.Compressed != 0, {bytes.begin(), bytes.end()}});
  }

  std::string error;
  for (const TqorArchiveEntry& entry : small) {
    if (!WriteArchive((folder / "qorResource" / (entry.Name + ".qrs")).string(), {entry}, error)) {
      std::fprintf(stderr, "fuzz_seeds: %s\n", error.c_str());
      return 1;
    }
  }
  if (!WriteArchive((folder / "qorResource" / "small-items.qrs").string(), small, error)) {
    std::fprintf(stderr, "fuzz_seeds: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
