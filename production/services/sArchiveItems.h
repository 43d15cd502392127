// sArchiveItems: the names of the archive items the show reads besides the
// texture table (sTextures): the three post-process shaders with their entry
// points and level constants, and the three packed meshes. The loaders take
// the names from here, and so does anything that checks an archive.
#pragma once

struct TShaderItem {
  const char* Item;
  const char* EntryPoint;
  const char* LevelConstant;  // set before each use
};

inline constexpr const char* PostShaderProfile = "ps_2_0";
inline constexpr TShaderItem BlurShaderItem{"pshBlur", "BlurShader", "fBlurLevel"};
inline constexpr TShaderItem SmokeShaderItem{"pshBlurSmoke", "BlurSmokeShader", "fSmokeLevel"};
inline constexpr TShaderItem SinusShaderItem{"pshSinus", "SinusShader", "fSinusLevel"};
inline constexpr TShaderItem ShaderItems[] = {BlurShaderItem, SmokeShaderItem, SinusShaderItem};

// The burr of scenes 5 and 7, and the board's flying duck and torus.
inline constexpr const char* BogancsItem = "Bogancs";
inline constexpr const char* DuckItem = "Duck";
inline constexpr const char* TorusItem = "Torus";
inline constexpr const char* MeshItems[] = {BogancsItem, DuckItem, TorusItem};
