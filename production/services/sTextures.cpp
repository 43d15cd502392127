// sTextures.cpp: the texture table.
#include "sTextures.h"

#include <stdexcept>

// Ties each archive key to a fixed texture slot and runs loading, release and lookup over that one
// table. The slots live in two arrays, one for the greetings and one for the other names, and the
// table joins them in load order. It is built on first use and outlives ReleaseTextures, so keys
// resolve to the same slots afterwards.
std::array<TTextureSlot, GreetCount> GreetTextures;

namespace {
// The keys before the greetings, then the ones after them.
constexpr const char* KeysBeforeGreetings[] = {
    "nyak",  "MetalEnvMap", "Chip1Top", "SmallLitEnv", "Dioda",      "Dioda2",  "Eye128", "Flare",
    "Smoke", "Title",       "DropEnv",  "DropShadow",  "particle",   "Flare2",  "Cube",   "0",
    "1",     "GreenCloud",  "Circuit",  "Gold01",      "TV",         "CubeShadow", "GlassEnv", "KosmEnv"};
constexpr const char* KeysAfterGreetings[] = {"You",    "Are",   "NotSupported", "ByComputers", "Code",
                                              "Tolvan", "Music", "Nimbrel",      "QzChipTop"};
constexpr size_t NamedCount = std::size(KeysBeforeGreetings) + std::size(KeysAfterGreetings);
// 24 keys before the greetings, 9 after them and the 16 greetings make 49; adding a key without
// raising TextureCount stops the build.
static_assert(NamedCount + GreetCount == TextureCount);

std::array<TTextureSlot, NamedCount> NamedTextures;

struct TTableEntry {
  std::string Key;
  TTextureSlot* Slot;
};

// Made once: the slots never move, so every key keeps its slot for good.
const std::vector<TTableEntry>& TextureTable() {
  static const std::vector<TTableEntry> table = [] {
    std::vector<TTableEntry> keys;
    // Counts on across both named lists and skips the greetings: KosmEnv takes NamedTextures[23],
    // Greet1 to Greet16 use their own array, and You goes on at NamedTextures[24].
    size_t named = 0;
    for (const char* key : KeysBeforeGreetings) keys.push_back({key, &NamedTextures[named++]});
    for (size_t i = 0; i < GreetCount; ++i) keys.push_back({"Greet" + std::to_string(i + 1), &GreetTextures[i]});
    for (const char* key : KeysAfterGreetings) keys.push_back({key, &NamedTextures[named++]});
    return keys;
  }();
  return table;
}
}  // namespace

// Scans for an exact, case-sensitive match. A greeting key throws as well, although the table
// lists it; those slots are reached through GreetTextures.
TTextureSlot& SharedTexture(std::string_view Key) {
  for (const TTableEntry& entry : TextureTable())
    if (entry.Key == Key && !Key.starts_with("Greet")) return *entry.Slot;
  throw std::out_of_range("no shared texture named " + std::string(Key));
}

std::vector<std::string> TextureKeys() {
  std::vector<std::string> keys;
  for (const TTableEntry& entry : TextureTable()) keys.push_back(entry.Key);
  return keys;
}

void LoadTextures() {
  for (const TTableEntry& entry : TextureTable()) LoadTexture(entry.Key, *entry.Slot, 0);
}

void ReleaseTextures() {
  for (const TTableEntry& entry : TextureTable()) ReleaseTexture(*entry.Slot);
}
