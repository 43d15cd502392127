// test_show_hostile_files.cpp: damaged files beside the real program. A
// damaged music file plays the show in silence; damaged archive items of
// every kind leave their piece empty and the show plays to its own end.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "program_run.h"
#include "qorResource.h"
#include "qrsArchiveWriter.h"

namespace fs = std::filesystem;

namespace {
void WriteBytes(const fs::path& File, const std::string& Bytes) {
  std::ofstream(File, std::ios::binary) << Bytes;
}

struct TDamagedMusic {
  const char* Name;
  std::string (*Make)(const std::string& Good);
};

const TDamagedMusic DamagedMusic[] = {
    {"cut after a third", [](const std::string& good) { return good.substr(0, good.size() / 3); }},
    {"cut inside its headers", [](const std::string& good) { return good.substr(0, 200); }},
    {"not OGG at all", [](const std::string&) { return std::string("RIFF\x24\0\0\0WAVEfmt this is no music", 33); }},
    {"zero bytes", [](const std::string&) { return std::string(); }},
};

// What one damaged item turns into.
struct TItemDamage {
  const char* Item;
  const char* What;
  void (*Damage)(std::vector<uint8_t>& Bytes);
};

void CutToHalf(std::vector<uint8_t>& bytes) { bytes.resize(bytes.size() / 2); }
void Empty(std::vector<uint8_t>& bytes) { bytes.clear(); }
void Scramble(std::vector<uint8_t>& bytes) {
  uint32_t seed = 12345;
  for (size_t i = bytes.size() / 4; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>((seed = seed * 69069 + 1) >> 24);
}
void WildFaces(std::vector<uint8_t>& bytes) {
  // Every vertex number past the vertex table points far beyond it.
  const size_t vertices = static_cast<size_t>(bytes[0] | bytes[1] << 8);
  for (size_t at = 4 + vertices * 6; at + 1 < bytes.size(); at += 2) bytes[at] = 0xFF, bytes[at + 1] = 0x7F;
}
void BrokenHlsl(std::vector<uint8_t>& bytes) {
  const std::string text =
      "float fBlurLevel;\nsampler2D s;\nfloat4 BlurShader(float2 uv : TEXCOORD0) : COLOR { return tex2D(s, uv) +* ; }\n";
  bytes.assign(text.begin(), text.end());
}

const TItemDamage ItemDamages[] = {
    {"Dioda", "bitmap cut in half", CutToHalf},
    {"nyak", "JPEG scrambled after its first quarter", Scramble},
    {"Chip1Top", "PNG scrambled after its first quarter", Scramble},
    {"Title", "PNG cut in half", CutToHalf},
    {"Bogancs", "mesh whose faces name missing vertices", WildFaces},
    {"Torus", "mesh cut in half", CutToHalf},
    {"Duck", "mesh of zero bytes", Empty},
    {"pshBlur", "shader that does not compile", BrokenHlsl},
    {"pshBlurSmoke", "shader of binary noise", Scramble},
    {"pshSinus", "shader cut in half", CutToHalf},
};
// Stored compressed, then its zlib stream is scrambled in the file.
constexpr const char* CorruptStreamItem = "SmallLitEnv";

// Where an item's stored bytes start in an archive file.
size_t PayloadOffset(const std::string& Archive, const std::string& Name) {
  size_t at = TqorResource::FirstItemOffset;
  while (at + TqorResourceItem::HeaderSize <= Archive.size()) {
    TqorResourceItem item;
    std::array<uint8_t, TqorResourceItem::HeaderSize> header{};
    std::copy_n(Archive.begin() + static_cast<std::ptrdiff_t>(at), header.size(), header.begin());
    item.SetHeader(header);
    at += header.size();
    if (item.Name() == Name) return at;
    at += item.StoredSize();
  }
  return std::string::npos;
}

// The generated archive with every damage of the table done to it.
void WriteDamagedArchive(const fs::path& Path) {
  TqorResource archive;
  ASSERT_TRUE(archive.Open((fs::path(FERROLITH_BUILD_DIR) / "Ferrolith.qrs").string())) << archive.ErrorText;
  std::vector<TqorArchiveEntry> entries;
  TqorResourceItem item;
  while (archive.ReadNextHeader(item)) {
    ASSERT_TRUE(archive.ReadItemData(item)) << archive.ErrorText;
    TqorArchiveEntry entry{item.Name(), item.Kind, item.Compressed != 0, {item.Bytes().begin(), item.Bytes().end()}};
    for (const TItemDamage& damage : ItemDamages)
      if (entry.Name == damage.Item) damage.Damage(entry.Data);
    if (entry.Name == CorruptStreamItem) entry.Compress = true;
    entries.push_back(std::move(entry));
  }
  std::string error;
  ASSERT_TRUE(WriteArchive(Path.string(), entries, error)) << error;
  std::string bytes = ReadText(Path);
  const size_t stream = PayloadOffset(bytes, CorruptStreamItem);
  ASSERT_NE(stream, std::string::npos);
  for (size_t i = 8; i < 40; ++i) bytes[stream + i] ^= 0x5A;  // past the zlib header, into the deflate data
  WriteBytes(Path, bytes);
}

// The name of the last frame a capture folder holds, as demo milliseconds.
uint32_t LastFrameTime(const fs::path& Folder) {
  uint32_t last = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(Folder))
    if (entry.path().extension() == ".png") last = std::max(last, static_cast<uint32_t>(std::stoul(entry.path().stem())));
  return last;
}
}  // namespace

