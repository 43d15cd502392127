// AudioSystem: SDL2 audio output driving the mixer from its callback thread.
// SDL converts our float stereo to whatever the device takes.
#include "AudioSystem.h"

#include <SDL.h>

#include <fstream>

#include "TrackerModuleSource.h"
#include "VorbisFileSource.h"

namespace audio {
namespace {

// About 23 ms at 44.1 kHz: short enough that Play is heard at once.
constexpr Uint16 kDeviceBufferFrames = 1024;

// SDL calls this on its audio thread with the mixer pointer that Init stored in userdata. A frame
// is two floats, 8 bytes, so a request for 8192 bytes renders 1024 frames.
void RenderCallback(void* mixer, Uint8* stream, int bytes) {
  const auto frames = static_cast<size_t>(bytes) / (2 * sizeof(float));
  static_cast<Mixer*>(mixer)->Render(reinterpret_cast<float*>(stream), frames);
}

// Tried before a decoder opens the path, so that an unreadable file gives FileOpen and a readable
// one the decoder refuses gives FileFormat.
bool Readable(const std::string& path) { return std::ifstream(path, std::ios::binary).good(); }

}  // namespace

// Lives on the heap because the callback keeps a raw pointer to the mixer: moving the unique_ptr
// leaves that address unchanged.
struct AudioSystem::Output {
  explicit Output(int rate) : mixer(rate) {}
  Mixer mixer;
  SDL_AudioDeviceID device = 0;
};

AudioSystem::AudioSystem() = default;

// On an object that was never initialised, Free only records NotInitialised.
AudioSystem::~AudioSystem() { Free(); }

// output_ is set only once the device is open, so a failed Init leaves the object uninitialised
// and it can be called again.
bool AudioSystem::Init(int frequency) {
  if (output_) return Fail(AudioError::AlreadyInitialised);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Fail(AudioError::NoDevice);
  auto output = std::make_unique<Output>(frequency);
  SDL_AudioSpec wanted{};
  wanted.freq = frequency;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 2;
  wanted.samples = kDeviceBufferFrames;
  wanted.callback = RenderCallback;
  wanted.userdata = &output->mixer;
  SDL_AudioSpec obtained{};
  // No allowed changes: SDL converts to the device's own format for us.
  output->device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  // SDL reports failure as device 0. Quitting here balances the SDL_InitSubSystem above, as Free
  // will not do it while output_ is empty.
  if (output->device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return Fail(AudioError::NoDevice);
  }
  output_ = std::move(output);
  return Succeed();
}

bool AudioSystem::Start() {
  if (!Initialised()) return false;
  SDL_PauseAudioDevice(output_->device, 0);
  return Succeed();
}

bool AudioSystem::Stop() {
  if (!Initialised()) return false;
  SDL_PauseAudioDevice(output_->device, 1);
  return Succeed();
}

bool AudioSystem::Free() {
  if (!Initialised()) return false;
  SDL_CloseAudioDevice(output_->device);  // waits for a running callback to return
  // The mixer may go only after the device is closed, since a running callback still uses it.
  output_.reset();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return Succeed();
}

// Callers must have checked Initialised, as output_ is used unchecked. A null source means the
// decoder refused the file; the returned 0 then stands for no channel.
ChannelHandle AudioSystem::AddChannel(std::unique_ptr<AudioSource> source, ChannelKind kind, uint32_t flags) {
  if (!source) {
    Fail(AudioError::FileFormat);
    return 0;
  }
  const ChannelHandle handle = output_->mixer.Add(std::move(source), kind, (flags & kChannelLoop) != 0);
  Succeed();
  return handle;
}

ChannelHandle AudioSystem::CreateFileStream(const std::string& path, uint32_t flags) {
  if (!Initialised()) return 0;
  if (!Readable(path)) {
    Fail(AudioError::FileOpen);
    return 0;
  }
  return AddChannel(OpenVorbisFile(path), ChannelKind::Stream, flags);
}

ChannelHandle AudioSystem::LoadModuleFile(const std::string& path, uint32_t flags) {
  if (!Initialised()) return 0;
  if (!Readable(path)) {
    Fail(AudioError::FileOpen);
    return 0;
  }
  const bool ramp = (flags & kModuleVolumeRamp) != 0;
  return AddChannel(OpenTrackerModule(path, output_->mixer.OutputRate(), ramp), ChannelKind::Module, flags);
}

// The kind must match as well as the handle: FreeStream on a module's handle fails with
// UnknownHandle and leaves the module in place.
bool AudioSystem::RemoveChannel(ChannelHandle handle, ChannelKind kind) {
  if (!Initialised()) return false;
  return output_->mixer.Remove(handle, kind) ? Succeed() : Fail(AudioError::UnknownHandle);
}

bool AudioSystem::FreeStream(ChannelHandle handle) { return RemoveChannel(handle, ChannelKind::Stream); }

bool AudioSystem::FreeModule(ChannelHandle handle) { return RemoveChannel(handle, ChannelKind::Module); }

bool AudioSystem::Play(ChannelHandle handle, bool restart) {
  if (!Initialised()) return false;
  return output_->mixer.Play(handle, restart) ? Succeed() : Fail(AudioError::UnknownHandle);
}

bool AudioSystem::Pause(ChannelHandle handle) {
  if (!Initialised()) return false;
  return output_->mixer.Pause(handle) ? Succeed() : Fail(AudioError::UnknownHandle);
}

// In a stereo channel a frame is 4 bytes, so asking for byte 10 lands on frame 2, byte 8.
bool AudioSystem::SetPosition(ChannelHandle handle, uint64_t bytes) {
  if (!Initialised()) return false;
  return output_->mixer.SetPositionBytes(handle, bytes) ? Succeed() : Fail(AudioError::UnknownHandle);
}

// Failure needs its own value here because 0 is a valid position, the start of the data. The test
// below asks whether there is an answer, not whether it is zero.
uint64_t AudioSystem::Position(ChannelHandle handle) {
  if (!Initialised()) return kNoPosition;
  const auto position = output_->mixer.PositionBytes(handle);
  if (!position) {
    Fail(AudioError::UnknownHandle);
    return kNoPosition;
  }
  Succeed();
  return *position;
}

uint64_t AudioSystem::BytesPerSecond(ChannelHandle handle) {
  if (!Initialised()) return 0;
  const auto rate = output_->mixer.BytesPerSecond(handle);
  if (!rate) {
    Fail(AudioError::UnknownHandle);
    return 0;
  }
  Succeed();
  return *rate;
}

// A channel with no decodable frames also has length 0; LastError tells that from a failure.
uint64_t AudioSystem::Length(ChannelHandle handle) {
  if (!Initialised()) return 0;
  const auto length = output_->mixer.LengthBytes(handle);
  if (!length) {
    Fail(AudioError::UnknownHandle);
    return 0;
  }
  Succeed();
  return *length;
}

// Acts on the whole mixer rather than one channel, so a missing Init is the only failure.
bool AudioSystem::SetVolume(int percent) {
  if (!Initialised()) return false;
  output_->mixer.SetVolume(percent);
  return Succeed();
}

}  // namespace audio
