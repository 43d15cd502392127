// Signals.cpp: glowing pulses that run from the big chip's pins along the
// board's traces, one unit per 150 ms, snapping onto each waypoint and
// starting their path again at its end. A new pulse joins every 426 ms.
#include "BoardScenes.h"
#include "qorEngine.h"
#include "sShapes.h"

// One flare serves all the signals; DrawSignals moves it to each active one in turn.
std::unique_ptr<TzepObject> SignalFlare;
std::array<TSignal, SignalCount> Signals;
uint32_t SignalLaunchTime = 0;

namespace {

// How a signal travels to a waypoint from the previous one.
enum class Trace : uint8_t {
  Jump,          // 0: there at once
  North,         // 1: +z
  NorthEast,     // 2: +z +x
  East,          // 3: +x
  SouthEast,     // 4: -z +x
  South,         // 5: -z
  SouthWest,     // 6: -z -x
  West,          // 7: -x
  NorthWest,     // 8: +z -x
  Restart,       // 9: back to the first waypoint
};

// Code describes the leg that arrives at this point, not the one that leaves it.
struct TWaypoint {
  float X, Z;
  Trace Code;
};
using TSignalPath = std::array<TWaypoint, 7>;

// Fills the unused tail of shorter paths. Its 0, 0 is never travelled to, because Restart reports
// no arrival.
constexpr TWaypoint End{0, 0, Trace::Restart};
using enum Trace;

// Each row has to agree with its codes: an East leg needs a larger X than the point before, or the
// signal would arrive at once. Diagonal legs should change X and Z by nearly equal amounts, since
// both advance by the same distance.
constexpr std::array<TSignalPath, SignalCount> SignalPaths{{
    {{{0.1f, -0.05f, Jump}, {-0.55f, -0.05f, West}, {-1.15f, 0.55f, NorthWest}, {-2.6f, 0.55f, West}, {-2.6f, 1, North}, End, End}},
    {{{1.1f, -0.05f, Jump}, {2, -0.05f, East}, {2, 1.5f, North}, {2.4f, 1.9f, NorthEast}, {3, 1.9f, East}, End, End}},
    {{{0.1f, -0.25f, Jump}, {-0.55f, -0.25f, West}, {-1.15f, 0.35f, NorthWest}, {-2.35f, 0.35f, West}, End, End, End}},
    {{{1.1f, -0.25f, Jump}, {2.2f, -0.25f, East}, {2.2f, 1.3f, North}, {2.4f, 1.5f, NorthEast}, End, End, End}},
    {{{0.1f, -0.45f, Jump}, {-0.55f, -0.45f, West}, {-1.15f, 0.15f, NorthWest}, {-2.35f, 0.15f, West}, End, End, End}},
    {{{1.1f, -0.45f, Jump}, {3.5f, -0.45f, East}, {3.88f, -0.83f, SouthEast}, {3.88f, -3.9f, South}, End, End, End}},
    {{{0.1f, -0.65f, Jump}, {-0.55f, -0.65f, West}, {-1.15f, -0.05f, NorthWest}, {-2.35f, -0.05f, West}, End, End, End}},
    {{{1.1f, -0.65f, Jump}, {2, -0.65f, East}, {2.2f, -0.85f, SouthEast}, {2.2f, -1.05f, South}, {2.4f, -1.25f, SouthEast}, End, End}},
    {{{0.1f, -0.85f, Jump}, {-0.55f, -0.85f, West}, {-0.72f, -1.02f, SouthWest}, {-0.72f, -2.25f, South}, End, End, End}},
    {{{1.1f, -0.83f, Jump}, {1.8f, -0.83f, East}, {2, -1.03f, SouthEast}, {2, -1.4f, South}, End, End, End}},
    {{{0.1f, -1.03f, Jump}, {-0.35f, -1.03f, West}, {-0.53f, -1.22f, SouthWest}, {-0.53f, -2, South}, End, End, End}},
    {{{1.1f, -1.03f, Jump}, {1.6f, -1.03f, East}, {1.8f, -1.23f, SouthEast}, {1.8f, -1.6f, South}, {2, -1.8f, SouthEast}, {2, -2.4f, South}, End}},
    {{{0.1f, -1.23f, Jump}, {-0.15f, -1.23f, West}, {-0.33f, -1.42f, SouthWest}, {-0.33f, -2.2f, South}, {-0.43f, -2.3f, SouthWest}, End, End}},
    {{{1.1f, -1.23f, Jump}, {1.4f, -1.23f, East}, {1.6f, -1.43f, SouthEast}, {1.6f, -1.8f, South}, {1.8f, -2, SouthEast}, {1.8f, -2.2f, South}, End}},
}};

// Every path ends in a restart, so a waypoint number never runs past 7.
constexpr bool EveryPathRestarts() {
  // Checked while compiling, so a path added without its closing Restart stops the build instead
  // of letting the index run off the array.
  for (const TSignalPath& path : SignalPaths)
    if (path.back().Code != Restart) return false;
  return true;
}
static_assert(EveryPathRestarts());

constexpr uint32_t LaunchGap = 426;  // ms that must pass (strictly) between launches
constexpr float MsPerUnit = 150;

// Pitched flat and lifted 0.01 above y 0; X and Z are overwritten for every signal drawn.
constexpr TPartRow FlareRow{.Shape = Plane(0.8f, 0.8f, 1, 1),
                            .Texture = "Flare",
                            .AlphaBlend = true,
                            .PitchDegrees = 90,
                            .Position = {0, 0.01f, 0}};

// Signal i (from 1) follows path (i mod 14) + 1.
const TSignalPath& PathOf(int32_t signal) { return SignalPaths[static_cast<size_t>(signal % SignalCount)]; }

// Moves the signal towards its waypoint; true once it got there.
bool Travel(TSignal& signal, const TWaypoint& to, float d, uint32_t now) {
  // Positions are computed from the leg's start plus the distance d, so uneven frames do not add
  // up to an error.
  switch (to.Code) {
    case Jump: signal.SegmentStart = now; return true;
    case North: signal.Z = signal.BaseZ + d; return signal.Z >= to.Z;
    case NorthEast:
      signal.Z = signal.BaseZ + d;
      signal.X = signal.BaseX + d;
      // Either axis is enough, because the two sides of a diagonal may differ slightly. From
      // (-0.35, -1.03) to (-0.53, -1.22) the legs are 0.18 and 0.19, and the snap closes the rest.
      return signal.Z >= to.Z || signal.X >= to.X;
    case East: signal.X = signal.BaseX + d; return signal.X >= to.X;
    case SouthEast:
      signal.Z = signal.BaseZ - d;
      signal.X = signal.BaseX + d;
      return signal.Z <= to.Z || signal.X >= to.X;
    case South: signal.Z = signal.BaseZ - d; return signal.Z <= to.Z;
    case SouthWest:
      signal.Z = signal.BaseZ - d;
      signal.X = signal.BaseX - d;
      return signal.Z <= to.Z || signal.X <= to.X;
    case West: signal.X = signal.BaseX - d; return signal.X <= to.X;
    case NorthWest:
      signal.Z = signal.BaseZ + d;
      signal.X = signal.BaseX - d;
      return signal.Z >= to.Z || signal.X <= to.X;
    // Returning false skips the snap, so the flare waits at the end of its trace until the next
    // update takes the Jump to the start.
    case Restart: signal.Waypoint = 1; return false;
  }
  return false;
}

}  // namespace