using HostileFileTest = ProgramFolderTest;

TEST_F(HostileFileTest, DamagedMusicCapturesInSilence) {
  const fs::path program = LoneProgram();
  CopyBeside("Ferrolith.qrs");
  const std::string good = ReadText(fs::path(FERROLITH_BUILD_DIR) / "Ferrolith.ogg");
  int index = 0;
  for (const TDamagedMusic& music : DamagedMusic) {
    SCOPED_TRACE(music.Name);
    WriteBytes(Folder / "Ferrolith.ogg", music.Make(good));
    const std::string out = "capture" + std::to_string(index++);
    const TRun run = RunProgram(program, Folder, {"--capture", out, "--size", "160x120", "--fps", "5", "--at", "0,60000"});
    EXPECT_EQ(run.ExitCode, 0) << run.Errors;
    EXPECT_TRUE(fs::exists(Folder / out / "0000000.png"));
    EXPECT_TRUE(fs::exists(Folder / out / "0060000.png"));
    // Whatever part of it decodes loops; what does not is silence. Either
    // way the sound runs up to the last frame.
    std::error_code none;
    if (fs::exists(Folder / out / "music.wav", none))
      EXPECT_EQ(fs::file_size(Folder / out / "music.wav"), 44u + 60000u * 441 / 10 * 4);
    else
      EXPECT_NE(run.Errors.find("silent"), std::string::npos) << run.Errors;
  }
}

TEST_F(HostileFileTest, DamagedMusicPlaysTheShowInSilence) {
  const fs::path program = LoneProgram();
  CopyBeside("Ferrolith.qrs");
  const std::string good = ReadText(fs::path(FERROLITH_BUILD_DIR) / "Ferrolith.ogg");
  for (const TDamagedMusic& music : DamagedMusic) {
    SCOPED_TRACE(music.Name);
    WriteBytes(Folder / "Ferrolith.ogg", music.Make(good));
    TProgram show(program, Folder, {"DEBUG"});
    // The music is loaded right after the archive is closed; a second later
    // the frames run.
    ASSERT_TRUE(WaitForLoadingDone(show, Folder / "Ferrolith.qrs"));
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    EXPECT_TRUE(show.Running()) << "the show ended by itself";
    show.Signal(SIGTERM);
    const TRun run = show.Wait();
    EXPECT_EQ(run.ExitCode, 0) << run.Errors;
  }
}

TEST_F(HostileFileTest, DamagedItemsOfEveryKindLeaveTheirPieceEmptyAndTheShowPlaysToItsEnd) {
  const fs::path program = LoneProgram();
  CopyBeside("Ferrolith.ogg");
  WriteDamagedArchive(Folder / "Ferrolith.qrs");
  const TRun run = RunProgram(program, Folder, {"--capture", "frames", "--size", "160x120", "--fps", "2"});
  EXPECT_EQ(run.ExitCode, 0) << run.Errors;
  EXPECT_EQ(run.Errors.find("Sanitizer"), std::string::npos) << run.Errors;
  // The show closes itself at 160645 ms; the frame that closes it is the last.
  EXPECT_GE(LastFrameTime(Folder / "frames"), 160645u);
  EXPECT_LT(LastFrameTime(Folder / "frames"), 160645u + 500);
}
