// Synth: band-limited oscillators, ADSR envelopes, a state-variable
// low-pass filter, drum voices, delay and reverb.
#include "Synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace assetgen {

namespace {

constexpr float Pi = 3.14159265358979f;
constexpr float SecondsPerFrame = 1.0f / SampleRate;
constexpr int ControlBlock = 32;  // filter coefficients are updated every 32 frames

// Polynomial band-limited step: the correction that removes the aliasing of
// a unit jump at phase 0, for a phase advancing by dt per sample.
float PolyBlep(float t, float dt) {
  // The correction climbs to +1 just before the wrap and restarts at -1 just after it, fading out
  // one sample away on either side. A saw at phase 0 gives -1 + 1 = 0, so it passes through the
  // middle instead of jumping from 1 to -1.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

struct Oscillator {
  // Position in the cycle, from 0 up to but not including 1. Next returns the value at this
  // position and then advances, so a caller may preset it.
  float Phase = 0;

  float Next(Waveform wave, float dt) {
    const float t = Phase;
    Phase += dt;
    // One subtraction is enough as long as dt stays below 1, that is, while the frequency is below
    // the sample rate.
    if (Phase >= 1) Phase -= 1;
    switch (wave) {
      case Waveform::Saw: return 2 * t - 1 - PolyBlep(t, dt);
      case Waveform::Square: {
        float s = t < 0.5f ? 1.0f : -1.0f;
        s += PolyBlep(t, dt);
        // The square also falls at half a cycle. Shifting the phase by 0.5 moves that edge to 0,
        // and the correction is subtracted because the jump goes down.
        s -= PolyBlep(std::fmod(t + 0.5f, 1.0f), dt);
        return s;
      }
      case Waveform::Sine: return std::sin(2 * Pi * t);
    }
    return 0;
  }
};

// Envelope level `time` seconds after note-on, for a note held `hold` seconds.
float EnvelopeLevel(const Envelope& e, float time, float hold) {
  // Stages of zero length fail their comparison and are skipped, so a zero attack or decay does
  // not divide by zero.
  auto held = [&](float t) {
    if (t < e.Attack) return t / e.Attack;
    if (t < e.Attack + e.Decay) return 1 - (1 - e.Sustain) * (t - e.Attack) / e.Decay;
    return e.Sustain;
  };
  if (time < hold) return held(time);
  const float after = time - hold;
  // The release fades from the level reached when the hold ended, not from the sustain level. A
  // note let go halfway through its attack starts fading at 0.5, without a jump.
  return after >= e.Release ? 0.0f : held(hold) * (1 - after / e.Release);
}

// Zavalishin's trapezoidal state-variable filter, low-pass output.
struct LowPass {
  // Memory of the two integrators. Set leaves it alone, so the cutoff can move during a note
  // without restarting the filter.
  float Ic1 = 0, Ic2 = 0;
  float G = 0, K = 0, A1 = 0, A2 = 0, A3 = 0;

  void Set(float cutoff, float resonance) {
    // The tangent grows without bound at half the sample rate, so the cutoff is held at 0.45 of
    // it.
    G = std::tan(Pi * std::clamp(cutoff, 20.0f, 0.45f * SampleRate) / SampleRate);
    // Damping: 2 without resonance and 1.5 at 0.25. At a resonance of 1 it reaches 0 and the
    // filter would ring on.
    K = 2 - 2 * resonance;
    A1 = 1 / (1 + G * (G + K));
    A2 = G * A1;
    A3 = G * A2;
  }
  float Process(float x) {
    // v1 is the band-pass and v2 the low-pass output. Both are computed from the old state before
    // it is updated.
    const float v3 = x - Ic2;
    const float v1 = A1 * Ic1 + A2 * v3;
    const float v2 = Ic2 + A2 * Ic1 + A3 * v3;
    Ic1 = 2 * v1 - Ic1;
    Ic2 = 2 * v2 - Ic2;
    return v2;
  }
};

struct Noise {
  // Must not be zero: the shifts and XORs would keep it there and the output would stay at -1.
  uint32_t State;
  float Next() {
    State ^= State << 13;
    State ^= State >> 17;
    State ^= State << 5;
    // Dividing by 2^31 maps the 32-bit range to 0..2, and subtracting 1 centres it.
    return static_cast<float>(State) / 2147483648.0f - 1;
  }
};

}  // namespace

// Note 69 is 440 Hz and twelve semitones double the frequency, so 57 gives 220 Hz and 81 gives 880
// Hz.
float NoteFrequency(int midiNote) { return 440.0f * std::pow(2.0f, static_cast<float>(midiNote - 69) / 12.0f); }

// Adds to what is already in the buffer, so notes may overlap. The part past the end is dropped,
// and a start beyond the end renders nothing.
void RenderNote(const SynthPatch& patch, float frequency, float velocity, float holdSeconds, size_t start, float cutoffScale, StereoBuffer& out) {
  const size_t length = static_cast<size_t>((holdSeconds + patch.Amp.Release) * SampleRate) + 1;
  const size_t end = std::min(out.Frames(), start + length);
  const float dtLeft = frequency / SampleRate;
  // There are 1200 cents to an octave, so a detune of 14 raises the right side by a factor of
  // about 1.008. The left side keeps the exact pitch.
  const float dtRight = dtLeft * std::pow(2.0f, patch.DetuneCents / 1200.0f);
  Oscillator left, right, sub;
  right.Phase = 0.37f;  // the two sides start apart so they beat from the first cycle
  LowPass filterLeft, filterRight;
  const float gain = patch.Gain * velocity;
  for (size_t block = start; block < end; block += ControlBlock) {
    const float time = static_cast<float>(block - start) * SecondsPerFrame;
    // The filter follows its envelope in steps of ControlBlock frames, which saves a tangent per
    // sample. The amplitude envelope below is evaluated for each frame, as steps in loudness would
    // be audible.
    const float cutoff = (patch.Cutoff + patch.FilterEnvAmount * EnvelopeLevel(patch.Filter, time, holdSeconds)) * cutoffScale;
    filterLeft.Set(cutoff, patch.Resonance);
    filterRight.Set(cutoff, patch.Resonance);
    const size_t blockEnd = std::min(end, block + ControlBlock);
    for (size_t i = block; i < blockEnd; ++i) {
      const float level = gain * EnvelopeLevel(patch.Amp, static_cast<float>(i - start) * SecondsPerFrame, holdSeconds);
      // A sine one octave below the note. Both sides receive the same sample, so the lowest part
      // stays centred while the detuned waves spread.
      const float subWave = patch.SubLevel * sub.Next(Waveform::Sine, dtLeft * 0.5f);
      out.Left[i] += level * filterLeft.Process(left.Next(patch.Wave, dtLeft) + subWave);
      out.Right[i] += level * filterRight.Process(right.Next(patch.Wave, dtRight) + subWave);
    }
  }
}

void RenderDrum(DrumKind kind, float velocity, size_t start, uint32_t seed, std::vector<float>& out) {
  // Multiplying by an odd number modulo 2^32 keeps different seeds different, and it spreads
  // neighbouring step numbers far apart.
  Noise noise{seed * 747796405u + 2891336453u};
  float phase = 0, highPassPrevious = 0, highPassState = 0;
  const float seconds = kind == DrumKind::OpenHat ? 0.5f : kind == DrumKind::Kick ? 0.6f : 0.3f;
  const size_t end = std::min(out.size(), start + static_cast<size_t>(seconds * SampleRate));
  for (size_t i = start; i < end; ++i) {
    const float t = static_cast<float>(i - start) * SecondsPerFrame;
    const float n = noise.Next();
    // One-pole high-pass: what is left of the noise after its low end is taken out.
    highPassState = 0.6f * (highPassState + n - highPassPrevious);
    highPassPrevious = n;
    float s = 0;
    switch (kind) {
      case DrumKind::Kick: {
        const float frequency = 45 + 120 * std::exp(-t / 0.03f);
        // Adding up the phase keeps the wave continuous while the pitch falls from 165 towards 45
        // Hz; at 0.03 s it is about 89 Hz.
        phase += frequency * SecondsPerFrame;
        // tanh flattens the loud start of the body, and the noise, which fades within a few
        // milliseconds, supplies the click.
        s = std::tanh(1.6f * std::sin(2 * Pi * phase) * std::exp(-t / 0.2f)) + n * 0.3f * std::exp(-t / 0.002f);
        break;
      }
      case DrumKind::Snare:
        phase += 185 * SecondsPerFrame;
        s = 0.5f * std::sin(2 * Pi * phase) * std::exp(-t / 0.06f) + 0.8f * highPassState * std::exp(-t / 0.11f);
        break;
      case DrumKind::ClosedHat: s = 0.5f * highPassState * std::exp(-t / 0.025f); break;
      case DrumKind::OpenHat: s = 0.4f * highPassState * std::exp(-t / 0.16f); break;
    }
    out[i] += velocity * s;
  }
}

StereoBuffer PingPongDelay(const StereoBuffer& in, float delaySeconds, float feedback, float damping) {
  const size_t delay = static_cast<size_t>(delaySeconds * SampleRate);
  StereoBuffer wet(in.Frames());
  float dampLeft = 0, dampRight = 0;
  // Starting at the delay keeps i - delay from going below zero; the output before that stays
  // silent.
  for (size_t i = delay; i < in.Frames(); ++i) {
    // The input's mid enters on the left; each echo crosses to the other
    // side and comes back a little darker.
    const float intoLeft = 0.5f * (in.Left[i - delay] + in.Right[i - delay]) + wet.Right[i - delay] * feedback;
    // The right side is fed by the left echo alone. A sound appears on the left after one delay,
    // on the right after two at feedback strength, then on the left again.
    const float intoRight = wet.Left[i - delay] * feedback;
    // One-pole low-pass inside the loop, so each pass removes more of the highs. A damping of 0
    // would leave the echoes unfiltered.
    dampLeft += (1 - damping) * (intoLeft - dampLeft);
    dampRight += (1 - damping) * (intoRight - dampRight);
    wet.Left[i] = dampLeft;
    wet.Right[i] = dampRight;
  }
  return wet;
}

StereoBuffer Reverb(const StereoBuffer& in, float roomSize, float damping) {
  // Comb and all-pass lengths in samples at 44.1 kHz, the right channel a
  // little longer so the two sides decorrelate.
  constexpr std::array<size_t, 4> CombLengths = {1116, 1277, 1422, 1557};
  constexpr std::array<size_t, 2> AllPassLengths = {556, 341};
  constexpr size_t Spread = 23;
  StereoBuffer wet(in.Frames());
  for (int side = 0; side < 2; ++side) {
    const std::vector<float>& input = side == 0 ? in.Left : in.Right;
    std::vector<float>& output = side == 0 ? wet.Left : wet.Right;
    const size_t extra = side == 0 ? 0 : Spread;
    for (size_t length : CombLengths) {
      // Ring buffer: the value at position was written one full line length ago, and it is read
      // before being replaced.
      std::vector<float> line(length + extra, 0.0f);
      size_t position = 0;
      float filtered = 0;
      for (size_t i = 0; i < input.size(); ++i) {
        const float delayed = line[position];
        // The low-pass sits in the feedback path, so high frequencies die away faster than low
        // ones.
        filtered = delayed * (1 - damping) + filtered * damping;
        // The small input factor offsets the build-up in the loop. With roomSize 0.86 a steady
        // input settles at 0.015 / 0.14, about 0.11 per comb and 0.43 for the four. roomSize has
        // to stay below 1 for the tail to fade.
        line[position] = input[i] * 0.015f + filtered * roomSize;
        output[i] += delayed;
        if (++position == line.size()) position = 0;
      }
    }
    // These run in series over the summed combs and rewrite the output in place, breaking the
    // regular echoes into a denser tail.
    for (size_t length : AllPassLengths) {
      std::vector<float> line(length + extra, 0.0f);
      size_t position = 0;
      for (float& sample : output) {
        const float delayed = line[position];
        line[position] = sample + delayed * 0.5f;
        sample = delayed - sample;
        if (++position == line.size()) position = 0;
      }
    }
  }
  // Contains the reverberation alone; the caller adds the dry signal.
  return wet;
}

}  // namespace assetgen
