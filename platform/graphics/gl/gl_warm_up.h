// gl_warm_up.h: loading's head start on a software rasteriser. Building a
// program list makes every program it names; its setups are then drawn,
// one at a time as the caller schedules them, into a few pixels nobody
// sees: a driver that makes code of its own for each program in each setup
// (llvmpipe compiles pixel and vertex code for the blend, depth, formats,
// sampling and vertex layout around a program) makes it now rather than in
// the frame that first needs it. Nothing the device keeps is touched: no
// Direct3D state, no uniform, no pixel of a target; what the warm-up binds
// goes through the state cache, and what it makes is gone with it. No other
// call of the device may come between its draws.
#pragma once

#include <chrono>
#include <memory>
#include <vector>

#include "device_tools.h"
#include "gl_api.h"
#include "gl_program_key.h"
#include "gl_program_list.h"

class GlDevice;
class WarmUpStandIns;

// A listed program as this device built it.
struct WarmUpProgram {
  ProgramKey Key;
  GLuint Name = 0;  // 0: not built (its pixel shader no longer exists)
};

class GlProgramWarmUp final : public IProgramWarmUp {
 public:
  GlProgramWarmUp(GlDevice& device, std::vector<WarmUpProgram> programs, std::vector<ListedSetup> setups);
  ~GlProgramWarmUp() override;
  GlProgramWarmUp(const GlProgramWarmUp&) = delete;
  GlProgramWarmUp& operator=(const GlProgramWarmUp&) = delete;

  uint32_t SetupCount() const override { return static_cast<uint32_t>(setups_.size()); }
  void DrawSetup(uint32_t index) override;
  bool LoadingTimeLeft() const override;

 private:
  GlDevice& device_;
  std::vector<WarmUpProgram> programs_;
  std::vector<ListedSetup> setups_;
  std::unique_ptr<WarmUpStandIns> standIns_;
  std::chrono::steady_clock::time_point deadline_;
};