void CreateSignals() {
  SignalFlare = MakePart(Engine->D3D.get(), FlareRow);
  // With zero here the launch gap has long passed when step 10 first updates the signals, so
  // signal 2 joins signal 1 on that first frame.
  SignalLaunchTime = 0;
  for (int32_t i = 1; i <= SignalCount; ++i) {
    const TWaypoint& first = PathOf(i).front();
    Signals[static_cast<size_t>(i - 1)] = TSignal{.X = first.X, .Z = first.Z};
  }
  Signals[0].Active = true;
}

void UpdateSignals() {
  const uint32_t now = Engine->Time;
  for (int32_t i = 1; i <= SignalCount; ++i) {
    TSignal& signal = Signals[static_cast<size_t>(i - 1)];
    // Launching stores the current time, which makes this test fail for the remaining signals, so
    // at most one joins per frame, in index order.
    if (!signal.Active && now - SignalLaunchTime > LaunchGap) {
      signal.Active = true;
      SignalLaunchTime = now;
    }
    if (!signal.Active) continue;
    const TWaypoint& to = PathOf(i)[static_cast<size_t>(signal.Waypoint - 1)];
    // For a signal just launched this distance means nothing yet, but its first waypoint is a
    // Jump, which ignores it and restarts the leg's clock.
    const float d = static_cast<float>(now - signal.SegmentStart) / MsPerUnit;
    if (!Travel(signal, to, d, now)) continue;
    // The snap drops any overshoot and makes the waypoint the base of the next leg. From x 1.1 to
    // 2 takes 0.9 x 150 = 135 ms; a frame at 144 ms computes 2.06 and is pulled back to 2.
    signal.X = signal.BaseX = to.X;
    signal.Z = signal.BaseZ = to.Z;
    signal.SegmentStart = now;
    ++signal.Waypoint;
  }
}

void DrawSignals() {
  IDirect3DDevice9& device = *Engine->D3D->Device;
  // Flares overlap, and with depth writes on, the transparent border of one could hide another
  // behind it. Writing is switched on again below for what is drawn next.
  device.SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  for (const TSignal& signal : Signals) {
    if (!signal.Active) continue;
    SignalFlare->Position.x = signal.X;
    SignalFlare->Position.z = signal.Z;
    SignalFlare->ApplyWorldMatrix();
    SignalFlare->RenderWithStates(false, false);
  }
  device.SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}
