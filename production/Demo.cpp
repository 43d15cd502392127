// Demo.cpp: start-up, loading order and release order of the show.
#include "Demo.h"

#include <filesystem>

#include "clock.h"
#include "qorEngine.h"
#include "qorGlobals.h"
#include "sGlobals.h"
#include "sPart1.h"
#include "sPart2.h"
#include "sPart3.h"
#include "sPart4.h"
#include "sPart5.h"
#include "sPart7.h"
#include "sSetup.h"
#include "sTextures.h"
#include "window.h"

// Runs the show from settings to shutdown. RunDemo asks for the settings, builds the engine and
// stops with an error box if it is not Ok; otherwise LoadAll loads the assets and starts the music
// before the loop runs. Scope guards undo the stages on the way out: one closes the archive after
// loading, one restores the arrow cursor, one releases everything at the end. LoadAll uses Engine,
// so CreateShowEngine must come first.
std::unique_ptr<TqorBassPlayer> MusicPlayer;
uint32_t MusicChannel = 0;

namespace {
constexpr const char* ArchiveFile = "Ferrolith.qrs";
constexpr const char* MusicFile = "Ferrolith.ogg";
constexpr const char* ProgramListFile = "Ferrolith.programs";
constexpr float NearPlane = 0.1f, FarPlane = 50.0f;
constexpr float FieldOfView = D3DX_PI / 4;
// Gives the sound output time to fill its buffer before the clock starts.
constexpr uint32_t MusicSettleMs = 1000;

// Runs Leave however the enclosing block ends.
template <typename Action>
class TScopeExit {
 public:
  explicit TScopeExit(Action leave) : Leave(std::move(leave)) {}
  ~TScopeExit() { Leave(); }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

 private:
  Action Leave;
};

void CloseArchive() {
  if (Resource) Resource->Close();
  TqorResource::FreeItem(ResourceItem);
  Resource.reset();
}

void LoadFromArchive() {
  Resource = std::make_unique<TqorResource>();
  // Stands before Open, so the archive object is also dropped when an exception from opening or a
  // later step unwinds through here.
  TScopeExit archive(CloseArchive);
  // A wrong signature is no reason to stop: every lookup then finds
  // nothing and the show runs with empty slots.
  Resource->Open(ShowFilePath(ArchiveFile));
  CreatePostTarget();
  LoadTextures();
  CreateBoardScenes();
  CreateTitleScene();
  CreateMachineRoom();
  CreateCubeScene();
  CreateRingScene();
  CreateTowerScene();
  LoadShaders();
  BuildShowPrograms(ShowFilePath(ProgramListFile));
}

void LoadMusic() {
  MusicPlayer = std::make_unique<TqorBassPlayer>();
  MusicPlayer->LoadMusic(MusicChannel, ShowFilePath(MusicFile));
  MusicPlayer->SetVolume(100);
  // Holds up loading for 1000 ms on the real clock; a manual clock just steps ahead by that
  // amount.
  Sleep(MusicSettleMs);
}
}  // namespace

std::string ShowFilePath(const std::string& Name) {
  std::error_code error;
  // With the error code passed in, a failed lookup does not throw and the plain name is used. For
  // an executable at /opt/show/demo, the first place tried is /opt/show/ plus the name.
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path beside = executable.parent_path() / Name;
    if (std::filesystem::exists(beside, error)) return beside.string();
  }
  return Name;
}

void CreateShowEngine(int32_t Width, int32_t Height, int32_t Refresh, bool FullScreenMode, bool WaitForSync) {
  Engine = std::make_unique<TqorEngine>(nullptr, Width, Height, Refresh, true, "Ferrolith", Scene1Update,
                                        Scene1Render, FullScreenMode, true, true, false, WaitForSync, true, 0, 0);
}

void HideCursorIfFullScreen() {
  if (Engine->FullScreen) Engine->ShowCursor(false);
}

void LoadAll(TMusicMode Music) {
  SetCursor(LoadCursor(IDC_WAIT));
  {
    // The inner block puts the arrow back before HideCursorIfFullScreen runs; at the end of the
    // function it would make the cursor visible again.
    TScopeExit cursor([] { SetCursor(LoadCursor(IDC_ARROW)); });
    LoadFromArchive();
    TqorD3D& d3d = *Engine->D3D;
    // The casts keep the aspect ratio fractional: 1280 by 720 gives about 1.78, where integer
    // division would give 1.
    d3d.SetProjection(static_cast<float>(d3d.Width) / static_cast<float>(d3d.Height), NearPlane, FarPlane,
                      FieldOfView);
    if (Music == TMusicMode::Play) LoadMusic();
  }
  HideCursorIfFullScreen();
  // Silent mode skips LoadMusic, so the player can be null here.
  if (MusicPlayer) MusicPlayer->Play(MusicChannel, false);
  Engine->ResyncClock();
}

void ReleaseAll() {
  FreeBoardScenes();
  FreeTitleScene();
  FreeMachineRoom();
  FreeCubeScene();
  FreeRingScene();
  FreeTowerScene();
  ReleaseTextures();
  FreeShaders();
  // The post target's texture belongs to the device, so it goes first.
  PostTarget.reset();
  Engine.reset();
  MusicPlayer.reset();
}

int RunDemo() {
  if (!RunSetup()) return 0;
  // Stands before the engine is made, so the early return for a failed engine releases too.
  TScopeExit release(ReleaseAll);
  CreateShowEngine(ScreenWidth, ScreenHeight, RefreshRate, FullScreen, VSync);
  Engine->ShowFps = ParamExists("SHOWFPS");
  if (!Engine->Ok) {
    MessageBox(nullptr, Engine->ErrorText, "Error");
    return 1;
  }
  LoadAll(TMusicMode::Play);
  Engine->Run();
  return 0;
}
