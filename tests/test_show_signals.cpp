// test_show_signals.cpp: the real program ended by SIGINT or SIGTERM while it
// loads, while it plays and while it captures: exit code 0, no sanitizer
// report, and every file of a capture complete up to the last frame written.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace fs = std::filesystem;

namespace {
std::vector<fs::path> FilesIn(const fs::path& Folder, const std::string& Extension) {
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(Folder))
    if (entry.path().extension() == Extension) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// A PNG file that was written to its end: signature first, IEND chunk last.
bool CompletePng(const fs::path& File) {
  const std::string bytes = ReadText(File);
  static const std::string signature = "\x89PNG\r\n\x1A\n";
  static const std::string iend("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
  return bytes.size() > signature.size() + iend.size() && bytes.starts_with(signature) && bytes.ends_with(iend);
}

uint32_t LittleEndian32(const std::string& Bytes, size_t At) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(Bytes[At + i]);
  return value;
}

const fs::path BuildArchive = fs::path(FERROLITH_BUILD_DIR) / "Ferrolith.qrs";
const std::string NoSanitizerReport = "Sanitizer";
}  // namespace

using SignalTest = ProgramFolderTest;

TEST_F(SignalTest, DuringLoadingOfACaptureEndsBeforeTheFirstFrame) {
  TProgram program(FERROLITH_PROGRAM, Folder, {"--capture", "frames", "--size", "320x240", "--fps", "10"});
  ASSERT_TRUE(WaitForLoading(program, BuildArchive)) << "never saw the archive open";
  program.Signal(SIGTERM);
  const TRun run = program.Wait();
  EXPECT_EQ(run.ExitCode, 0) << "signal " << run.Signal << "\n" << run.Errors;
  EXPECT_EQ(run.Errors.find(NoSanitizerReport), std::string::npos) << run.Errors;
  EXPECT_TRUE(FilesIn(Folder / "frames", ".png").empty());
  EXPECT_TRUE(FilesIn(Folder / "frames", ".part").empty());
  // The sound file is complete too: a header saying there is no sound yet.
  const std::string wav = ReadText(Folder / "frames" / "music.wav");
  ASSERT_EQ(wav.size(), 44u);
  EXPECT_EQ(LittleEndian32(wav, 40), 0u);
}

TEST_F(SignalTest, DuringACaptureLeavesEveryFrameAndTheSoundComplete) {
  TProgram program(FERROLITH_PROGRAM, Folder, {"--capture", "frames", "--size", "320x240", "--fps", "10"});
  ASSERT_TRUE(WaitUntil(program, [&] {
    std::error_code error;
    return fs::exists(Folder / "frames" / "0000500.png", error);
  })) << "no sixth frame";
  program.Signal(SIGINT);
  const TRun run = program.Wait();
  EXPECT_EQ(run.ExitCode, 0) << "signal " << run.Signal << "\n" << run.Errors;
  EXPECT_EQ(run.Errors.find(NoSanitizerReport), std::string::npos) << run.Errors;

  const std::vector<fs::path> frames = FilesIn(Folder / "frames", ".png");
  EXPECT_TRUE(FilesIn(Folder / "frames", ".part").empty());
  ASSERT_GE(frames.size(), 6u);
  for (size_t index = 0; index < frames.size(); ++index) {
    char name[16];
    std::snprintf(name, sizeof name, "%07zu.png", index * 100);
    EXPECT_EQ(frames[index].filename(), name);
    EXPECT_TRUE(CompletePng(frames[index])) << frames[index];
  }
  // The sound runs exactly up to the last frame written: 16-bit stereo at 44.1 kHz.
  const std::string wav = ReadText(Folder / "frames" / "music.wav");
  const uint32_t lastFrameMs = static_cast<uint32_t>((frames.size() - 1) * 100);
  ASSERT_GE(wav.size(), 44u);
  EXPECT_EQ(LittleEndian32(wav, 40), wav.size() - 44);
  EXPECT_EQ(wav.size() - 44, size_t{lastFrameMs} * 441 / 10 * 4);
}

TEST_F(SignalTest, TheShowEndsWithCodeZeroWhileLoadingAndWhilePlaying) {
  struct TCase {
    const char* Moment;
    bool AfterLoading;
    int Signal;
  };
  const TCase cases[] = {{"loading", false, SIGTERM}, {"playing", true, SIGINT}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Moment);
    TProgram program(FERROLITH_PROGRAM, Folder, {"DEBUG"});
    ASSERT_TRUE(c.AfterLoading ? WaitForLoadingDone(program, BuildArchive) : WaitForLoading(program, BuildArchive));
    // Past loading: the music's second to settle, then frames.
    if (c.AfterLoading) std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    program.Signal(c.Signal);
    const TRun run = program.Wait();
    EXPECT_EQ(run.ExitCode, 0) << "signal " << run.Signal << "\n" << run.Errors;
    EXPECT_EQ(run.Errors.find(NoSanitizerReport), std::string::npos) << run.Errors;
  }
}
