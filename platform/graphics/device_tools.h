// device_tools.h: what the show's own tooling needs of a graphics device
// beyond Direct3D 9: the picture read back, frames played without being
// seen, fill statistics, the part of a target that is shown, and programs
// built ahead of the frames. Every device hands this out beside itself
// (ToolsOf); the Direct3D 9 surface stays free of it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "d3d9_types.h"

class IDirect3DDevice9;

// What becomes of a frame's clears, draws and Present. States, transforms,
// lights and resources are kept exactly the same in every mode.
enum class DrawMode {
  Drawn,        // as Direct3D does them
  HistoryOnly,  // unseen, but for the draws made as history (SetHistoryDraws)
  Unseen,       // checked and answered as they would be, no pixel touched, nothing shown
};

// What the device counted since the last TakeStatistics, as sokol's frame
// statistics are. A fragment is written once it passed every test (alpha,
// stencil, depth) and reached its target; shaded once the rasteriser ran
// the fragment program for it, written or not (one that shades in blocks
// counts whole blocks). ProgramsBuilt counts every program generated since
// the device was made. A backend that rasterises or generates nothing, or
// whose GL cannot count, counts 0.
struct DeviceStatistics {
  UINT64 FragmentsWritten = 0;
  UINT64 FragmentsShaded = 0;
  UINT ProgramsBuilt = 0;
};

// A program list built (every program it names made), its setups drawn
// where nobody sees, one at a time, when and in the order its caller
// chooses: a driver that compiles code of its own per program and setup
// does that now rather than in the frame that first meets the setup. Its
// end leaves the device as it found it.
class IProgramWarmUp {
 public:
  virtual ~IProgramWarmUp() = default;
  virtual uint32_t SetupCount() const = 0;
  // Setup `index` drawn once; an index past the end, or a setup this
  // driver cannot draw, does nothing.
  virtual void DrawSetup(uint32_t index) = 0;
  // Whether drawing more setups still fits in loading's share of time,
  // counted from the build: the driver knows what its compiles cost.
  virtual bool LoadingTimeLeft() const = 0;
};

class IDeviceTools {
 public:
  virtual ~IDeviceTools() = default;

  // The back buffer as it stands, or once presented the picture shown (the
  // last one again after a Present that showed it again), A8R8G8B8 words,
  // row 0 at the top, width x height of the back buffer.
  virtual HRESULT ReadBackBuffer(std::vector<D3DCOLOR>& pixels, UINT* width, UINT* height) = 0;

  // Drawn, unseen or history only, from the next call on. Unseen clears
  // and draws leave the back buffer as it was, so for Present they do not
  // count as drawing into it.
  virtual void SetDrawMode(DrawMode mode) = 0;
  virtual DrawMode GetDrawMode() = 0;
  // While on, draws and clears are history: a picture carried from frame
  // to frame (a feedback loop) needs them made even in a frame played
  // unseen, which HistoryOnly makes them in.
  virtual void SetHistoryDraws(bool history) = 0;

  // Counting fragments costs time: it is on only while asked for. A
  // frame's counts arrive with the Present after its own, when the GPU has
  // drawn that frame anyway, so counting never makes the CPU wait; turning
  // it off brings in every count still out, waiting for it.
  virtual void SetCountFragments(bool count) = 0;
  virtual DeviceStatistics TakeStatistics() = 0;

  // Only `area` of the bound target (its pixels, row 0 at the top) is ever
  // shown, so draws into it may leave every pixel outside it untouched.
  // Clears still clear the whole target. Binding a target lifts the area,
  // and so does nullopt. A rectangle whose right or bottom edge lies before
  // its left or top edge is D3DERR_INVALIDCALL.
  virtual HRESULT SetShownArea(const std::optional<RECT>& area) = 0;
  virtual std::optional<RECT> GetShownArea() = 0;

  // Every program `list` names (the bytes of the GL backend's program list
  // format) built now; the setups are drawn through `warmUp` as the caller
  // schedules them. D3DERR_INVALIDCALL when the bytes are not one whole
  // list (damaged, cut short, or of another build); what of them is whole
  // is built and listed all the same. A backend that generates no programs
  // takes any list, builds nothing and lists no setup.
  virtual HRESULT BuildPrograms(std::span<const BYTE> list, std::unique_ptr<IProgramWarmUp>& warmUp) = 0;
};

// The tools of a device made by Direct3DCreate9's adapter.
IDeviceTools& ToolsOf(IDirect3DDevice9& device);
