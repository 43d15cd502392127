// Demo.cpp: start-up, loading order and release order of the show.
#include "Demo.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "clock.h"
#include "qorEngine.h"
#include "qorGlobals.h"
#include "qorParticle.h"
#include "sGlobals.h"
#include "sLoadReport.h"
#include "ScopeExit.h"
#include "ShowTimeline.h"
#include "sTextures.h"
#include "window.h"

namespace fs = std::filesystem;

// Brings the show up, winds it back and takes it down around three shared globals: Engine, the
// archive in Resource, and MusicPlayer. The engine has to exist first, because loading sets the
// projection through Engine->D3D. LoadShow then opens the archive, builds everything from it,
// closes it again and loads the music if asked; StartMusicAndClock comes last. RewindShow swaps
// the content but keeps engine and player, while ReleaseAll drops all of it. Files are found
// through one ordered list of folders.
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

// Runs as a scope guard in both functions that open the archive, so Resource is set only while
// something is being loaded, even when a step throws.
void CloseArchive() {
  if (Resource) Resource->Close();
  TqorResource::FreeItem(ResourceItem);
  Resource.reset();
}

void LoadFromArchive(const TWarmUpPlan& WarmUp) {
  Resource = std::make_unique<TqorResource>();
  // Armed before the archive is looked up: RequireShowFile throws for a missing file, and Resource
  // must not stay set after that.
  TScopeExit archive(CloseArchive);
  // A wrong signature is no reason to stop: every lookup then finds
  // nothing and the show runs with empty slots.
  if (!Resource->Open(RequireShowFile(ArchiveFile))) ReportRefusedArchive();
  CreatePostTarget();
  LoadTextures();
  CreateBoardScenes();
  CreateTitleScene();
  CreateMachineRoom();
  CreateCubeScene();
  CreateRingScene();
  CreateTowerScene();
  LoadShaders();
  // Comes after LoadShaders because the programs are built from what it loaded. The list is found
  // with ShowFilePath, not RequireShowFile, so its absence does not throw here; the bare name is
  // passed on instead.
  BuildShowPrograms(ShowFilePath(ProgramListFile), WarmUp);
}

void SetShowProjection() {
  TqorD3D& d3d = *Engine->D3D;
  // Both sizes are cast before dividing: 1280 by 720 gives about 1.78, where integer division
  // would give 1 and distort the picture.
  d3d.SetProjection(static_cast<float>(d3d.Width) / static_cast<float>(d3d.Height), NearPlane, FarPlane, FieldOfView);
}

void LoadShowContent(const TWarmUpPlan& WarmUp) {
  LoadFromArchive(WarmUp);
  SetShowProjection();
}

// Everything loading made, in the order the scene units free it.
void ReleaseShowContent() {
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
}

// Music shorter than the show starts again from its beginning before the
// show is over, out of step with the scenes from there on.
void ReportShortMusic(const std::string& Path) {
  const double seconds = MusicPlayer->Bytes2Seconds(MusicChannel, MusicPlayer->GetLength(MusicChannel));
  const double showSeconds = ShowLengthMs / 1000.0;
  if (seconds >= showSeconds) return;
  // Tested after the comparison with the show's length, so a length of zero or below gets its own
  // message rather than "ends at 0.0 s".
  if (seconds <= 0) {
    ReportLoadProblem(Path, {}, "no music in it decodes. The show plays in silence.");
    return;
  }
  char text[160];
  std::snprintf(text, sizeof text, "the music ends at %.1f s, before the show at %.1f s; from there it plays again from its start",
                seconds, showSeconds);
  ReportLoadProblem(Path, {}, text);
}

void LoadMusic() {
  // Created before the file is looked up, and kept when the track does not load. A set MusicPlayer
  // therefore means that music was asked for, not that there is a track to hear.
  MusicPlayer = std::make_unique<TqorBassPlayer>();
  // No sound card or a file it cannot decode leaves the show silent; a
  // missing file is a broken installation and stops start-up.
  const std::string path = RequireShowFile(MusicFile);
  if (MusicPlayer->LoadMusic(MusicChannel, path))
    ReportShortMusic(path);
  else
    ReportLoadProblem(path, {}, MusicPlayer->ErrorText + " The show plays in silence.");
  MusicPlayer->SetVolume(100);
  Sleep(MusicSettleMs);
}
}  // namespace

std::vector<std::string> ShowFileFolders() {
  std::vector<fs::path> candidates;
  std::error_code error;
  // The error_code overloads keep a failed lookup from throwing: without the link, the folders
  // relative to the executable are left out and the working directory remains.
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    candidates.push_back(executable.parent_path());
    candidates.push_back((executable.parent_path() / FERROLITH_DATA_FROM_BIN).lexically_normal());
    // Installed the way Debian installs games: the program in /usr/games,
    // its files in /usr/share/games/ferrolith.
    candidates.push_back((executable.parent_path() / "../share/games/ferrolith").lexically_normal());
  }
  const fs::path here = fs::current_path(error);
  if (!error) candidates.push_back(here);
  std::vector<std::string> folders;
  // Drops repeats but keeps the first position, so a show started from its own folder lists that
  // folder once. The comparison is on text, which is why the joined paths above are normalised
  // first.
  for (const fs::path& folder : candidates)
    if (std::find(folders.begin(), folders.end(), folder.string()) == folders.end()) folders.push_back(folder.string());
  return folders;
}

