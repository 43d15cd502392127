// Song: chords, patterns and arrangement of the soundtrack, in A minor.
// Patterns are tracker-like strings, one character per sixteenth note:
//   drums: 'x' hit, 'h' soft hit, '.' nothing;
//   bass:  'R' chord root, 'O' root an octave up, 'F' fifth, '.' hold, '-' rest.
// Melodies are space-separated eighth notes: a note name ("E5", "G#4"),
// '.' to hold the previous note, '-' for a rest.
#include "Song.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace assetgen {

namespace {

// --- Instruments -----------------------------------------------------------

constexpr SynthPatch BassPatch{Waveform::Square, 6, 0.6f, 180, 0.3f, 1400, {0.003f, 0.1f, 0.8f, 0.05f}, {0.0f, 0.14f, 0.0f, 0.1f}, 0.24f};
constexpr SynthPatch PadPatch{Waveform::Saw, 14, 0.0f, 900, 0.1f, 700, {0.35f, 0.6f, 0.75f, 0.9f}, {0.8f, 1.5f, 0.4f, 0.9f}, 0.09f};
constexpr SynthPatch ArpPatch{Waveform::Square, 9, 0.0f, 600, 0.45f, 2600, {0.002f, 0.12f, 0.0f, 0.08f}, {0.0f, 0.09f, 0.0f, 0.05f}, 0.11f};
constexpr SynthPatch LeadPatch{Waveform::Saw, 11, 0.15f, 1400, 0.25f, 3200, {0.01f, 0.25f, 0.65f, 0.18f}, {0.0f, 0.3f, 0.3f, 0.2f}, 0.3f};

// --- Harmony ---------------------------------------------------------------

struct Chord {
  // Bass patterns add 0, 7 or 12 semitones to this root.
  int BassRoot;               // MIDI note in the bass register
  // Exactly four tones are needed, because the arpeggio picks them with step % 4.
  std::array<int, 4> Tones;   // pad voicing, low to high
};

// The voicings are inverted to stay between notes 53 and 69, so the pad moves by small steps from
// chord to chord. E and Em differ in one pitch class: G sharp (56, 68) against G (55, 67).
constexpr Chord Am{45, {57, 60, 64, 69}}, F{41, {53, 57, 60, 65}}, C{48, {55, 60, 64, 67}}, G{43, {55, 59, 62, 67}}, E{40, {56, 59, 64, 68}},
    Em{40, {55, 59, 64, 67}};

using Progression = std::array<Chord, 8>;  // one chord per bar
constexpr Progression Heroic{Am, F, C, G, Am, F, C, G};
constexpr Progression Descent{Am, G, F, E, Am, G, F, E};
constexpr Progression Drift{F, G, Em, Am, F, G, Em, Am};
constexpr Progression Cadence{F, G, E, Am, F, G, E, Am};
// Two bars of this are played by the closing section, but the type needs all eight filled.
constexpr Progression Resolution{Am, Am, Am, Am, Am, Am, Am, Am};

// --- Patterns --------------------------------------------------------------

constexpr std::string_view NoHits = "................";
// Drum patterns must have 16 characters, because PlayDrums reads steps 0 to 15 without checking
// the length. Hits on steps 0, 4, 8 and 12 fall on the four beats of the bar.
constexpr std::string_view FourOnFloor = "x...x...x...x...";
// Hits on steps 0 and 10, the second one halfway through the third beat.
constexpr std::string_view HalfTimeKick = "x.........x.....";
constexpr std::string_view BackBeat = "....x.......x...";
constexpr std::string_view HalfTimeSnare = "........x.......";
constexpr std::string_view OffbeatHats = "..x...x...x...x.";
// The accents sit on steps 2, 6, 10 and 14, halfway between the beats, with soft hits filling the
// rest.
constexpr std::string_view RollingHats = "hhxhhhxhhhxhhhxh";
constexpr std::string_view OpenOffbeats = "..x...x...x...x.";
constexpr std::string_view FinalHit = "x...............";

// Dots lengthen a bass note, unlike in the drum patterns, so this is a single note of 16 steps.
constexpr std::string_view HeldBass = "R...............";
// The roots on steps 2, 6, 10 and 14 avoid the steps of FourOnFloor, so bass and kick do not start
// together. The octave on step 15 leads into the next bar.
constexpr std::string_view OffbeatBass = "--R---R---R---RO";
constexpr std::string_view RollingBass = "R-RO-RFOR-RO-RFO";

// Melodies over eight bars, eight eighths a bar.
constexpr std::string_view HeroicTheme =
    "E5 . C5 D5 E5 . G5 E5  F5 . E5 D5 C5 . A4 .  G4 . C5 . E5 . G5 .  D5 . . . B4 G4 - -  "
    "E5 . C5 D5 E5 . A5 G5  A5 . G5 F5 E5 . C5 .  E5 . G5 . C6 . B5 G5  B5 . . . D6 . B5 .";
// Adjacent literals are joined with nothing between them, so the spaces at the end of the first
// half matter: without them its last '.' and the following "C6" would become one token. The 64
// tokens fill eight bars, and a wrong count would shift the melody against the chords on each
// repeat.
constexpr std::string_view DescentTheme =
    "A5 . E5 . A5 B5 C6 .  B5 . G5 . D5 . G5 .  A5 . F5 . C5 . F5 A5  G#5 . . . E5 . . .  "
    "C6 . B5 A5 E5 . A5 .  D6 . C6 B5 G5 . B5 .  C6 . A5 . F5 . A5 C6  B5 . G#5 . E5 . - -";
constexpr std::string_view DriftTheme =
    "A5 . . . C6 . A5 .  B5 . . . D6 . B5 .  G5 . . . B5 . E5 .  A5 . . . . . - -  "
    "C6 . A5 . F5 . A5 .  D6 . B5 . G5 . B5 .  E6 . D6 . B5 . G5 .  A5 . . . E5 . . .";
// Three bars of eight tokens match the 12 beats of its section, with notes that belong to F, G and
// E in turn.
constexpr std::string_view CadenceTheme = "C6 . . . A5 . . .  B5 . . . G5 . . .  G#5 . . . B5 . . .";
// A5 and its holds last 12 eighths, or six beats; four rests complete the 16 steps of the section.
constexpr std::string_view ResolutionTheme = "A5 . . . . . . . . . . . - - - -";

// --- Arrangement ------------------------------------------------------------

struct Section {
  // Counted from the start of the song, not from the previous section.
  int StartBeat;
  // Should be a multiple of 4, since the bar loops use Beats / 4 and would drop a remainder.
  int Beats;
  // Points at one of the constants above, so several sections can share a progression.
  const Progression* Chords;
  // The four drum patterns need their 16 characters even when silent, which is what NoHits is for.
  // Bass alone may be empty, and then no bass is played.
  std::string_view Kick, Snare, Hats, OpenHats, Bass;
  bool Pad;
  bool Arp;
  float ArpOpenFrom, ArpOpenTo;  // arp filter opening over the section, 0..1
  // Empty for a section without a melody.
  std::string_view Lead;
  bool SnareRoll;  // sixteenth-note snare crescendo over the last bar
};

// Scene boundaries fall on beats 96, 128, 160, 192, 224, 256, 320; the
// show ends at beat 374.8, after the final chord at beat 364.
constexpr std::array<Section, 12> Arrangement = {{
    {0, 32, &Heroic, NoHits, NoHits, NoHits, NoHits, "", true, true, 0.0f, 0.25f, "", false},
    {32, 32, &Heroic, NoHits, NoHits, OffbeatHats, NoHits, HeldBass, true, true, 0.25f, 0.5f, "", false},
    {64, 32, &Heroic, FourOnFloor, NoHits, RollingHats, NoHits, OffbeatBass, true, true, 0.5f, 0.9f, "", true},
    {96, 32, &Heroic, FourOnFloor, BackBeat, RollingHats, OpenOffbeats, OffbeatBass, true, true, 0.9f, 0.9f, HeroicTheme, false},
    {128, 32, &Descent, FourOnFloor, BackBeat, RollingHats, OpenOffbeats, RollingBass, true, true, 0.8f, 1.0f, DescentTheme, false},
    {160, 32, &Drift, FourOnFloor, BackBeat, OffbeatHats, NoHits, OffbeatBass, true, true, 1.0f, 0.6f, DriftTheme, false},
    {192, 32, &Drift, HalfTimeKick, HalfTimeSnare, OffbeatHats, NoHits, HeldBass, true, true, 0.4f, 0.8f, "", true},
    {224, 32, &Descent, FourOnFloor, BackBeat, RollingHats, OpenOffbeats, RollingBass, true, true, 0.9f, 1.0f, DescentTheme, false},
    {256, 64, &Heroic, FourOnFloor, BackBeat, RollingHats, OpenOffbeats, OffbeatBass, true, true, 0.8f, 1.0f, HeroicTheme, true},
    {320, 32, &Drift, FourOnFloor, BackBeat, OffbeatHats, NoHits, OffbeatBass, true, true, 1.0f, 0.3f, DriftTheme, false},
    {352, 12, &Cadence, FourOnFloor, BackBeat, OffbeatHats, NoHits, HeldBass, true, false, 0.3f, 0.3f, CadenceTheme, false},
    {364, 8, &Resolution, FinalHit, NoHits, NoHits, FinalHit, HeldBass, true, false, 0.3f, 0.3f, ResolutionTheme, false},
}};

// The parts stay in separate buffers until RenderSong mixes them, because ducking, reverb and echo
// treat them differently. Drums are mono; the pitched parts are stereo.
struct Mixer {
  std::vector<float> Kick, Snare, Hats;
  StereoBuffer Bass, Pad, Arp, Lead;
  // Start frames of the kicks, gathered by PlayDrums and read by DuckingCurve. In a shortened
  // render some can lie past the end of the buffers.
  std::vector<size_t> KickFrames;

