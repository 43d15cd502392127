// archiveTestSupport: scratch folders and byte files for the archive tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A fresh folder under the temp directory, removed with everything in it.
class TScratchFolder {
 public:
  TScratchFolder() {
    std::string Pattern = (std::filesystem::temp_directory_path() / "ferrolith-archive-XXXXXX").string();
    if (::mkdtemp(Pattern.data()) == nullptr) ADD_FAILURE() << "cannot create a scratch folder";
    Path = Pattern;
  }
  ~TScratchFolder() { std::filesystem::remove_all(Path); }
  TScratchFolder(const TScratchFolder&) = delete;
  TScratchFolder& operator=(const TScratchFolder&) = delete;

  std::string operator/(const std::string& Name) const { return (Path / Name).string(); }

  std::filesystem::path Path;
};

inline void WriteBytes(const std::string& Path, const std::vector<uint8_t>& Bytes) {
  std::ofstream(Path, std::ios::binary).write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
}

inline std::vector<uint8_t> ReadBytes(const std::string& Path) {
  std::ifstream File(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>()};
}

// Bytes that are neither constant nor random: they compress, but not to nothing.
inline std::vector<uint8_t> PatternBytes(size_t Count, uint32_t Seed) {
  std::vector<uint8_t> Bytes(Count);
  for (size_t i = 0; i < Count; ++i) Bytes[i] = static_cast<uint8_t>((i * Seed) >> 4 ^ (i % 7) * 31);
  return Bytes;
}
