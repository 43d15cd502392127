// gl_program_list.cpp: writing and reading the program list bytes.
#include "gl_program_list.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {
// Turns a program list into flat bytes and back. Numbers are written byte by byte, while keys and
// setups are copied as they lie in memory, which is why the header carries their sizes. Reading
// checks the header, then moves one offset through the bytes and tests what is left before each
// read. Programs come before setups because a setup names its program by position, and that
// position may shift when programs are left out.
constexpr std::array<uint8_t, 4> Magic{'F', 'L', 'P', '2'};
constexpr uint32_t KeySize = sizeof(ProgramKey);
constexpr uint32_t SetupSize = sizeof(DrawSetup);
// 4 + 3 * 4 = 16 bytes; the three numbers sit at offsets 4, 8 and 12, where ReadProgramList looks
// for them.
constexpr size_t HeaderSize = Magic.size() + 3 * sizeof(uint32_t);

void PutUint32(std::vector<uint8_t>& bytes, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
}

// The caller must have made sure that four bytes are left at `at`. Widening to uint32_t before the
// shift keeps the top byte from running into the sign bit of an int.
uint32_t GetUint32(std::span<const uint8_t> bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= uint32_t{bytes[at + i]} << (8 * i);
  return value;
}

template <typename T>
void PutBytes(std::vector<uint8_t>& bytes, const T& value) {
  const auto* raw = reinterpret_cast<const uint8_t*>(&value);
  bytes.insert(bytes.end(), raw, raw + sizeof value);
}

// A key no program of this build could come from.
bool Impossible(const ProgramKey& k) {
  // The uint8_t counts are added as ints, so 200 + 100 gives 300 and does not wrap to a small sum.
  return k.DirectionalLights + k.PointLights > MaxGlLights || k.TextureTransformCount > 4;
}
}  // namespace

// Hashes the very bytes operator== compares, so equal setups hash equally.
size_t DrawSetupHash::operator()(const DrawSetup& setup) const {
  return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(&setup), sizeof setup));
}

std::vector<uint8_t> WriteProgramList(const ProgramList& list) {
  std::vector<uint8_t> bytes(Magic.begin(), Magic.end());
  PutUint32(bytes, KeySize);
  PutUint32(bytes, SetupSize);
  PutUint32(bytes, static_cast<uint32_t>(list.Programs.size()));
  for (const ProgramListEntry& entry : list.Programs) {
    ProgramKey key = entry.Key;
    key.PixelShaderId = 0;
    PutBytes(bytes, key);
    // The length has to fit one byte, so a name of 300 characters is written as its first 255.
    const size_t length = std::min<size_t>(entry.PixelShaderEntry.size(), 255);
    bytes.push_back(static_cast<uint8_t>(length));
    bytes.insert(bytes.end(), entry.PixelShaderEntry.begin(), entry.PixelShaderEntry.begin() + length);
  }
  for (const ListedSetup& listed : list.Setups) {
    PutUint32(bytes, listed.Program);
    PutBytes(bytes, listed.Setup);
  }
  return bytes;
}

ProgramList ReadProgramList(std::span<const uint8_t> bytes, bool* whole) {
  bool unasked = false;
  bool& intact = whole ? *whole : unasked;
  // Set before any check, so that every early return below reports a list that is not whole.
  intact = false;
  ProgramList list;
  if (bytes.size() < HeaderSize || !std::equal(Magic.begin(), Magic.end(), bytes.begin())) return list;
  if (GetUint32(bytes, 4) != KeySize || GetUint32(bytes, 8) != SetupSize) return list;
  const uint32_t programs = GetUint32(bytes, 12);
  // Where each program of the bytes landed in the list; none when left out.
  constexpr uint32_t LeftOut = ~uint32_t{0};
  std::vector<uint32_t> landed;
  size_t at = HeaderSize;
  // Each round adds one element to `landed`, also for a program left out, so the count of the
  // header is met exactly. Nothing is reserved from that count; a far too large one just runs out
  // of bytes.
  while (landed.size() < programs) {
    if (bytes.size() - at < KeySize + 1) return list;
    ProgramListEntry entry;
    std::memcpy(&entry.Key, bytes.data() + at, KeySize);
    at += KeySize;
    const size_t length = bytes[at++];
    if (bytes.size() - at < length) return list;
    entry.PixelShaderEntry.assign(reinterpret_cast<const char*>(bytes.data() + at), length);
    at += length;
    // If the second of three programs is impossible, `landed` becomes 0, LeftOut, 1, and a setup
    // naming program 2 is pointed at 1 further down.
    landed.push_back(Impossible(entry.Key) ? LeftOut : static_cast<uint32_t>(list.Programs.size()));
    if (landed.back() != LeftOut) list.Programs.push_back(std::move(entry));
  }
  bool namesMissingProgram = false;
  while (bytes.size() - at >= sizeof(uint32_t) + SetupSize) {
    ListedSetup listed;
    const uint32_t program = GetUint32(bytes, at);
    std::memcpy(&listed.Setup, bytes.data() + at + sizeof(uint32_t), SetupSize);
    at += sizeof(uint32_t) + SetupSize;
    // An index past the end marks the list as not whole; a setup of a program left out is dropped
    // without that.
    namesMissingProgram |= program >= landed.size();
    if (program >= landed.size() || landed[program] == LeftOut) continue;
    listed.Program = landed[program];
    list.Setups.push_back(listed);
  }
  intact = at == bytes.size() && !namesMissingProgram;
  return list;
}
