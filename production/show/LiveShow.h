// LiveShow: the show in its window when it starts later than 0 or runs with
// the developer keys. A later start is reached by fast-forwarding on a
// borrowed manual clock; then the music is placed at the same demo time and
// the clock resynchronised, so picture and sound go on together. With the
// developer keys our loop takes Space, Right, Left, Home, L and F12 before
// the window procedure sees them (Escape and the close box still end the
// show), and the window title shows the demo time and the scene.
//
// What has been played cannot be unplayed: every scene keeps state in
// objects of its own, so going back means playing from 0 again in a fresh
// program. Left, Home and the return of a looped scene start the program
// anew with --start (and --loop), the settings of its command line kept.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ShowOptions.h"

#include "window.h"

// How far Right and Left move the show.
inline constexpr uint32_t SeekStepMs = 5000;

// Starts the program again at demo time Start, looping LoopScene (0: none).
using TRestart = std::function<void(uint32_t Start, int32_t LoopScene)>;

// CommandLine without its --start and --loop, then those of the restart.
std::vector<std::string> RestartArguments(const std::vector<std::string>& CommandLine, uint32_t Start,
                                          int32_t LoopScene);

class TLiveShow {
 public:
  // Works on the loaded show in Engine, its music not started yet.
  TLiveShow(bool DevKeys, int32_t LoopScene, TRestart Restart);

  // Fast-forwards to Time (0: nothing to do), starts the music there and the
  // clock, and says on stderr where the show and the music stand.
  void StartAt(uint32_t Time);
  // Until the show closes: with the developer keys our loop, otherwise the
  // engine's own.
  void Run();
  // One pass of our loop: one message, or one frame unless paused. False
  // once the quit message has been taken.
  bool RunOnce();

  bool Paused() const { return IsPaused; }
  // The scene L loops, 0 for none.
  int32_t LoopedScene() const { return LoopScene; }
  // "Ferrolith  2:15.3  scene 7", with "paused" and the looped scene.
  std::string Title() const;

 private:
  bool HandleKey(WPARAM Key);
  void TogglePause();
  // Forward by fast-forwarding from here, backward by a restart; the music
  // follows, a paused show stays paused.
  void SeekTo(uint32_t Time);
  void FastForwardTo(uint32_t Time);
  void PlaceMusicAndClock();
  // True when the looped scene's end came and the show went back.
  bool LoopAtSceneEnd();
  void SaveFrame();
  void UpdateTitle();

  bool DevKeys;
  bool IsPaused = false;
  bool Fresh = true;  // nothing played since loading: a fast-forward starts with frame 0
  int32_t LoopScene;
  TRestart Restart;
  std::string ShownTitle;
};

// The part of the interactive show after loading: started at Options.Start,
// with or without the developer keys, until it closes. A restart releases
// everything and replaces the process; when that fails it throws.
void RunLiveShow(const TShowOptions& Options);
