// TextureTable: the shared textures in the order the show loads them, with
// their pixel sizes and how each is stored. Alpha-carrying pictures are PNG
// or 32-bit BMP; every storage kind (24/32-bit BMP, JPEG, PNG, with and
// without the archive's zlib packing) occurs.
#include "TextureRecipes.h"

namespace assetgen {

namespace {
// Holds one constant array that pairs each archive key with a picture size, a storage choice and a
// pointer to the function that paints it. Setting up the array paints nothing: a row carries just
// the function's address, and the pixels are made when a caller runs Make. Row order is data too,
// since a row's position is its load position, so inserting or moving a row shifts the ones after
// it. The short aliases feed the Format and Compress columns.
constexpr ImageFormat Bmp24 = ImageFormat::Bmp24, Bmp32 = ImageFormat::Bmp32, Png = ImageFormat::PngRgb, PngA = ImageFormat::PngRgba,
                      Jpeg = ImageFormat::Jpeg;
// Compress is independent of Format: a JPEG row can be Packed, as DropEnv and Gold01 are, and a
// BMP row can be Plain, as Dioda and particle are.
constexpr bool Packed = true, Plain = false;
}  // namespace

// The count 49 also stands in the header's extern declaration, and both must change together. One
// row too many fails to compile, but one too few leaves a zeroed last entry with a null Make.
// Width and Height repeat what the recipe itself builds, so the 256 x 128 of Greet1 has to agree
// with the size in MakeGreetingPanel. Make takes no arguments, which is why the panels go through
// a template: each index gives a separate function that passes its own number on.
const std::array<TextureAsset, 49> TextureAssets = {{
    // Key            Width Height Format Compress Recipe
    {"nyak",          512, 512, Jpeg,  Plain,  MakeNyak},
    {"MetalEnvMap",   256, 256, Jpeg,  Plain,  MakeMetalEnvMap},
    {"Chip1Top",      256, 256, Png,   Plain,  MakeChip1Top},
    {"SmallLitEnv",   128, 128, Bmp24, Packed, MakeSmallLitEnv},
    {"Dioda",         128, 128, Bmp24, Plain,  MakeDioda},
    {"Dioda2",        128, 128, Bmp24, Packed, MakeDioda2},
    {"Eye128",        128, 128, Jpeg,  Plain,  MakeEye128},
    {"Flare",         128, 128, PngA,  Plain,  MakeFlare},
    {"Smoke",         128, 128, PngA,  Packed, MakeSmoke},
    {"Title",         512, 256, Png,   Plain,  MakeTitle},
    {"DropEnv",       128, 128, Jpeg,  Packed, MakeDropEnv},
    {"DropShadow",    128, 128, Bmp32, Packed, MakeDropShadow},
    {"particle",       64,  64, Bmp32, Plain,  MakeParticle},
    {"Flare2",         64,  64, PngA,  Plain,  MakeFlare2},
    {"Cube",          256, 256, PngA,  Plain,  MakeCube},
    {"0",             128, 128, PngA,  Plain,  MakeDigit0},
    {"1",             128, 128, Bmp32, Packed, MakeDigit1},
    {"GreenCloud",    256, 256, Jpeg,  Plain,  MakeGreenCloud},
    {"Circuit",       512, 512, PngA,  Plain,  MakeCircuit},
    {"Gold01",        256, 256, Jpeg,  Packed, MakeGold01},
    {"TV",            256, 256, PngA,  Plain,  MakeTV},
    {"CubeShadow",    128, 128, PngA,  Plain,  MakeCubeShadow},
    {"GlassEnv",      256, 256, Jpeg,  Plain,  MakeGlassEnv},
    {"KosmEnv",       512, 512, Jpeg,  Plain,  MakeKosmEnv},
    {"Greet1",        256, 128, Jpeg,  Plain,  MakeGreeting<1>},
    {"Greet2",        256, 128, Bmp24, Packed, MakeGreeting<2>},
    {"Greet3",        256, 128, Jpeg,  Plain,  MakeGreeting<3>},
    {"Greet4",        256, 128, Bmp24, Packed, MakeGreeting<4>},
    {"Greet5",        256, 128, Jpeg,  Plain,  MakeGreeting<5>},
    {"Greet6",        256, 128, Png,   Plain,  MakeGreeting<6>},
    {"Greet7",        256, 128, Jpeg,  Plain,  MakeGreeting<7>},
    {"Greet8",        256, 128, Bmp24, Packed, MakeGreeting<8>},
    {"Greet9",        256, 128, Jpeg,  Plain,  MakeGreeting<9>},
    {"Greet10",       256, 128, Png,   Plain,  MakeGreeting<10>},
    {"Greet11",       256, 128, Jpeg,  Plain,  MakeGreeting<11>},
    {"Greet12",       256, 128, Bmp24, Packed, MakeGreeting<12>},
    {"Greet13",       256, 128, Jpeg,  Plain,  MakeGreeting<13>},
    {"Greet14",       256, 128, Png,   Plain,  MakeGreeting<14>},
    {"Greet15",       256, 128, Jpeg,  Plain,  MakeGreeting<15>},
    {"Greet16",       256, 128, Bmp24, Packed, MakeGreeting<16>},
    {"You",           256,  64, PngA,  Plain,  MakeCardYou},
    {"Are",           256,  64, PngA,  Plain,  MakeCardAre},
    {"NotSupported",  512,  64, PngA,  Plain,  MakeCardNotSupported},
    {"ByComputers",   512,  64, PngA,  Packed, MakeCardByComputers},
    {"Code",          256, 128, PngA,  Plain,  MakeCreditCode},
    {"Tolvan",        256, 128, PngA,  Plain,  MakeCreditTolvan},
    {"Music",         256, 128, Bmp32, Plain,  MakeCreditMusic},
    {"Nimbrel",       256, 128, PngA,  Plain,  MakeCreditNimbrel},
    {"QzChipTop",     256, 256, Png,   Packed, MakeQzChipTop},
}};

}  // namespace assetgen
