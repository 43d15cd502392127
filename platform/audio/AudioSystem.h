// AudioSystem: the sound output the music player talks to. One object is one
// opened output device with its mixer; the mixing runs on the output's own
// thread and is invisible to callers. Calls made before a successful Init (or
// after Free) fail with AudioError::NotInitialised and change nothing.
//
// Positions are counted in bytes of decoded 16-bit data of the channel, at
// the channel's own rate and channel count, as a byte-based player counts them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Mixer.h"

namespace audio {

enum class AudioError {
  None,
  NotInitialised,      // no Init yet, or Init failed
  AlreadyInitialised,  // Init twice
  NoDevice,            // no output device could be opened
  FileOpen,            // the file cannot be read
  FileFormat,          // the file is not of the kind asked for
  UnknownHandle,       // no channel of that kind with this handle
};

// Channel flags, one bit each.
inline constexpr uint32_t kChannelLoop = 0x4;           // start again at the end of the data
inline constexpr uint32_t kChannelEffects = 0x80;       // effects allowed; none are offered, so no change
inline constexpr uint32_t kModuleVolumeRamp = 0x200;    // modules: smooth volume steps

// What Position returns when it has no answer (all bits set).
inline constexpr uint64_t kNoPosition = ~uint64_t{0};

class AudioSystem {
 public:
  AudioSystem();
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // Opens the system's default output device, stereo at `frequency` Hz,
  // paused until Start.
  bool Init(int frequency);
  bool Start();  // output runs
  bool Stop();   // output pauses; channels keep their places
  // Stops output, frees every channel and closes the device.
  bool Free();

  // An OGG Vorbis file as a stream; 0 when the file cannot be read or is not
  // OGG Vorbis. Flags: kChannelLoop, kChannelEffects.
  ChannelHandle CreateFileStream(const std::string& path, uint32_t flags);
  // A tracker module rendered at the output rate; 0 on failure.
  // Flags: kChannelLoop, kChannelEffects, kModuleVolumeRamp.
  ChannelHandle LoadModuleFile(const std::string& path, uint32_t flags);
  bool FreeStream(ChannelHandle handle);
  bool FreeModule(ChannelHandle handle);

  // Starts a channel: from its beginning when restart is set, else from
  // where it stands (a channel that ran to its end starts again).
  bool Play(ChannelHandle handle, bool restart);
  // Stops a channel where it stands; Play without restart goes on from there.
  bool Pause(ChannelHandle handle);
  // Moves a channel to a position in decoded bytes (rounded down to a whole
  // frame), playing or not.
  bool SetPosition(ChannelHandle handle, uint64_t bytes);
  // The channel's position in decoded bytes, kNoPosition on failure.
  uint64_t Position(ChannelHandle handle);
  // Decoded bytes a second of the channel plays; 0 on failure.
  uint64_t BytesPerSecond(ChannelHandle handle);
  // Decoded bytes of the channel's data from start to end, as far as it
  // decodes; 0 on failure.
  uint64_t Length(ChannelHandle handle);

  // Output volume in percent; values outside 0..100 are clamped.
  bool SetVolume(int percent);

  // The failure of the last call (None after a success).
  AudioError LastError() const { return lastError_; }

 private:
  bool Succeed();
  bool Fail(AudioError error);
  bool Initialised();
  ChannelHandle AddChannel(std::unique_ptr<AudioSource> source, ChannelKind kind, uint32_t flags);
  bool RemoveChannel(ChannelHandle handle, ChannelKind kind);

  struct Output;
  std::unique_ptr<Output> output_;
  AudioError lastError_ = AudioError::None;
};

}  // namespace audio
