// test_show_signals.cpp: the real show ended by SIGINT or SIGTERM while it
// loads and while it plays: exit code 0 and no sanitizer report. (What an
// interrupted capture leaves is test_capture_outcomes.cpp's.)
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "program_run.h"

namespace fs = std::filesystem;

namespace {
const fs::path BuildArchive = fs::path(FERROLITH_BUILD_DIR) / "Ferrolith.qrs";
const std::string NoSanitizerReport = "Sanitizer";
}  // namespace

using SignalTest = ProgramFolderTest;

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