  explicit Mixer(size_t frames) : Kick(frames, 0.0f), Snare(frames, 0.0f), Hats(frames, 0.0f), Bass(frames), Pad(frames), Arp(frames), Lead(frames) {}
};

// Positions are computed from the absolute beat rather than by adding up step lengths, so rounding
// errors do not build up. At 44.1 kHz a beat is 18900 frames and a sixteenth 4725.
size_t FrameAt(double beat) { return static_cast<size_t>(std::llround(beat * SecondsPerBeat * SampleRate)); }

// A letter's position in the string is its distance from C in semitones, with the blanks standing
// for the black keys. "G#4" gives 7 + 1 + 12 * (4 + 1) = 68. The name must be a capital letter, an
// optional '#' and one octave digit; PlayLead filters out holds and rests before calling.
int ParseNote(std::string_view name) {
  constexpr std::string_view Letters = "C D EF G A B";
  int note = static_cast<int>(Letters.find(name[0]));
  size_t i = 1;
  if (name[i] == '#') ++note, ++i;
  return note + 12 * (name[i] - '0' + 1);
}

void PlayDrums(const Section& s, Mixer& mix) {
  for (int bar = 0; bar < s.Beats / 4; ++bar)
    for (int step = 0; step < 16; ++step) {
      const double beat = s.StartBeat + bar * 4 + step * 0.25;
      const size_t frame = FrameAt(beat);
      // The number of sixteenths since the start of the song, for example 385 at beat 96.25. Hits
      // on different steps therefore get different noise, while a new render repeats exactly.
      const uint32_t seed = static_cast<uint32_t>(beat * 4);
      if (s.Kick[static_cast<size_t>(step)] == 'x') {
        RenderDrum(DrumKind::Kick, 1.0f, frame, seed, mix.Kick);
        mix.KickFrames.push_back(frame);
      }
      if (s.Snare[static_cast<size_t>(step)] == 'x') RenderDrum(DrumKind::Snare, 0.9f, frame, seed, mix.Snare);
      const char hat = s.Hats[static_cast<size_t>(step)];
      // Anything other than '.' sounds here; 'x' is the loud hit and the rest are soft.
      if (hat != '.') RenderDrum(DrumKind::ClosedHat, hat == 'x' ? 0.8f : 0.45f, frame, seed, mix.Hats);
      if (s.OpenHats[static_cast<size_t>(step)] == 'x') RenderDrum(DrumKind::OpenHat, 0.55f, frame, seed, mix.Hats);
    }
  // Added on top of the section's own snare pattern. The section at beat 64 rolls from beat 92 to
  // 96, with velocity climbing from 0.25 to 1.0.
  if (s.SnareRoll)
    for (int step = 0; step < 16; ++step) {
      const double beat = s.StartBeat + s.Beats - 4 + step * 0.25;
      // The offset of 99 keeps the roll from using the same noise as a pattern snare on the same
      // step.
      RenderDrum(DrumKind::Snare, 0.25f + 0.05f * static_cast<float>(step), FrameAt(beat), static_cast<uint32_t>(beat * 4) + 99, mix.Snare);
    }
}

// Notes of a pattern string: each run of a symbol and its holds is one note.
template <typename NoteFn>
void ForEachPatternNote(std::string_view pattern, NoteFn play) {
  // "R..............." yields one call with step 0 and length 16. A '.' with no note before it is
  // passed over, and a hold ends with the pattern, so notes do not tie across the bar line.
  for (size_t step = 0; step < pattern.size(); ++step) {
    const char symbol = pattern[step];
    if (symbol == '.' || symbol == '-') continue;
    size_t length = 1;
    while (step + length < pattern.size() && pattern[step + length] == '.') ++length;
    play(symbol, step, length);
  }
}

// Sections longer than eight bars start the progression again: the 64-beat one goes through it
// twice.
const Chord& ChordOfBar(const Section& s, int bar) { return (*s.Chords)[static_cast<size_t>(bar % 8)]; }

void PlayHarmony(const Section& s, Mixer& mix) {
  const int bars = s.Beats / 4;
  for (int bar = 0; bar < bars; ++bar) {
    const Chord& chord = ChordOfBar(s, bar);
    const double barBeat = s.StartBeat + bar * 4;
    // Pad: one note per chord change, held while the chord stays.
    const bool chordStarts = bar == 0 || &ChordOfBar(s, bar - 1) != &chord;
    if (s.Pad && chordStarts) {
      int held = 1;
      while (bar + held < bars && &ChordOfBar(s, bar + held) == &chord) ++held;
      for (int tone : chord.Tones)
        RenderNote(PadPatch, NoteFrequency(tone), 1.0f, static_cast<float>(held * 4 * SecondsPerBeat), FrameAt(barBeat), 1.0f, mix.Pad);
    }
    if (!s.Bass.empty())
      ForEachPatternNote(s.Bass, [&](char symbol, size_t step, size_t length) {
        // Seven semitones make a fifth and twelve an octave: over Am, 'R', 'F' and 'O' give 45, 52
        // and 57.
        const int note = chord.BassRoot + (symbol == 'O' ? 12 : symbol == 'F' ? 7 : 0);
        // Holding for 90 percent of the length separates repeated notes. One sixteenth lasts 0.107
        // s and is held for about 0.096 s; the release follows after that.
        const float hold = static_cast<float>(static_cast<double>(length) * 0.25 * SecondsPerBeat) * 0.9f;
        RenderNote(BassPatch, NoteFrequency(note), 1.0f, hold, FrameAt(barBeat + static_cast<double>(step) * 0.25), 1.0f, mix.Bass);
      });
    if (s.Arp)
      for (int step = 0; step < 16; ++step) {
        // Runs from 0 on the first step to just under 1 on the last, which is 0.992 in an
        // eight-bar section, so the filter opens in small steps across bar lines.
        const float progress = (static_cast<float>(bar) + static_cast<float>(step) / 16) / static_cast<float>(bars);
        const float open = s.ArpOpenFrom + (s.ArpOpenTo - s.ArpOpenFrom) * progress;
        // Climbs through the four tones, then repeats them an octave higher, twice a bar. Am gives
        // 57, 60, 64, 69, 69, 72, 76, 81.
        const int tone = chord.Tones[static_cast<size_t>(step % 4)] + 12 * ((step / 4) % 2);
        RenderNote(ArpPatch, NoteFrequency(tone), step % 4 == 0 ? 1.0f : 0.7f, static_cast<float>(0.2 * SecondsPerBeat),
                   FrameAt(barBeat + step * 0.25), 0.3f + 1.2f * open, mix.Arp);
      }
  }
}

void PlayLead(const Section& s, Mixer& mix) {
  // Tokens of the melody, repeated when the section is longer than eight bars.
  std::vector<std::string_view> tokens;
  for (size_t at = 0; at < s.Lead.size();) {
    const size_t begin = s.Lead.find_first_not_of(' ', at);
    if (begin == std::string_view::npos) break;
    // For the last token find returns npos, which the minimum turns into the end of the string.
    const size_t end = std::min(s.Lead.find(' ', begin), s.Lead.size());
    tokens.push_back(s.Lead.substr(begin, end - begin));
    at = end;
  }
  if (tokens.empty()) return;
  // Two eighth notes to a beat, so 32 beats make 64 steps.
  const size_t steps = static_cast<size_t>(s.Beats * 2);
  for (size_t step = 0; step < steps; ++step) {
    const std::string_view token = tokens[step % tokens.size()];
    if (token == "." || token == "-") continue;
    // Holds are followed through the wrap to the start of the melody but stop at the end of the
    // section; a '-' ends the note as well.
    size_t length = 1;
    while (step + length < steps && tokens[(step + length) % tokens.size()] == ".") ++length;
    const float hold = static_cast<float>(static_cast<double>(length) * 0.5 * SecondsPerBeat) * 0.92f;
    RenderNote(LeadPatch, NoteFrequency(ParseNote(token)), 1.0f, hold, FrameAt(s.StartBeat + static_cast<double>(step) * 0.5), 1.0f, mix.Lead);
  }
}

// Gain curve that pulls the sustained parts down under every kick and lets
// them swell back within a beat: the pumping of a sidechained compressor.
std::vector<float> DuckingCurve(const std::vector<size_t>& kicks, size_t frames) {
  std::vector<float> gain(frames, 1.0f);
  // Just short of a beat (0.429 s), so kicks on successive beats do not overlap. By then the gain
  // is back to about 0.99.
  const size_t reach = static_cast<size_t>(0.4 * SampleRate);
  for (size_t kick : kicks)
    for (size_t i = kick; i < std::min(frames, kick + reach); ++i) {
      const float t = static_cast<float>(i - kick) / SampleRate;
      // The gain drops to 0.35 at the kick and is back at 0.76 after 0.09 s. Where two kicks
      // overlap the lower gain wins; multiplying them would duck twice.
      gain[i] = std::min(gain[i], 1 - 0.65f * std::exp(-t / 0.09f));
    }
  return gain;
}

}  // namespace

