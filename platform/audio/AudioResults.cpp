// AudioResults.cpp: how every sound output records the result of its
// calls, the desktop's and the browser's alike.
#include "AudioSystem.h"

namespace audio {

bool AudioSystem::Succeed() {
  lastError_ = AudioError::None;
  return true;
}

bool AudioSystem::Fail(AudioError error) {
  lastError_ = error;
  return false;
}

bool AudioSystem::Initialised() { return output_ != nullptr || Fail(AudioError::NotInitialised); }

}  // namespace audio
