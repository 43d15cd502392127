// The generator's output depends on nothing but its code: the archive this
// process builds equals, byte for byte, the one the build wrote in another
// process, and the music renders and encodes the same twice.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ArchiveContents.h"
#include "Song.h"
#include "VorbisWriter.h"

namespace {

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(AssetgenDeterminism, ArchiveEqualsTheBuildsByteForByte) {
  const std::string path = ::testing::TempDir() + "assetgen_again.qrs";
  std::string error;
  ASSERT_TRUE(WriteArchive(path, assetgen::BuildArchiveEntries(), error)) << error;
  const std::vector<uint8_t> again = ReadFile(path), built = ReadFile("Ferrolith.qrs");
  std::remove(path.c_str());
  ASSERT_FALSE(built.empty());
  EXPECT_TRUE(again == built) << "a second run made a different archive";
}

TEST(AssetgenDeterminism, MusicRendersAndEncodesTheSameTwice) {
  // The opening seconds of the first drop: drums, bass, chords, lead and effects all play.
  constexpr double Seconds = 44.0;
  const assetgen::StereoBuffer first = assetgen::RenderSong(Seconds), second = assetgen::RenderSong(Seconds);
  ASSERT_EQ(first.Frames(), static_cast<size_t>(Seconds * assetgen::SampleRate));
  EXPECT_TRUE(first.Left == second.Left && first.Right == second.Right);
  EXPECT_TRUE(assetgen::EncodeOggVorbis(first, 0.4f) == assetgen::EncodeOggVorbis(second, 0.4f));
}

}  // namespace