std::vector<int> SectionStartBeats() {
  std::vector<int> starts;
  for (const Section& s : Arrangement) starts.push_back(s.StartBeat);
  return starts;
}

StereoBuffer RenderSong(double seconds) {
  // A shorter render still walks through the whole arrangement; the drum and note renderers stop
  // at the end of the buffers, which cuts off what does not fit.
  const size_t frames = static_cast<size_t>(std::min(seconds, SongSeconds) * SampleRate);
  Mixer mix(frames);
  for (const Section& s : Arrangement) {
    PlayDrums(s, mix);
    PlayHarmony(s, mix);
    PlayLead(s, mix);
  }
  // Has to follow the loop above, since the kick list is complete only once the sections have been
  // played.
  const std::vector<float> duck = DuckingCurve(mix.KickFrames, frames);

  // Pad, lead and snare feed the reverb, and lead and arp feed the echo. Kick, bass and hats stay
  // dry, which keeps the low end and the rhythm clear.
  StereoBuffer sends(frames), echoSend(frames);
  for (size_t i = 0; i < frames; ++i) {
    sends.Left[i] = mix.Pad.Left[i] * 0.6f + mix.Lead.Left[i] * 0.5f + mix.Snare[i] * 0.4f;
    sends.Right[i] = mix.Pad.Right[i] * 0.6f + mix.Lead.Right[i] * 0.5f + mix.Snare[i] * 0.4f;
    echoSend.Left[i] = mix.Lead.Left[i] * 0.5f + mix.Arp.Left[i] * 0.6f;
    echoSend.Right[i] = mix.Lead.Right[i] * 0.5f + mix.Arp.Right[i] * 0.6f;
  }
  const StereoBuffer room = Reverb(sends, 0.86f, 0.35f);
  // Three quarters of a beat, a dotted eighth of about 0.32 s, makes the echoes fall between the
  // notes.
  const StereoBuffer echoes = PingPongDelay(echoSend, static_cast<float>(0.75 * SecondsPerBeat), 0.42f, 0.35f);

  StereoBuffer master(frames);
  // Starts above zero so that a silent mix does not divide by zero below.
  float peak = 1e-6f;
  for (size_t i = 0; i < frames; ++i) {
    const float drums = mix.Kick[i] * 0.6f + mix.Snare[i] * 0.45f;
    const float ducked = duck[i];
    // Ducking applies to the dry bass, pad and arp. Drums, lead, reverb and echoes keep their
    // level under the kick. Hats and arp are weighted a little towards the right.
    float left = drums + mix.Hats[i] * 0.28f + ducked * (mix.Bass.Left[i] + mix.Pad.Left[i] + mix.Arp.Left[i] * 0.85f) + mix.Lead.Left[i] + room.Left[i] + echoes.Left[i] * 0.5f;
    float right = drums + mix.Hats[i] * 0.34f + ducked * (mix.Bass.Right[i] + mix.Pad.Right[i] + mix.Arp.Right[i] * 1.1f) + mix.Lead.Right[i] + room.Right[i] + echoes.Right[i] * 0.5f;
    // Soft limiter: nearly transparent at the mix's usual level, rounds off
    // the few peaks where kick, bass and chords meet.
    left = std::tanh(left * 0.85f);
    right = std::tanh(right * 0.85f);
    master.Left[i] = left;
    master.Right[i] = right;
    peak = std::max(peak, std::max(std::abs(left), std::abs(right)));
  }
  // One gain for both channels keeps the stereo balance and puts the loudest sample at SongPeak.
  // It comes after tanh, because the limiter changes the peak.
  const float gain = SongPeak / peak;
  for (size_t i = 0; i < frames; ++i) master.Left[i] *= gain, master.Right[i] *= gain;
  return master;
}

}  // namespace assetgen
