// Demo: what every front end does with the show around the engine. Creates
// the engine with the timeline's first pair, loads every asset in its
// order, starts the music, rewinds and releases everything again. Which
// loop plays the frames is the front end's business.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "d3d9_device.h"
#include "qorBassPlayer.h"
#include "sGlobals.h"

extern std::unique_ptr<TqorBassPlayer> MusicPlayer;
extern uint32_t MusicChannel;

// The folders the show's files are looked for in, in order: beside the
// executable, the installation's data folder (share/ferrolith, or
// share/games/ferrolith for a program in a games folder), the working
// directory.
std::vector<std::string> ShowFileFolders();
// A file the show reads: the first of ShowFileFolders that holds it,
// otherwise the name as given.
std::string ShowFilePath(const std::string& Name);
// The same, but a file found nowhere throws std::runtime_error saying where
// it was looked for.
std::string RequireShowFile(const std::string& Name);

// The engine with the timeline installed and its first pair, windowed or
// full screen; test Engine->Ok.
void CreateShowEngine(int32_t Width, int32_t Height, int32_t Refresh, bool FullScreenMode, bool WaitForSync);
// The same engine in a window of the caller's, windowed and without
// vertical sync; a window never shown keeps it out of sight.
void CreateShowEngineIn(HWND Window, int32_t Width, int32_t Height);
// For a process that only warms the driver's disk cache up for the show:
// the archive's pixel shaders, then every program of the program list
// built and drawn in its setups as `Plan` says. Needs the engine; throws
// as LoadAll does for a missing archive.
void WarmUpShowSetups(const TWarmUpPlan& Plan);
// One black frame, so the window is black rather than whatever the screen
// held until the first frame of the show.
void PresentBlackFrame();
void HideCursorIfFullScreen();

enum class TMusicMode {
  Play,    // load the music, wait a second for the output to settle, start it
  Silent,  // no music player at all: capture and benchmark keep time themselves
};
// Archive, post target, textures, scene units, shaders, projection, music;
// the clock starts from its end. A missing archive (and in Play mode a
// missing music file) throws std::runtime_error, an unreadable one
// EqorFileOpenError.
void LoadAll(TMusicMode Music, const TWarmUpPlan& WarmUp = {});
// LoadAll in its two halves: everything loaded, the program list's setups
// drawn as `WarmUp` says (alone, by default), the music not started yet;
// then the music started at demo time At (when there is music) and the
// clock resynchronised, so the next frame counts from now.
void LoadShow(TMusicMode Music, const TWarmUpPlan& WarmUp = {});
void StartMusicAndClock(uint32_t At);
// The loaded show back at demo time 0 as a fresh start leaves it, in the
// same window and device, the music left alone: what loading made is freed
// and loaded again in its order from the start of the random sequence (each
// scene unit's load procedure starts its own state afresh), and the shared
// scene state, the particle clock, the engine's time and scene pair and the
// device's states are those the program starts with. Throws
// std::runtime_error when the device cannot be reset or the archive has
// gone. The program list's setups are drawn as `WarmUp` says.
void RewindShow(const TWarmUpPlan& WarmUp = {});
// The scene units, textures, shaders, the engine and the music player.
// Accepts what was never created.
void ReleaseAll();

