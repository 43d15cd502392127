// test_show_close_requests.cpp: a close request (Escape, the close box,
// SIGINT, SIGTERM) during loading and in each scene ends the show at the
// next look at the queue, and the release that follows stops the music and
// lets go of the window, the device and everything made on it.
#include <SDL.h>

#include <csignal>
#include <memory>
#include <ostream>
#include <string>

#include "show_fixture.h"

namespace {
enum class TCloseRequest { Escape, CloseBox, Interrupt, Terminate };

// Each request as it reaches the program: keys and the close box as SDL
// events of the show's window, signals from the system.
void RequestClose(TCloseRequest How) {
  SDL_Event event{};
  switch (How) {
    case TCloseRequest::Escape:
      event.type = SDL_KEYDOWN;
      event.key.windowID = SDL_GetWindowID(Engine->Window);
      event.key.keysym.sym = SDLK_ESCAPE;
      SDL_PushEvent(&event);
      break;
    case TCloseRequest::CloseBox:
      event.type = SDL_WINDOWEVENT;
      event.window.windowID = SDL_GetWindowID(Engine->Window);
      event.window.event = SDL_WINDOWEVENT_CLOSE;
      SDL_PushEvent(&event);
      break;
    case TCloseRequest::Interrupt: std::raise(SIGINT); break;
    case TCloseRequest::Terminate: std::raise(SIGTERM); break;
  }
}

struct TCloseCase {
  int32_t Scene;  // 0: while loading
  TCloseRequest How;
};

constexpr TCloseCase CloseCases[] = {
    {0, TCloseRequest::Terminate}, {0, TCloseRequest::CloseBox}, {1, TCloseRequest::Escape},
    {2, TCloseRequest::CloseBox},  {3, TCloseRequest::Interrupt}, {4, TCloseRequest::Terminate},
    {5, TCloseRequest::Escape},    {6, TCloseRequest::CloseBox},  {7, TCloseRequest::Interrupt},
    {8, TCloseRequest::Terminate},
};

std::string CaseName(const TCloseCase& Case) {
  constexpr const char* Requests[] = {"Escape", "CloseBox", "Interrupt", "Terminate"};
  const std::string where = Case.Scene == 0 ? "Loading" : "Scene" + std::to_string(Case.Scene);
  return where + Requests[static_cast<int>(Case.How)];
}
std::string ParamName(const testing::TestParamInfo<TCloseCase>& Info) { return CaseName(Info.param); }
void PrintTo(const TCloseCase& Case, std::ostream* Out) { *Out << CaseName(Case); }

// 10 frames a second, as the whole-show capture runs.
constexpr uint32_t FrameStep = 100;
}  // namespace

class CloseRequestTest : public ShowTest, public testing::WithParamInterface<TCloseCase> {};

TEST_P(CloseRequestTest, EndsTheShowAndReleasesEverything) {
  const TCloseCase& Case = GetParam();
  CreateShowEngine(320, 240, 0, false, false);
  ASSERT_TRUE(Engine->Ok) << Engine->ErrorText;
  Device = std::dynamic_pointer_cast<RecordingDevice>(Engine->D3D->Device);
  Device->SetLogging(false);
  const std::weak_ptr<IDirect3DDevice9> device = Device;

  if (Case.Scene == 0) RequestClose(Case.How);  // nobody looks at the queue while loading runs
  LoadAll(TMusicMode::Play);
  ASSERT_TRUE(MusicPlayer && MusicPlayer->Ok) << "the music should be playing";
  if (Case.Scene > 0) {
    // Into the scene, a few frames past its opening.
    uint32_t framesInScene = 0;
    while (framesInScene < 3) {
      ASSERT_TRUE(Engine->PumpMessages()) << "the show closed by itself in scene " << CurrentScene;
      FrameAfter(FrameStep);
      if (CurrentScene == Case.Scene && SceneStep > 0) ++framesInScene;
    }
    RequestClose(Case.How);
  }
  EXPECT_FALSE(Engine->PumpMessages());

  Device.reset();
  ReleaseAll();
  EXPECT_TRUE(device.expired()) << "something made on the device outlived the release";
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the sound output is still open";
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the window is still there";
}

INSTANTIATE_TEST_SUITE_P(LoadingAndEveryScene, CloseRequestTest, testing::ValuesIn(CloseCases), ParamName);
