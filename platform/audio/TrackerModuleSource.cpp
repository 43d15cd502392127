// TrackerModuleSource: a tracker module rendered by libopenmpt into signed
// 16-bit stereo frames at the output rate, played once through.
#include "TrackerModuleSource.h"

#include <fstream>
#include <libopenmpt/libopenmpt.hpp>
#include <sstream>

namespace audio {
namespace {

class TrackerModuleSource final : public AudioSource {
 public:
  TrackerModuleSource(std::unique_ptr<openmpt::module> module, int rate) : module_(std::move(module)), rate_(rate) {}

  int Channels() const override { return 2; }
  int SampleRate() const override { return rate_; }
  uint64_t Frames() const override {
    return static_cast<uint64_t>(module_->get_duration_seconds() * static_cast<double>(rate_));
  }

  size_t Read(int16_t* samples, size_t frames) override {
    return module_->read_interleaved_stereo(rate_, frames, samples);
  }

  bool Rewind() override {
    module_->set_position_seconds(0.0);
    return true;
  }

 private:
  std::unique_ptr<openmpt::module> module_;
  int rate_;
};

// libopenmpt's strength setting: -1 keeps its default ramping, 0 turns it off.
constexpr int kDefaultRamping = -1;
constexpr int kNoRamping = 0;

}  // namespace

std::unique_ptr<AudioSource> OpenTrackerModule(const std::string& path, int sampleRate, bool volumeRamping) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return nullptr;
  std::ostringstream quiet;  // libopenmpt's load log; a failed load is reported by our caller
  try {
    auto module = std::make_unique<openmpt::module>(file, quiet);
    module->set_render_param(openmpt::module::RENDER_VOLUMERAMPING_STRENGTH,
                             volumeRamping ? kDefaultRamping : kNoRamping);
    return std::make_unique<TrackerModuleSource>(std::move(module), sampleRate);
  } catch (const openmpt::exception&) {
    return nullptr;
  }
}

}  // namespace audio
