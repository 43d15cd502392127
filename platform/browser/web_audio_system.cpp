// web_audio_system.cpp: the sound output in a web page, on Web Audio. A
// stream is decoded whole when it is created (stb_vorbis, compiled in) and
// handed to the page as one buffer, which the browser plays on its own audio
// thread: a slow frame never makes the music stutter, and the position read
// back is the audio clock itself. Tracker modules have no player here.
//
// Browsers let a page make sound only after a click: the page makes its
// AudioContext in the click handler of its "Run" button (Module.audioContext)
// and Init takes that one; without it Init reports no device and the show
// runs silent, as on a desktop without a sound card.
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <iterator>
#include <vector>

#include "AudioSystem.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace audio {
namespace {

// The channel registry lives on the page: Module.ferrolithChannels, keyed
// by handle, each {buffer, source, startedAt, offset, playing, loop}.
EM_JS(int, OpenPageAudio, (int), {
  const context = Module.audioContext;
  if (!context) return 0;
  if (!Module.ferrolithGain) {
    Module.ferrolithGain = context.createGain();
    Module.ferrolithGain.connect(context.destination);
  }
  Module.ferrolithChannels = Module.ferrolithChannels || {};
  return 1;
});

EM_JS(void, ResumePageAudio, (int running), {
  const context = Module.audioContext;
  if (!context) return;
  if (running) context.resume(); else context.suspend();
});

EM_JS(void, ClosePageAudio, (), {
  for (const handle in Module.ferrolithChannels) {
    const channel = Module.ferrolithChannels[handle];
    if (channel.source) channel.source.stop();
  }
  Module.ferrolithChannels = {};
});

// Interleaved 16-bit samples become one float plane per channel.
EM_JS(void, AddPageChannel, (int handle, const short* samples, int frames, int channels, int rate, int loop), {
  const context = Module.audioContext;
  const buffer = context.createBuffer(channels, frames, rate);
  for (let c = 0; c < channels; ++c) {
    const plane = buffer.getChannelData(c);
    for (let i = 0, at = (samples >> 1) + c; i < frames; ++i, at += channels) plane[i] = HEAP16[at] / 32768;
  }
  Module.ferrolithChannels[handle] = {buffer: buffer, source: null, startedAt: 0, offset: 0, playing: false, loop: !!loop};
});

EM_JS(int, RemovePageChannel, (int handle), {
  const channel = Module.ferrolithChannels[handle];
  if (!channel) return 0;
  if (channel.source) channel.source.stop();
  delete Module.ferrolithChannels[handle];
  return 1;
});

// Seconds into the buffer where the channel stands now.
EM_JS(double, PageChannelSeconds, (int handle), {
  const channel = Module.ferrolithChannels[handle];
  if (!channel) return -1;
  if (!channel.playing) return channel.offset;
  const played = channel.offset + Module.audioContext.currentTime - channel.startedAt;
  const length = channel.buffer.duration;
  return channel.loop ? played % length : Math.min(played, length);
});

EM_JS(int, PlayPageChannel, (int handle, int restart), {
  const channel = Module.ferrolithChannels[handle];
  if (!channel) return 0;
  const context = Module.audioContext;
  let offset = restart ? 0 : channel.offset;
  if (channel.playing) {
    if (!restart) return 1;
    channel.source.stop();
  }
  if (offset >= channel.buffer.duration) offset = 0;  // a channel that ran out starts again
  const source = context.createBufferSource();
  source.buffer = channel.buffer;
  source.loop = channel.loop;
  source.connect(Module.ferrolithGain);
  source.start(0, offset);
  channel.source = source;
  channel.offset = offset;
  channel.startedAt = context.currentTime;
  channel.playing = true;
  return 1;
});

EM_JS(int, PausePageChannel, (int handle, double seconds), {
  const channel = Module.ferrolithChannels[handle];
  if (!channel) return 0;
  if (channel.source) channel.source.stop();
  channel.source = null;
  channel.playing = false;
  channel.offset = seconds;
  return 1;
});

EM_JS(void, SetPageVolume, (double gain), {
  if (Module.ferrolithGain) Module.ferrolithGain.gain.value = gain;
});

std::vector<char> ReadFile(const std::string& path, bool& readable) {
  std::ifstream file(path, std::ios::binary);
  readable = file.good();
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

// What the page's registry does not know: each channel's decoded format.
struct AudioSystem::Output {
  struct Format {
    ChannelKind Kind;
    int Channels, Rate;
    uint64_t Frames;  // as far as the file decoded
  };
  std::map<ChannelHandle, Format> Channels;
  ChannelHandle NextHandle = 1;
};

AudioSystem::AudioSystem() = default;

AudioSystem::~AudioSystem() { Free(); }

bool AudioSystem::Init(int frequency) {
  if (output_) return Fail(AudioError::AlreadyInitialised);
  if (!OpenPageAudio(frequency)) return Fail(AudioError::NoDevice);
  output_ = std::make_unique<Output>();
  ResumePageAudio(0);
  return Succeed();
}

bool AudioSystem::Start() {
  if (!Initialised()) return false;
  ResumePageAudio(1);
  return Succeed();
}

bool AudioSystem::Stop() {
  if (!Initialised()) return false;
  ResumePageAudio(0);
  return Succeed();
}

bool AudioSystem::Free() {
  if (!Initialised()) return false;
  ClosePageAudio();
  output_.reset();
  return Succeed();
}

ChannelHandle AudioSystem::CreateFileStream(const std::string& path, uint32_t flags) {
  if (!Initialised()) return 0;
  bool readable = false;
  const std::vector<char> file = ReadFile(path, readable);
  if (!readable) {
    Fail(AudioError::FileOpen);
    return 0;
  }
  int channels = 0, rate = 0;
  short* samples = nullptr;
  const int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(file.data()),
                                              static_cast<int>(file.size()), &channels, &rate, &samples);
  if (frames <= 0 || channels <= 0 || rate <= 0) {
    std::free(samples);
    Fail(AudioError::FileFormat);
    return 0;
  }
  const ChannelHandle handle = output_->NextHandle++;
  AddPageChannel(static_cast<int>(handle), samples, frames, channels, rate, (flags & kChannelLoop) != 0);
  std::free(samples);
  output_->Channels[handle] = {ChannelKind::Stream, channels, rate, static_cast<uint64_t>(frames)};
  Succeed();
  return handle;
}

ChannelHandle AudioSystem::LoadModuleFile(const std::string& path, uint32_t) {
  if (!Initialised()) return 0;
  bool readable = false;
  ReadFile(path, readable);
  Fail(readable ? AudioError::FileFormat : AudioError::FileOpen);
  return 0;
}

bool AudioSystem::RemoveChannel(ChannelHandle handle, ChannelKind kind) {
  if (!Initialised()) return false;
  auto found = output_->Channels.find(handle);
  if (found == output_->Channels.end() || found->second.Kind != kind) return Fail(AudioError::UnknownHandle);
  RemovePageChannel(static_cast<int>(handle));
  output_->Channels.erase(found);
  return Succeed();
}

bool AudioSystem::FreeStream(ChannelHandle handle) { return RemoveChannel(handle, ChannelKind::Stream); }

bool AudioSystem::FreeModule(ChannelHandle handle) { return RemoveChannel(handle, ChannelKind::Module); }

bool AudioSystem::Play(ChannelHandle handle, bool restart) {
  if (!Initialised()) return false;
  return PlayPageChannel(static_cast<int>(handle), restart) ? Succeed() : Fail(AudioError::UnknownHandle);
}

bool AudioSystem::Pause(ChannelHandle handle) {
  if (!Initialised()) return false;
  const double seconds = PageChannelSeconds(static_cast<int>(handle));
  if (seconds < 0) return Fail(AudioError::UnknownHandle);
  PausePageChannel(static_cast<int>(handle), seconds);
  return Succeed();
}

bool AudioSystem::SetPosition(ChannelHandle handle, uint64_t bytes) {
  if (!Initialised()) return false;
  const uint64_t perSecond = BytesPerSecond(handle);
  if (perSecond == 0) return false;
  const auto& format = output_->Channels.at(handle);
  const uint64_t frameBytes = 2u * static_cast<uint64_t>(format.Channels);
  const double seconds = static_cast<double>(bytes / frameBytes * frameBytes) / static_cast<double>(perSecond);
  const bool playing = EM_ASM_INT({ return Module.ferrolithChannels[$0].playing ? 1 : 0; }, handle);
  PausePageChannel(static_cast<int>(handle), seconds);
  if (playing) PlayPageChannel(static_cast<int>(handle), 0);
  return Succeed();
}

uint64_t AudioSystem::Position(ChannelHandle handle) {
  if (!Initialised()) return kNoPosition;
  const uint64_t perSecond = BytesPerSecond(handle);
  if (perSecond == 0) return kNoPosition;
  const auto& format = output_->Channels.at(handle);
  const uint64_t frameBytes = 2u * static_cast<uint64_t>(format.Channels);
  const double seconds = PageChannelSeconds(static_cast<int>(handle));
  return static_cast<uint64_t>(seconds * static_cast<double>(format.Rate)) * frameBytes;
}

uint64_t AudioSystem::BytesPerSecond(ChannelHandle handle) {
  if (!Initialised()) return 0;
  auto found = output_->Channels.find(handle);
  if (found == output_->Channels.end()) {
    Fail(AudioError::UnknownHandle);
    return 0;
  }
  Succeed();
  return 2u * static_cast<uint64_t>(found->second.Channels) * static_cast<uint64_t>(found->second.Rate);
}

uint64_t AudioSystem::Length(ChannelHandle handle) {
  if (BytesPerSecond(handle) == 0) return 0;  // no such channel, and LastError says so
  const auto& format = output_->Channels.at(handle);
  return format.Frames * 2u * static_cast<uint64_t>(format.Channels);
}

bool AudioSystem::SetVolume(int percent) {
  if (!Initialised()) return false;
  SetPageVolume(std::clamp(percent, 0, 100) / 100.0);
  return Succeed();
}

}  // namespace audio
