// Synth: a small software synthesizer for the soundtrack. Patches are plain
// data (constexpr rows); rendering state lives in the functions that render
// one note or one drum hit into a buffer, so nothing is shared between
// notes and no call is virtual. Everything is float and mono or stereo
// buffers of equal length at SampleRate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace assetgen {

inline constexpr int SampleRate = 44100;

enum class Waveform {
  Saw,       // 2t - 1, its jump smoothed by a polynomial band-limited step
  Square,    // sign(0.5 - t), both jumps band-limited
  Sine,      // sin(2 pi t)
};

struct Envelope {
  float Attack;   // seconds from 0 to 1
  float Decay;    // seconds from 1 to Sustain
  float Sustain;  // level held while the note is down
  float Release;  // seconds from the held level to 0 after the note ends
};

struct SynthPatch {
  Waveform Wave;
  float DetuneCents;      // second oscillator, in the right channel; the first is in the left
  float SubLevel;         // sine one octave below, in both channels
  float Cutoff;           // low-pass cutoff in Hz
  float Resonance;        // 0 (none) .. 0.9
  float FilterEnvAmount;  // Hz added at the filter envelope's peak
  Envelope Amp;
  Envelope Filter;
  float Gain;
};

enum class DrumKind {
  Kick,      // sine whose pitch falls fast from 165 Hz to 45 Hz, plus a click
  Snare,     // 185 Hz body and high-passed noise
  ClosedHat, // short high-passed noise
  OpenHat,   // long high-passed noise
};

struct StereoBuffer {
  std::vector<float> Left, Right;
  explicit StereoBuffer(size_t frames = 0) : Left(frames, 0.0f), Right(frames, 0.0f) {}
  size_t Frames() const { return Left.size(); }
};

// Adds one note, starting at frame `start` and held `holdSeconds` before
// its release, at `frequency` Hz and `velocity` (0..1), into `out`.
// `cutoffScale` multiplies the patch's cutoff (for filter sweeps).
void RenderNote(const SynthPatch& patch, float frequency, float velocity, float holdSeconds, size_t start, float cutoffScale, StereoBuffer& out);

// Adds one drum hit at frame `start`, into a mono buffer. `seed` picks the noise.
void RenderDrum(DrumKind kind, float velocity, size_t start, uint32_t seed, std::vector<float>& out);

// Stereo ping-pong delay: returns only the echoes of `in`.
StereoBuffer PingPongDelay(const StereoBuffer& in, float delaySeconds, float feedback, float damping);
// Small room: parallel comb filters and series all-passes per channel; returns only the wet signal.
StereoBuffer Reverb(const StereoBuffer& in, float roomSize, float damping);

float NoteFrequency(int midiNote);  // 440 Hz at note 69

}  // namespace assetgen
