// program_run.h: the real ferrolith program started from a test, headless,
// in a folder of the test's own, with its error output kept. A started
// program can be watched and signalled before the test waits for its end.
// The test target defines FERROLITH_PROGRAM (the program) and
// FERROLITH_BUILD_DIR (where the generated archive and music lie).
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct TRun {
  int ExitCode = -1;   // -1 when a signal ended it
  int Signal = 0;      // the signal that ended it, if one did
  std::string Errors;  // what the program wrote on stderr
};

class TProgram {
 public:
  // Starts Program in Folder with SDL's offscreen and dummy drivers and no
  // display (OnDisplay: SDL's X11 driver on the display of ours), in a
  // process group of its own (as a shell starts a command); stderr goes to
  // Folder/stderr.txt, stdout nowhere.
  TProgram(const std::filesystem::path& Program, const std::filesystem::path& Folder,
           const std::vector<std::string>& Arguments, bool OnDisplay = false);
  ~TProgram();  // a program still running is killed
  TProgram(const TProgram&) = delete;
  TProgram& operator=(const TProgram&) = delete;

  bool Started() const { return Pid > 0; }
  // True while the program holds File open (looked up in /proc).
  bool HasOpen(const std::filesystem::path& File) const;
  bool Running() const;
  // The processes the program started that still run.
  std::vector<pid_t> Children() const;
  void Signal(int Number) const;
  // To the program's process group, as a terminal's Ctrl+C is sent.
  void SignalGroup(int Number) const;
  // The end of the program; one still running after ten minutes is killed.
  TRun Wait();

 private:
  pid_t Pid = -1;
  bool Reaped = false;
  std::filesystem::path Folder;
};

// Polls Condition every millisecond while the program runs; false when the
// program ended first or five minutes passed (sanitizer builds are slow).
bool WaitUntil(const TProgram& Program, const std::function<bool()>& Condition);
// Loading is the time the program holds its archive open: waits until it
// has opened Archive, or until it has closed it again.
bool WaitForLoading(const TProgram& Program, const std::filesystem::path& Archive);
bool WaitForLoadingDone(const TProgram& Program, const std::filesystem::path& Archive);

// Starts the program and waits for its end.
TRun RunProgram(const std::filesystem::path& Program, const std::filesystem::path& Folder,
                const std::vector<std::string>& Arguments);

std::string ReadText(const std::filesystem::path& Path);

// Each test gets an empty folder of its own, removed again afterwards.
class ProgramFolderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A copy of the program alone in the test's folder, with only the files
  // the test puts beside it.
  std::filesystem::path LoneProgram();
  // A file of the build (the archive, the music) copied beside it.
  void CopyBeside(const char* Name);

  std::filesystem::path Folder;
};
