// test_show_on_x11.cpp: the show in a real X window (run under xvfb-run),
// where a presented picture cannot be read back from the window: F12 keeps
// the picture on screen, playing and paused; and the error box, which SDL
// shows from a process of its own, goes when a signal ends the program.
#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "Demo.h"
#include "LiveShow.h"
#include "clock.h"
#include "program_run.h"
#include "qorEngine.h"
#include "sGlobals.h"

namespace fs = std::filesystem;

namespace {
constexpr int Width = 320, Height = 240;

// The share of a PNG's pixels that are not black; -1 when it does not decode.
double LitShare(const fs::path& File) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, File.c_str())) return -1;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return -1;
  size_t lit = 0;
  for (size_t i = 0; i < rgb.size(); i += 3) lit += (rgb[i] | rgb[i + 1] | rgb[i + 2]) != 0;
  return static_cast<double>(lit) / (rgb.size() / 3);
}

void Press(SDL_Keycode key) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.windowID = SDL_GetWindowID(Engine->Window);
  event.key.keysym.sym = key;
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

class OnX11 : public ProgramFolderTest {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (ctest runs this under xvfb-run)";
    ProgramFolderTest::SetUp();
  }
};

// Scene 3 at 64 s: F12 while it plays saves the next frame, F12 while it
// is paused the frame the pause shows, each as the window shows it.
TEST_F(OnX11, F12KeepsThePictureOnScreenPlayingAndPaused) {
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const auto clock = std::make_shared<ManualTimeSource>(100000);
  UseTimeSource(clock);
  PostProcessEnabled = true;
  CreateShowEngine(Width, Height, 0, false, false);
  ASSERT_TRUE(Engine->Ok) << Engine->ErrorText;
  LoadShow(TMusicMode::Silent);
  const fs::path here = fs::current_path();
  fs::current_path(Folder);
  {
    TLiveShow live(true, 0);
    live.StartAt(64000);
    const auto frame = [&] {
      clock->Step(16);
      ASSERT_TRUE(live.RunOnce());
    };
    frame();
    Press(SDLK_F12);
    frame();  // 64032 ms, saved
    Press(SDLK_SPACE);
    frame();  // 64048 ms, shown while paused
    ASSERT_TRUE(live.Paused());
    frame();
    Press(SDLK_F12);
    frame();
  }
  fs::current_path(here);
  ReleaseAll();
  UseTimeSource(nullptr);
  for (const char* name : {"ferrolith-0064032.png", "ferrolith-0064048.png"}) {
    SCOPED_TRACE(name);
    EXPECT_GT(LitShare(Folder / name), 0.5) << "the machine room fills the picture";
  }
}

// Started without its archive the show says so in a box; SIGTERM ends the
// program and the box with it.
TEST_F(OnX11, TheErrorBoxGoesWithTheProgram) {
  TProgram program(LoneProgram(), Folder, {"DEBUG"}, true);
  std::vector<pid_t> box;
  ASSERT_TRUE(WaitUntil(program, [&] {
    box = program.Children();
    return !box.empty() && ReadText(Folder / "stderr.txt").find("Error: ") != std::string::npos;
  })) << ReadText(Folder / "stderr.txt");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the box is up
  program.Signal(SIGTERM);
  const TRun run = program.Wait();
  EXPECT_EQ(run.Signal, SIGTERM) << run.Errors;
  for (pid_t child : box) {
    // Gone, or a zombie nobody has reaped yet; not on screen.
    bool gone = false;
    for (int wait = 0; wait < 200 && !gone; ++wait) {
      const std::string stat = ReadText("/proc/" + std::to_string(child) + "/stat");
      gone = stat.empty() || stat.find(") Z") != std::string::npos;
      if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone) << "the box's process " << child << " outlived the program";
    if (!gone) kill(child, SIGKILL);
  }
}
}  // namespace