std::string ShowFilePath(const std::string& Name) {
  for (const std::string& folder : ShowFileFolders()) {
    std::error_code error;
    const fs::path candidate = fs::path(folder) / Name;
    if (fs::exists(candidate, error)) return candidate.string();
  }
  // A relative name, so whoever opens it looks in the working directory and reports the failure in
  // its own way.
  return Name;
}

std::string RequireShowFile(const std::string& Name) {
  const std::string path = ShowFilePath(Name);
  std::error_code error;
  // ShowFilePath does not tell a hit from its fallback to the bare name, so existence is tested
  // once more before the path is trusted.
  if (fs::exists(path, error)) return path;
  std::string places;
  for (const std::string& folder : ShowFileFolders()) places += "\n  " + folder;
  throw std::runtime_error("\"" + Name + "\" is missing. It is looked for in:" + places);
}

namespace {
void CreateEngine(HWND Window, int32_t Width, int32_t Height, int32_t Refresh, bool FullScreenMode, bool WaitForSync) {
  // The timeline is installed before the engine is constructed, and the engine starts with the
  // procedures of its first row; RewindShow hands the same pair to StartOver.
  UseTimeline(ShowTimeline);
  const TTimelineRow& first = ShowTimeline[0];
  Engine = std::make_unique<TqorEngine>(Window, Width, Height, Refresh, true, "Ferrolith", first.Update, first.Render,
                                        FullScreenMode, true, true, false, WaitForSync, true, 0, 0);
}
}  // namespace

void CreateShowEngine(int32_t Width, int32_t Height, int32_t Refresh, bool FullScreenMode, bool WaitForSync) {
  CreateEngine(nullptr, Width, Height, Refresh, FullScreenMode, WaitForSync);
}

void CreateShowEngineIn(HWND Window, int32_t Width, int32_t Height) {
  CreateEngine(Window, Width, Height, 0, false, false);
}

void WarmUpShowSetups(const TWarmUpPlan& Plan) {
  Resource = std::make_unique<TqorResource>();
  TScopeExit archive(CloseArchive);
  Resource->Open(RequireShowFile(ArchiveFile));
  LoadShaders();
  // Guards unwind in reverse order, so the shaders are freed before the archive is closed. Nothing
  // loaded here outlives the call except what the driver keeps for itself.
  TScopeExit shaders(FreeShaders);
  BuildShowPrograms(ShowFilePath(ProgramListFile), Plan);
}

void PresentBlackFrame() {
  IDirect3DDevice9& device = *Engine->D3D->Device;
  // Only the colour target is cleared; the depth and stencil values are ignored without their
  // flags.
  device.Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(0xFF, 0, 0, 0), 1.0f, 0);
  device.Present();
}

void HideCursorIfFullScreen() {
  if (Engine->FullScreen) Engine->ShowCursor(false);
}

void LoadAll(TMusicMode Music, const TWarmUpPlan& WarmUp) {
  LoadShow(Music, WarmUp);
  StartMusicAndClock(0);
}

void LoadShow(TMusicMode Music, const TWarmUpPlan& WarmUp) {
  SetCursor(LoadCursor(IDC_WAIT));
  {
    // The inner block ends before HideCursorIfFullScreen, so the arrow is back before the cursor
    // is hidden. If loading throws, the arrow still returns and the hiding is skipped.
    TScopeExit cursor([] { SetCursor(LoadCursor(IDC_ARROW)); });
    LoadShowContent(WarmUp);
    if (Music == TMusicMode::Play) LoadMusic();
  }
  HideCursorIfFullScreen();
}

void StartMusicAndClock(uint32_t At) {
  if (MusicPlayer) {
    // Milliseconds become seconds with a floating divisor, so 2500 seeks to 2.5 s and not 2 s. At
    // 0 no seek is made.
    if (At > 0) MusicPlayer->SetPosition(MusicChannel, MusicPlayer->Seconds2Bytes(MusicChannel, At / 1000.0));
    MusicPlayer->Play(MusicChannel, false);
  }
  // Done after the seek and Play, so the time they take is not counted as demo time.
  Engine->ResyncClock();
}

void RewindShow(const TWarmUpPlan& WarmUp) {
  // Content goes before the device is reset. If StartOver then fails, the exception leaves an
  // engine with nothing loaded, which ReleaseAll can still clean up.
  ReleaseShowContent();
  ResetSharedState();
  if (!Engine->StartOver(ShowTimeline[0].Update, ShowTimeline[0].Render))
    throw std::runtime_error("the graphics device cannot be reset to play the show again from its start");
  // Seeded after the reset and before loading, because loading draws from the random sequence;
  // seeding later would give the reloaded scenes different values from a first start.
  SetRandomSeed(0);
  ParticleClock = 0;
  LoadShowContent(WarmUp);
}

void ReleaseAll() {
  // Must precede Engine.reset(), since content such as the post target's texture belongs to the
  // engine's device.
  ReleaseShowContent();
  Engine.reset();
  MusicPlayer.reset();
}
