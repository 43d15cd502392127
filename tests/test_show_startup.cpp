// test_show_startup.cpp: the interactive show's start: the chosen mode on
// its way to the device, and how it ends when start-up fails: the message,
// the exit code, and nothing of the show left open.
#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "LiveShow.h"
#include "qorGlobals.h"
#include "show_fixture.h"

namespace fs = std::filesystem;

namespace {
class StartupTest : public ShowTest {
 protected:
  void SetUp() override {
    ShowTest::SetUp();
    // No display: the error box falls back to stderr instead of waiting for a click.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    CommandLine = SwitchArguments();
    SetSwitchArguments({"DEBUG"});
    Here = fs::current_path();
    Empty = fs::temp_directory_path() / ("ferrolith-startup-" + std::to_string(getpid()));
    fs::create_directories(Empty);
    // Nothing beside the test program either: the show finds no files.
    fs::current_path(Empty);
  }
  void TearDown() override {
    fs::current_path(Here);
    fs::remove_all(Empty);
    SetSwitchArguments(CommandLine);
    ShowTest::TearDown();
  }

  // The window layer takes SDL's video down with its last window.
  static bool AnyWindowOpen() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

  std::vector<std::string> CommandLine;
  fs::path Here, Empty;
};

TEST_F(StartupTest, AMissingArchiveEndsStartUpWithItsNameAndNothingLeftOpen) {
  try {
    RunDemo();
    FAIL() << "the show started without its archive";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("\"Ferrolith.qrs\" is missing"), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find(Empty.string()), std::string::npos) << "says where it looked";
  }
  EXPECT_FALSE(Engine);
  EXPECT_FALSE(AnyWindowOpen());
}

TEST_F(StartupTest, AnEngineThatCannotBeMadeIsAnErrorWithCodeOne) {
  RecordingAdapter().DeviceCreation.FailAlways();
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunDemo(), 1);
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("Error: D3D device create error."), std::string::npos) << errors;
  EXPECT_FALSE(Engine);
  EXPECT_FALSE(AnyWindowOpen());
}
TEST_F(StartupTest, TheChosenRefreshRateReachesTheFullScreenModeSwitch) {
  RecordingAdapter().DeviceCreations.clear();
  CreateShowEngine(800, 600, 85, true, true);
  ASSERT_TRUE(Engine->Ok) << Engine->ErrorText;
  ASSERT_EQ(RecordingAdapter().DeviceCreations.size(), 1u);
  const D3DPRESENT_PARAMETERS& params = RecordingAdapter().DeviceCreations[0].Params;
  EXPECT_FALSE(params.Windowed);
  EXPECT_EQ(params.BackBufferWidth, 800u);
  EXPECT_EQ(params.BackBufferHeight, 600u);
  EXPECT_EQ(params.FullScreen_RefreshRateInHz, 85u);
}
}  // namespace
