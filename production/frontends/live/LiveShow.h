// LiveShow: the show in its window. It plays on the engine's clock through
// the frame driver, with the engine's own message handling; a later start is
// reached by fast-forwarding, then the music is placed at the same demo time
// and the clock resynchronised, so picture and sound go on together. With
// the developer keys the engine offers us Space, Right, Left, Home, L and
// F12 before its window procedure sees them (Escape and the close box still
// end the show), and the window title shows the demo time and the scene.
//
// What has been played cannot be unplayed: the show's state is built frame
// by frame, so going back (Left, Home, the return of a looped scene) rewinds
// the show to 0 in place (RewindShow: same window, device and music) and
// fast-forwards it to the wanted time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FrameDriver.h"
#include "ShowOptions.h"
#include "d3d9_types.h"
#include "sGlobals.h"
#include "window.h"

// How far Right and Left move the show.
inline constexpr uint32_t SeekStepMs = 5000;
// The frame rate a fast-forward of the live show plays at.
inline constexpr uint32_t FastForwardFps = 60;

class TLiveShow {
 public:
  // Works on the loaded show in Engine, its music not started yet. A rewind
  // draws the program list's setups as RewindWarmUp says.
  TLiveShow(bool DevKeys, int32_t LoopScene, TWarmUpPlan RewindWarmUp = {});
  ~TLiveShow();
  TLiveShow(const TLiveShow&) = delete;
  TLiveShow& operator=(const TLiveShow&) = delete;

  // Fast-forwards to Time (0: nothing to do), starts the music there and the
  // clock, and says on stderr where the show and the music stand.
  void StartAt(uint32_t Time);
  // Until the show closes.
  void Run();
  // One pass of the loop: every waiting message, then one frame unless
  // paused, then what the keys asked for. False once the quit message has
  // been taken.
  bool RunOnce();

  bool Paused() const { return Driver.Policy() == TTimePolicy::Held; }
  // The scene L loops, 0 for none.
  int32_t LoopedScene() const { return LoopScene; }
  // "Ferrolith  2:15.3  scene 7", with "paused" and the looped scene.
  std::string Title() const;

 private:
  // Takes a developer key; true when it was one.
  bool HandleKey(WPARAM Key);
  void TogglePause();
  // Forward by fast-forwarding from here, backward by rewinding to 0 and
  // fast-forwarding from there; the music follows, a paused show stays
  // paused.
  void SeekTo(uint32_t Time);
  void FastForwardTo(uint32_t Time);
  // Where Right and Left count from: the seek asked for or running, else now.
  uint32_t SeekBase() const;
  void PlaceMusicAndClock(bool Pause);
  // True when the looped scene's end came and the show went back.
  bool LoopAtSceneEnd();
  // The engine's hook after a frame is drawn: keeps its picture where F12
  // may want it (a save asked for, a pause or a seek about to show it, a
  // paused show redrawn), and makes a save asked for.
  void FrameDrawn();
  void SaveShownPicture();
  void UpdateTitle();

  TFrameDriver Driver{FastForwardFps};
  bool DevKeys;
  int32_t LoopScene;
  TWarmUpPlan RewindWarmUp;
  // A seek a key asked for, made once the messages are taken, and the one
  // being made.
  std::optional<uint32_t> PendingSeek, SeekingTo;
  bool PauseAsked = false, SaveAsked = false, KeepNextPicture = false;
  // The picture on screen, as far as F12 needs it.
  struct {
    std::vector<D3DCOLOR> Pixels;
    UINT Width = 0, Height = 0;
    uint32_t Time = 0;
    bool Ok = false;
  } Shown;
  std::string ShownTitle;
};

// The interactive show: settings dialog, engine, loading, loop, release;
// Options.Start and Options.Dev start it later and give it the developer
// keys. The process exit code: 0 after the show or "Quit", 2 (said on
// stderr, before the dialog) for a start not before the show's end, 1 when
// the engine could not be made (shown in a box titled "Error" once everything is
// released). Other start-up failures throw, everything released, as does
// going back when the show cannot be rewound (see RewindShow).
int RunDemo(const TShowOptions& Options = {});
