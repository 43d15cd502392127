// qorBassPlayer: the music player. Loads the show's music as a looping
// stream (or, failing that, as a tracker module), starts it and reports its
// position. Without a sound device every call fails quietly and the show
// runs in silence.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "AudioSystem.h"
#include "qorClasses.h"

class TqorBassPlayer : public TqorObject {
 public:
  // Opens the default output at 44.1 kHz and starts it. On failure Ok is
  // false, ErrorText says so, and Handles stays absent.
  TqorBassPlayer();
  // Stops the output and frees every loaded piece of music.
  ~TqorBassPlayer() override;

  // Channel receives the handle of the loaded music, 0 when nothing loaded.
  // A missing file leaves Channel as it was.
  bool LoadMusic(uint32_t& Channel, const std::string& FileName);
  // Restart plays from the beginning; otherwise from where the music stands.
  bool Play(uint32_t Channel, bool Restart);
  // Playing position in bytes of decoded data; all bits set for a handle
  // that plays nothing.
  uint32_t GetPosition(uint32_t Channel);
  // Output volume, 0 to 100.
  void SetVolume(int Volume);

  // Our additions for the developer keys and a show started late: pausing
  // where the music stands, moving it, and converting between bytes and
  // seconds of the channel's decoded data (0 for a handle that plays nothing).
  bool Pause(uint32_t Channel);
  bool SetPosition(uint32_t Channel, uint64_t Bytes);
  uint64_t Seconds2Bytes(uint32_t Channel, double Seconds);
  // The length of the channel's decoded data in bytes, as far as it
  // decodes; 0 for a handle that plays nothing.
  uint64_t GetLength(uint32_t Channel);
  double Bytes2Seconds(uint32_t Channel, uint64_t Bytes);

  // Every stream or module loaded, present only when the output initialised.
  std::optional<std::vector<uint32_t>> Handles;

 private:
  audio::AudioSystem Audio;
};
