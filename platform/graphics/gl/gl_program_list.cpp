// gl_program_list.cpp: writing and reading the program list bytes.
#include "gl_program_list.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {
// Converts program keys and pixel-shader entry names to a flat byte list and back. The 8-byte
// header is this tag and the key size; each entry follows as raw key bytes, a length byte and the
// name. Keys are stored as they lie in memory, so the size check detects a change of the struct's
// size but not a reordering of its fields.
constexpr std::array<uint8_t, 4> Magic{'F', 'L', 'P', 'L'};
constexpr uint32_t KeySize = sizeof(ProgramKey);
}  // namespace

std::vector<uint8_t> WriteProgramList(std::span<const ProgramListEntry> entries) {
  std::vector<uint8_t> bytes(Magic.begin(), Magic.end());
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(KeySize >> shift));
  for (const ProgramListEntry& entry : entries) {
    ProgramKey key = entry.Key;
    // Cleared on a copy, so the caller's entry keeps its id.
    key.PixelShaderId = 0;
    const auto* raw = reinterpret_cast<const uint8_t*>(&key);
    bytes.insert(bytes.end(), raw, raw + KeySize);
    // The length has one byte, so a longer name is cut to 255 characters.
    const size_t length = std::min<size_t>(entry.PixelShaderEntry.size(), 255);
    bytes.push_back(static_cast<uint8_t>(length));
    bytes.insert(bytes.end(), entry.PixelShaderEntry.begin(), entry.PixelShaderEntry.begin() + length);
  }
  return bytes;
}

std::vector<ProgramListEntry> ReadProgramList(std::span<const uint8_t> bytes) {
  std::vector<ProgramListEntry> entries;
  if (bytes.size() < 8 || !std::equal(Magic.begin(), Magic.end(), bytes.begin())) return entries;
  uint32_t keySize = 0;
  for (int i = 0; i < 4; ++i) keySize |= uint32_t{bytes[4 + i]} << (8 * i);
  if (keySize != KeySize) return entries;
  size_t at = 8;
  // `at` never passes the end, so the unsigned subtraction cannot wrap. The key is 36 bytes, so an
  // entry takes at least 37.
  while (bytes.size() - at >= KeySize + 1) {
    ProgramListEntry entry;
    std::memcpy(&entry.Key, bytes.data() + at, KeySize);
    at += KeySize;
    const size_t length = bytes[at++];
    if (bytes.size() - at < length) break;
    entry.PixelShaderEntry.assign(reinterpret_cast<const char*>(bytes.data() + at), length);
    at += length;
    // A key no program of this build could come from is skipped, not built.
    const ProgramKey& k = entry.Key;
    // `at` is already past this entry, so skipping it leaves the next one readable.
    if (k.DirectionalLights + k.PointLights > MaxGlLights || k.TextureTransformCount > 4) continue;
    entries.push_back(std::move(entry));
  }
  return entries;
}
