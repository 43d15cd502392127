// sTextures: the shared texture table, one slot per archive key, loaded once
// at start-up in the table's order and used by every scene.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "sGlobals.h"

inline constexpr size_t GreetCount = 16;
inline constexpr size_t TextureCount = 49;

// Greet1 .. Greet16; GreetTextures[0] holds Greet1.
extern std::array<TTextureSlot, GreetCount> GreetTextures;

// The slot of a key outside the greetings ("Chip1Top"); throws
// std::out_of_range for a key that is not in the table. A name lookup, for
// loading: a slot never moves, so code that picks a texture frame by frame
// keeps the slot it looked up while loading.
TTextureSlot& SharedTexture(std::string_view Key);

// Every key in load order: the named ones with Greet1 .. Greet16 in place.
std::vector<std::string> TextureKeys();

// LoadTexture for every key in order, all on sampler 0.
void LoadTextures();
void ReleaseTextures();
