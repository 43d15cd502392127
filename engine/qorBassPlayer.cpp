// qorBassPlayer: the music player on top of our sound output.
#include "qorBassPlayer.h"

#include <filesystem>

namespace {

constexpr int kOutputFrequency = 44100;
constexpr uint32_t kStreamFlags = audio::kChannelLoop | audio::kChannelEffects;
constexpr uint32_t kModuleFlags = audio::kModuleVolumeRamp | audio::kChannelEffects;

}  // namespace

TqorBassPlayer::TqorBassPlayer() {
  if (!Audio.Init(kOutputFrequency)) {
    SetError("BASS player initialization error.");
    return;
  }
  // The mixer runs on the output's own thread and decodes as it goes, so a
  // slow frame cannot starve it; a short device buffer is all it needs.
  Audio.Start();
  Handles.emplace();
}

TqorBassPlayer::~TqorBassPlayer() {
  Audio.Stop();
  if (Handles) {
    // A handle is either a stream or a module; the other call refuses it.
    for (const uint32_t handle : *Handles) {
      Audio.FreeStream(handle);
      Audio.FreeModule(handle);
    }
    Handles.reset();
  }
  Audio.Free();
}

bool TqorBassPlayer::LoadMusic(uint32_t& Channel, const std::string& FileName) {
  // Without an output nothing can load; the first error, the real cause, stays.
  if (!Handles) {
    Channel = 0;
    return false;
  }
  std::error_code error;
  if (!std::filesystem::exists(FileName, error)) {
    SetError("File not exists.");
    return false;
  }
  Channel = Audio.CreateFileStream(FileName, kStreamFlags);
  if (Channel == 0) Channel = Audio.LoadModuleFile(FileName, kModuleFlags);
  if (Channel == 0) {
    SetError("Not supported music file.");
    return false;
  }
  Handles->push_back(Channel);
  return true;
}

bool TqorBassPlayer::Play(uint32_t Channel, bool Restart) { return Audio.Play(Channel, Restart); }

uint32_t TqorBassPlayer::GetPosition(uint32_t Channel) {
  return static_cast<uint32_t>(Audio.Position(Channel));
}

void TqorBassPlayer::SetVolume(int Volume) { Audio.SetVolume(Volume); }

bool TqorBassPlayer::Pause(uint32_t Channel) { return Audio.Pause(Channel); }

bool TqorBassPlayer::SetPosition(uint32_t Channel, uint64_t Bytes) { return Audio.SetPosition(Channel, Bytes); }

uint64_t TqorBassPlayer::Seconds2Bytes(uint32_t Channel, double Seconds) {
  // SetPosition rounds down to a whole frame itself.
  return Seconds > 0 ? static_cast<uint64_t>(Seconds * static_cast<double>(Audio.BytesPerSecond(Channel))) : 0;
}

double TqorBassPlayer::Bytes2Seconds(uint32_t Channel, uint64_t Bytes) {
  const uint64_t perSecond = Audio.BytesPerSecond(Channel);
  return perSecond ? static_cast<double>(Bytes) / static_cast<double>(perSecond) : 0;
}

uint64_t TqorBassPlayer::GetLength(uint32_t Channel) { return Audio.Length(Channel); }
