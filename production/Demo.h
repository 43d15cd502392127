// Demo: the program's own sequence around the engine. Creates the engine
// with the chosen settings, loads every asset in its order, starts the
// music, runs the loop and releases everything again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "qorBassPlayer.h"

extern std::unique_ptr<TqorBassPlayer> MusicPlayer;
extern uint32_t MusicChannel;

// A file the show reads: the one beside the executable when it is there,
// otherwise the name as given (the working directory).
std::string ShowFilePath(const std::string& Name);

// The engine with scene 1's pair, windowed or full screen; test Engine->Ok.
void CreateShowEngine(int32_t Width, int32_t Height, int32_t Refresh, bool FullScreenMode, bool WaitForSync);
void HideCursorIfFullScreen();

enum class TMusicMode {
  Play,    // load the music, wait a second for the output to settle, start it
  Silent,  // no music player at all: capture and benchmark keep time themselves
};
// Archive, post target, textures, scene units, shaders, projection, music;
// the clock starts from its end. A missing archive throws EqorFileOpenError.
void LoadAll(TMusicMode Music);
// The scene units, textures, shaders, the engine and the music player.
// Accepts what was never created.
void ReleaseAll();

// The interactive show: settings dialog, engine, loading, loop, release.
// The process exit code.
int RunDemo();
