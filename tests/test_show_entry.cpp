// test_show_entry.cpp: the real ferrolith program, run headless from the
// outside: the end-to-end capture and its progress, the show's switches
// through the entry, damaged or missing files, start-up failures of the
// show, the installed layout, and bad options.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace fs = std::filesystem;

using EntryTest = ProgramFolderTest;

TEST_F(EntryTest, CapturesChosenFramesAndTheMusicOfTheWholeShow) {
  const TRun run = RunProgram(FERROLITH_PROGRAM, Folder, {"--capture", "frames", "--fps", "10", "--at", "0,41200,160000"});
  EXPECT_EQ(run.ExitCode, 0) << run.Errors;
  for (const char* name : {"0000000.png", "0041200.png", "0160000.png", "music.wav"})
    EXPECT_TRUE(fs::exists(Folder / "frames" / name)) << name;
  // 160 s of 16-bit stereo at 44.1 kHz, up to the last frame.
  // The music from 0 to the end of the last frame written (frame 1600 at 10 fps).
  EXPECT_EQ(fs::file_size(Folder / "frames" / "music.wav"), 44u + 1601u * 4410 * 4);
  // stderr is a file here, not a terminal: whole lines, no carriage returns,
  // and the closing line.
  EXPECT_EQ(run.Errors.find('\r'), std::string::npos) << run.Errors;
  EXPECT_NE(run.Errors.find("capture: 3 frames written to frames/ in "), std::string::npos) << run.Errors;
}

TEST_F(EntryTest, FrameRateSwitchDrawsItsTextOnlyWhenAnArgumentStartsWithIt) {
  const auto frameWith = [&](const std::string& argument) {
    std::vector<std::string> arguments = {"--capture", "out" + std::to_string(argument.size()), "--at", "0"};
    if (!argument.empty()) arguments.push_back(argument);
    const TRun run = RunProgram(FERROLITH_PROGRAM, Folder, arguments);
    EXPECT_EQ(run.ExitCode, 0) << run.Errors;
    return ReadText(Folder / arguments[1] / "0000000.png");
  };
  const std::string plain = frameWith("");
  ASSERT_FALSE(plain.empty());
  EXPECT_NE(frameWith("showfps"), plain);
  EXPECT_EQ(frameWith("/SHOWFPS"), plain);

  // An option's value is not a switch, even when it begins like one.
  const TRun run = RunProgram(FERROLITH_PROGRAM, Folder, {"--capture", "showfps-take2", "--at", "0"});
  EXPECT_EQ(run.ExitCode, 0) << run.Errors;
  EXPECT_EQ(ReadText(Folder / "showfps-take2" / "0000000.png"), plain);
}

TEST_F(EntryTest, FilesBesideTheProgram) {
  const fs::path program = LoneProgram();
  // No archive: start-up ends with the file's name in the message.
  CopyBeside("Ferrolith.ogg");
  TRun run = RunProgram(program, Folder, {"--capture", "a", "--at", "0"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Errors.find("Ferrolith.qrs"), std::string::npos) << run.Errors;
  EXPECT_FALSE(fs::exists(Folder / "a" / "0000000.png"));

  // Not an archive: the show runs with empty slots.
  std::ofstream(Folder / "Ferrolith.qrs") << "qorResource0.99 this is no archive";
  run = RunProgram(program, Folder, {"--capture", "b", "--at", "0"});
  EXPECT_EQ(run.ExitCode, 0) << run.Errors;
  EXPECT_TRUE(fs::exists(Folder / "b" / "0000000.png"));
  EXPECT_TRUE(fs::exists(Folder / "b" / "music.wav"));

  // No music: frames, no sound, and a note saying so.
  fs::remove(Folder / "Ferrolith.ogg");
  run = RunProgram(program, Folder, {"--capture", "c", "--at", "0"});
  EXPECT_EQ(run.ExitCode, 0) << run.Errors;
  EXPECT_TRUE(fs::exists(Folder / "c" / "0000000.png"));
  EXPECT_FALSE(fs::exists(Folder / "c" / "music.wav"));
  EXPECT_NE(run.Errors.find("music"), std::string::npos);
}

TEST_F(EntryTest, TheShowsStartUpFailuresEndWithTheMessageAndCodeOne) {
  const fs::path program = LoneProgram();
  struct Case {
    std::vector<std::string> arguments;
    const char* besideTheProgram;  // the one data file there, or none
    std::string message;
  };
  const Case cases[] = {
      {{"DEBUG"}, "Ferrolith.ogg", "Error: \"Ferrolith.qrs\" is missing. It is looked for in:\n  " + Folder.string()},
      {{"DEBUG"}, "Ferrolith.qrs", "Error: \"Ferrolith.ogg\" is missing."},
      {{}, nullptr, "Error: No display to show the settings dialog on."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    fs::remove(Folder / "Ferrolith.qrs");
    fs::remove(Folder / "Ferrolith.ogg");
    if (c.besideTheProgram) CopyBeside(c.besideTheProgram);
    const TRun run = RunProgram(program, Folder, c.arguments);
    EXPECT_EQ(run.ExitCode, 1) << run.Errors;  // -1 would mean it hung or crashed
    EXPECT_EQ(run.Errors.find(c.message), 0u) << run.Errors;
    EXPECT_EQ(run.Errors.find(c.message, 1), std::string::npos) << "said once";
  }
}

TEST_F(EntryTest, AnInstalledShowFindsItsFilesInTheDataFolderFromAnywhere) {
  struct Layout {
    const char* program;  // under the prefix
    const char* data;
  };
  const Layout layouts[] = {{"bin/ferrolith", "share/ferrolith"}, {"games/ferrolith", "share/games/ferrolith"}};
  fs::create_directories(Folder / "elsewhere");
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.program);
    const fs::path prefix = Folder / "prefix" / layout.data;  // a prefix of its own for each layout
    fs::create_directories((prefix / layout.program).parent_path());
    fs::create_directories(prefix / layout.data);
    fs::copy_file(FERROLITH_PROGRAM, prefix / layout.program);
    for (const char* name : {"Ferrolith.qrs", "Ferrolith.ogg"})
      fs::copy_file(fs::path(FERROLITH_BUILD_DIR) / name, prefix / layout.data / name);
    const fs::path out = Folder / "elsewhere" / layout.data;
    const TRun run = RunProgram(prefix / layout.program, Folder / "elsewhere", {"--capture", out.string(), "--at", "0"});
    EXPECT_EQ(run.ExitCode, 0) << run.Errors;
    EXPECT_TRUE(fs::exists(out / "0000000.png"));
    EXPECT_TRUE(fs::exists(out / "music.wav")) << "the music was found too";
  }
}

TEST_F(EntryTest, BadOptionsEndWithOneLineAndCodeTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"--fps", "0", "--capture", "x"}, {"--capture", "x", "--at", "1,,2"}, {"--benchmark", "--size", "10x10"},
      {"--capture"},                    {"--json"},                         {"--frobnicate"},
      {"--benchmark", "--capture", "x"}, {"--start", "99:00"},                {"DEBUG", "--start", "160645"},
      {"--capture", "x", "--at", "170000"}};
  for (const std::vector<std::string>& arguments : cases) {
    const TRun run = RunProgram(FERROLITH_PROGRAM, Folder, arguments);
    EXPECT_EQ(run.ExitCode, 2) << arguments[0];
    EXPECT_EQ(std::count(run.Errors.begin(), run.Errors.end(), '\n'), 1) << run.Errors;
  }
}
