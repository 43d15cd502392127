// TextureRecipes: the 49 shared textures of the archive, in load order, each
// with its size, file format and the recipe that paints it; and the settings
// dialog's logo.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "ImageFiles.h"
#include "Texture.h"

namespace assetgen {

struct TextureAsset {
  std::string_view Key;
  int Width;
  int Height;
  ImageFormat Format;
  bool Compress;  // stored as a zlib stream in the archive
  Texture (*Make)();
};

extern const std::array<TextureAsset, 49> TextureAssets;

// The invented group greeted on panel `index` (1..16).
std::string_view GreetingName(int index);

// The settings dialog's logo, 200 x 160.
Texture MakeLogo();
// The desktop icon: the logo's art on a square of Size pixels, corners
// transparent.
Texture MakeIcon(int size);

// Recipes, grouped by the file that paints them.
// Environment maps (reflections of a surrounding, addressed by the
// reflection vector's x and y, tiling at every edge).
Texture MakeMetalEnvMap();
Texture MakeSmallLitEnv();
Texture MakeEye128();
Texture MakeDropEnv();
Texture MakeGold01();
Texture MakeGlassEnv();
Texture MakeKosmEnv();
// Sprites, shadows, clouds and small props.
Texture MakeFlare();
Texture MakeFlare2();
Texture MakeParticle();
Texture MakeSmoke();
Texture MakeDropShadow();
Texture MakeCubeShadow();
Texture MakeGreenCloud();
Texture MakeCube();
Texture MakeDigit0();
Texture MakeDigit1();
Texture MakeTV();
// Circuit boards and components.
Texture MakeNyak();
Texture MakeCircuit();
Texture MakeChip1Top();
Texture MakeQzChipTop();
Texture MakeDioda();
Texture MakeDioda2();
// Lettering.
Texture MakeTitle();
Texture MakeCreditCode();
Texture MakeCreditTolvan();
Texture MakeCreditMusic();
Texture MakeCreditNimbrel();
Texture MakeCardYou();
Texture MakeCardAre();
Texture MakeCardNotSupported();
Texture MakeCardByComputers();
Texture MakeGreetingPanel(int index);  // 1..16
template <int Index>
Texture MakeGreeting() {
  return MakeGreetingPanel(Index);
}

}  // namespace assetgen
