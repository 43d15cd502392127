// test_show_entry.cpp: the real ferrolith program, run headless from the
// outside: the end-to-end capture and its progress, the show's switches
// through the entry, damaged or missing files, start-up failures of the
// show, the installed layout, and bad options.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {
struct TRun {
  int ExitCode = -1;
  std::string Errors;  // what the program wrote on stderr
};

std::string ReadText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Runs Program in Folder with the headless drivers and no display, so no
// dialog or message box can wait for a click. A program still running after
// ten minutes is killed and counts as exit code -1.
TRun RunProgram(const fs::path& program, const fs::path& folder, const std::vector<std::string>& arguments) {
  const fs::path errors = folder / "stderr.txt";
  std::vector<std::string> environment = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view variable = *entry;
    if (!variable.starts_with("DISPLAY=") && !variable.starts_with("WAYLAND_DISPLAY=")) environment.emplace_back(variable);
  }
  std::vector<char*> envp, argv{const_cast<char*>(program.c_str())};
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const std::string here = fs::current_path();
  fs::current_path(folder);
  pid_t child = -1;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  fs::current_path(here);
  posix_spawn_file_actions_destroy(&actions);
  TRun run;
  if (spawned != 0) return run;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      break;
    }
    usleep(20000);
  }
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.Errors = ReadText(errors);
  return run;
}

class EntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Folder = fs::temp_directory_path() /
             ("ferrolith-entry-" + std::to_string(getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Folder);
    fs::create_directories(Folder);
  }
  void TearDown() override { fs::remove_all(Folder); }

  // A copy of the program alone in the test's folder, with only the files
  // the test puts beside it.
  fs::path LoneProgram() {
    const fs::path copy = Folder / "ferrolith";
    fs::copy_file(FERROLITH_PROGRAM, copy);
    return copy;
  }
  void CopyBeside(const char* name) { fs::copy_file(fs::path(FERROLITH_BUILD_DIR) / name, Folder / name); }

  fs::path Folder;
};
}  // namespace

TEST_F(EntryTest, CapturesChosenFramesAndTheMusicOfTheWholeShow) {
  const TRun run = RunProgram(FERROLITH_PROGRAM, Folder, {"--capture", "frames", "--fps", "10", "--at", "0,41200,160000"});
  EXPECT_EQ(run.ExitCode, 0) << run.Errors;
  for (const char* name : {"0000000.png", "0041200.png", "0160000.png", "music.wav"})
    EXPECT_TRUE(fs::exists(Folder / "frames" / name)) << name;
  // 160 s of 16-bit stereo at 44.1 kHz, up to the last frame.
  EXPECT_EQ(fs::file_size(Folder / "frames" / "music.wav"), 44u + 160000u * 441 / 10 * 4);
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
  fs::create_directories(Folder / "prefix" / "bin");
  fs::create_directories(Folder / "prefix" / "share" / "ferrolith");
  fs::create_directories(Folder / "elsewhere");
  fs::copy_file(FERROLITH_PROGRAM, Folder / "prefix" / "bin" / "ferrolith");
  for (const char* name : {"Ferrolith.qrs", "Ferrolith.ogg"})
    fs::copy_file(fs::path(FERROLITH_BUILD_DIR) / name, Folder / "prefix" / "share" / "ferrolith" / name);
  const TRun run = RunProgram(Folder / "prefix" / "bin" / "ferrolith", Folder / "elsewhere", {"--capture", "out", "--at", "0"});
  EXPECT_EQ(run.ExitCode, 0) << run.Errors;
  EXPECT_TRUE(fs::exists(Folder / "elsewhere" / "out" / "0000000.png"));
  EXPECT_TRUE(fs::exists(Folder / "elsewhere" / "out" / "music.wav")) << "the music was found too";
}

TEST_F(EntryTest, BadOptionsEndWithOneLineAndCodeTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"--fps", "0", "--capture", "x"}, {"--capture", "x", "--at", "1,,2"}, {"--benchmark", "--size", "10x10"},
      {"--capture"},                    {"--json"},                         {"--frobnicate"},
      {"--benchmark", "--capture", "x"}};
  for (const std::vector<std::string>& arguments : cases) {
    const TRun run = RunProgram(FERROLITH_PROGRAM, Folder, arguments);
    EXPECT_EQ(run.ExitCode, 2) << arguments[0];
    EXPECT_EQ(std::count(run.Errors.begin(), run.Errors.end(), '\n'), 1) << run.Errors;
  }
}
