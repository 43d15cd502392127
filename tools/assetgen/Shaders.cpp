// Shaders: blur, smoke blur and sine distortion. Each runs once per pixel of
// the letterboxed band, so they keep to one to five texture fetches and let
// bilinear filtering average the texels between the taps.
#include "Shaders.h"

namespace assetgen {

namespace {

// Five taps: the centre and four on a rotated square, each landing between
// texels so every fetch already averages four. The square grows with the
// level: 0.01 leaves the picture sharp, 5 spreads it over about ten pixels.
// ps_2_0 cannot ask a texture for its size, so the taps are measured in
// texels of the 800x600 picture the effect was tuned at: larger pictures
// blur by the same share of the screen.
constexpr std::string_view BlurSource = R"(float fBlurLevel;
sampler2D Scene : register(s0);

static const float2 TexelSize = float2(1.0 / 800.0, 1.0 / 600.0);

float4 BlurShader(float2 uv : TEXCOORD0) : COLOR
{
    float r = fBlurLevel + 0.5;
    float2 a = float2(0.5, 1.0) * r * TexelSize;
    float2 b = float2(1.0, -0.5) * r * TexelSize;
    float4 sum = tex2D(Scene, uv + a) + tex2D(Scene, uv - a)
               + tex2D(Scene, uv + b) + tex2D(Scene, uv - b);
    float centre = clamp(1.0 / (1.0 + fBlurLevel), 0.2, 1.0);
    return lerp(sum * 0.25, tex2D(Scene, uv), centre);
}
)";

// Four taps from slightly below and to the sides: fed back into itself every
// frame, the picture creeps upward and spreads, and the level (0.9 to 0.95)
// fades what was there before, so moving things leave smoky trails.
// fOnePixel, one texel's width, is set once by the loader.
constexpr std::string_view SmokeSource = R"(uniform float fSmokeLevel : register(c0);
uniform float fOnePixel : register(c1);
sampler Scene : register(s0);

float4 Smoke(float2 uv)
{
    return tex2D(Scene, uv);
}

float4 BlurSmokeShader(float2 uv : TEXCOORD0) : COLOR0
{
    float2 up = float2(0.0, 1.5 * fOnePixel);
    float2 side = float2(1.5 * fOnePixel, 0.0);
    float4 sum = Smoke(uv + up + side) + Smoke(uv + up - side)
               + Smoke(uv + 2.0 * up) + Smoke(uv);
    return sum * (0.25 * fSmokeLevel);
}
)";

// One tap: rows shift sideways along a sine of the height; the level sets
// the swing (0 none, 100 about a twentieth of the width) and moves the phase,
// so an animated level makes the picture ripple.
constexpr std::string_view SinusSource = R"(float fSinusLevel;
sampler2D Scene;

struct PS_INPUT
{
    float2 Tex : TEXCOORD0;
};

float4 SinusShader(PS_INPUT input) : COLOR
{
    float swing = fSinusLevel * 0.0005;
    float wave = sin(input.Tex.y * 31.0 + fSinusLevel * 0.21) + 0.35 * sin(input.Tex.y * 83.0 - fSinusLevel * 0.13);
    return tex2D(Scene, float2(input.Tex.x + swing * wave, input.Tex.y));
}
)";

}  // namespace

const std::array<ShaderAsset, 3> ShaderAssets = {{
    {"pshBlur", "BlurShader", BlurSource, false},
    {"pshBlurSmoke", "BlurSmokeShader", SmokeSource, true},
    {"pshSinus", "SinusShader", SinusSource, false},
}};

}  // namespace assetgen
