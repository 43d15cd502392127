// Shaders: blur, smoke blur and sine distortion. Each runs once per pixel of
// the letterboxed band, so they keep to one to five texture fetches and let
// bilinear filtering average the texels between the taps.
#include "Shaders.h"

namespace assetgen {

namespace {

// Five taps: the centre and four on a rotated square, each landing between
// texels so every fetch already averages four. The square grows with the
// level: 0.01 leaves the picture sharp, 5 spreads it over about ten pixels.
constexpr std::string_view BlurSource = R"(uniform float fBlurLevel;

vec4 BlurShader(vec2 uv)
{
    vec2 texel = 1.0 / vec2(textureSize(s0, 0));
    float r = fBlurLevel + 0.5;
    vec2 a = vec2(0.5, 1.0) * r * texel;
    vec2 b = vec2(1.0, -0.5) * r * texel;
    vec4 sum = texture(s0, uv + a) + texture(s0, uv - a)
             + texture(s0, uv + b) + texture(s0, uv - b);
    float centre = clamp(1.0 / (1.0 + fBlurLevel), 0.2, 1.0);
    return mix(sum * 0.25, texture(s0, uv), centre);
}
)";

// Four taps from slightly below and to the sides: fed back into itself every
// frame, the picture creeps upward and spreads, and the level (0.9 to 0.95)
// fades what was there before, so moving things leave smoky trails.
constexpr std::string_view SmokeSource = R"(uniform float fSmokeLevel;
uniform float fOnePixel;

vec4 BlurSmokeShader(vec2 uv)
{
    vec2 up = vec2(0.0, 1.5 * fOnePixel);
    vec2 side = vec2(1.5 * fOnePixel, 0.0);
    vec4 sum = texture(s0, uv + up + side) + texture(s0, uv + up - side)
             + texture(s0, uv + 2.0 * up) + texture(s0, uv);
    return sum * (0.25 * fSmokeLevel);
}
)";

// One tap: rows shift sideways along a sine of the height; the level sets
// the swing (0 none, 100 about a twentieth of the width) and moves the phase,
// so an animated level makes the picture ripple.
constexpr std::string_view SinusSource = R"(uniform float fSinusLevel;

vec4 SinusShader(vec2 uv)
{
    float swing = fSinusLevel * 0.0005;
    float wave = sin(uv.y * 31.0 + fSinusLevel * 0.21) + 0.35 * sin(uv.y * 83.0 - fSinusLevel * 0.13);
    return texture(s0, vec2(uv.x + swing * wave, uv.y));
}
)";

}  // namespace

const std::array<ShaderAsset, 3> ShaderAssets = {{
    {"pshBlur", "BlurShader", BlurSource, false},
    {"pshBlurSmoke", "BlurSmokeShader", SmokeSource, true},
    {"pshSinus", "SinusShader", SinusSource, false},
}};

}  // namespace assetgen
