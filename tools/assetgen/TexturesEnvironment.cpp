// TexturesEnvironment: the environment maps. The engine looks them up with
// u = 0.5 + 0.5 x, v = 0.5 - 0.5 y of the camera-space reflection vector, so
// the picture is the surrounding seen in a mirror ball: sky above, ground
// below, a bright horizon and light spots. The rows meet the same pole
// colour at top and bottom and the picture is mirror-symmetric at its left
// and right edges, so it tiles when the sampler wraps.
#include <algorithm>
#include <cmath>

#include "TextureRecipes.h"

namespace assetgen {

namespace {

struct LightSpot {
  float X, Y;    // direction, -1..1
  float Radius;  // gaussian radius in direction units
  Rgba Colour;
};

struct EnvironmentStyle {
  int Size;
  Rgba Zenith, SkyHorizon, GroundHorizon, Nadir;
  Rgba HorizonColour;
  float HorizonGlow;
  float CloudAmount;  // noise streaks across the sky
  int StarCount;      // small sharp dots, for the space map
  std::array<LightSpot, 5> Spots;
  uint32_t Seed;
};

Rgba Add(Rgba a, Rgba b, float k) { return {a.R + b.R * k, a.G + b.G * k, a.B + b.B * k, 1}; }

Texture Environment(const EnvironmentStyle& style) {
  const int size = style.Size;
  Texture clouds = Texture::Noise(size, size, NoiseKind::Perlin, 4, 5, 0.55f, style.Seed);
  Texture out(size, size);
  const Rgba pole = Mix(style.Zenith, style.Nadir, 0.5f);
  for (int py = 0; py < size; ++py)
    for (int px = 0; px < size; ++px) {
      float x = 2 * (static_cast<float>(px) + 0.5f) / static_cast<float>(size) - 1;
      float y = 1 - 2 * (static_cast<float>(py) + 0.5f) / static_cast<float>(size);
      const float r = std::hypot(x, y);
      if (r > 1) x /= r, y /= r;
      Rgba c = y >= 0 ? Mix(style.SkyHorizon, style.Zenith, std::pow(y, 0.6f)) : Mix(style.GroundHorizon, style.Nadir, std::pow(-y, 0.5f));
      if (y > 0) c = Add(c, Grey(1), style.CloudAmount * std::max(0.0f, Luminance(clouds.At(px, py)) - 0.45f) * std::sqrt(y));
      c = Add(c, style.HorizonColour, style.HorizonGlow * std::exp(-(y * y) / 0.004f));
      for (const LightSpot& spot : style.Spots) {
        if (spot.Radius <= 0) continue;
        const float d2 = (x - spot.X) * (x - spot.X) + (y - spot.Y) * (y - spot.Y);
        c = Add(c, spot.Colour, std::exp(-d2 / (spot.Radius * spot.Radius)));
      }
      // Fade to one pole colour over the last rows, top and bottom alike.
      const float poleWeight = std::clamp((std::abs(y) - 0.85f) / 0.15f, 0.0f, 1.0f);
      c = Mix(c, pole, poleWeight * poleWeight);
      c.A = 1;
      out.At(px, py) = c;
    }
  Rng stars(style.Seed + 7);
  for (int i = 0; i < style.StarCount; ++i) {
    const float sx = stars.Range(4, static_cast<float>(size) - 4), sy = stars.Range(4, static_cast<float>(size) - 4);
    const float brightness = stars.Range(0.3f, 1.0f);
    out.FillCircle(sx, sy, stars.Range(0.5f, 1.4f), {brightness, brightness, std::min(1.0f, brightness * 1.1f), 1}, 0.7f);
  }
  return out;
}

constexpr LightSpot NoSpot{0, 0, 0, {}};

}  // namespace

Texture MakeMetalEnvMap() {
  return Environment({256, {0.25f, 0.32f, 0.45f}, {0.75f, 0.82f, 0.9f}, {0.3f, 0.28f, 0.26f}, {0.06f, 0.06f, 0.07f}, {1, 1, 1}, 0.9f, 0.5f, 0,
                      {{{0.45f, 0.55f, 0.12f, {1.2f, 1.15f, 1.0f}}, {-0.5f, 0.35f, 0.08f, {0.8f, 0.85f, 1.0f}}, {0.0f, -0.55f, 0.2f, {0.25f, 0.2f, 0.15f}},
                        {-0.2f, 0.75f, 0.05f, {1, 1, 1}}, NoSpot}},
                      11});
}

Texture MakeSmallLitEnv() {
  return Environment({128, {0.05f, 0.05f, 0.1f}, {0.35f, 0.35f, 0.45f}, {0.15f, 0.12f, 0.1f}, {0.02f, 0.02f, 0.02f}, {1.0f, 0.9f, 0.7f}, 0.6f, 0.0f, 0,
                      {{{0.3f, 0.4f, 0.1f, {1.5f, 1.4f, 1.2f}}, {-0.4f, 0.3f, 0.1f, {1.2f, 1.2f, 1.4f}}, {0.0f, 0.8f, 0.06f, {1, 1, 1}}, NoSpot, NoSpot}},
                      12});
}

Texture MakeEye128() {
  return Environment({128, {0.35f, 0.2f, 0.05f}, {1.0f, 0.85f, 0.45f}, {0.45f, 0.28f, 0.08f}, {0.12f, 0.06f, 0.01f}, {1.0f, 0.95f, 0.7f}, 0.8f, 0.35f, 0,
                      {{{0.4f, 0.5f, 0.12f, {1.2f, 1.1f, 0.8f}}, {-0.55f, 0.2f, 0.1f, {0.9f, 0.7f, 0.3f}}, {0.1f, -0.6f, 0.15f, {0.6f, 0.4f, 0.1f}}, NoSpot, NoSpot}},
                      13});
}

Texture MakeDropEnv() {
  return Environment({128, {0.2f, 0.35f, 0.55f}, {0.85f, 0.92f, 1.0f}, {0.25f, 0.3f, 0.35f}, {0.05f, 0.07f, 0.1f}, {0.9f, 0.95f, 1.0f}, 1.0f, 0.3f, 0,
                      {{{0.3f, 0.6f, 0.1f, {1.4f, 1.4f, 1.4f}}, {-0.45f, 0.45f, 0.07f, {1, 1, 1}}, NoSpot, NoSpot, NoSpot}},
                      14});
}

Texture MakeGold01() {
  return Environment({256, {0.4f, 0.25f, 0.05f}, {1.0f, 0.9f, 0.55f}, {0.5f, 0.32f, 0.1f}, {0.15f, 0.08f, 0.02f}, {1.0f, 1.0f, 0.8f}, 0.45f, 0.25f, 0,
                      {{{0.5f, 0.45f, 0.12f, {1.3f, 1.2f, 0.9f}}, {-0.35f, 0.6f, 0.09f, {1.0f, 0.9f, 0.6f}}, {-0.5f, -0.4f, 0.14f, {0.5f, 0.35f, 0.1f}},
                        {0.15f, 0.25f, 0.05f, {1, 1, 0.9f}}, NoSpot}},
                      15});
}

Texture MakeGlassEnv() {
  // A dark room with bright window panes: glass reflects only the lights.
  Texture glass = Environment({256, {0.02f, 0.03f, 0.06f}, {0.2f, 0.25f, 0.35f}, {0.08f, 0.08f, 0.1f}, {0.01f, 0.01f, 0.02f}, {0.6f, 0.7f, 0.9f}, 0.7f, 0.0f, 0,
                               {{{0.0f, 0.55f, 0.18f, {0.6f, 0.7f, 0.9f}}, NoSpot, NoSpot, NoSpot, NoSpot}},
                               16});
  const Rgba pane{0.85f, 0.9f, 1.0f, 0.8f};
  // Two windows, each of four panes.
  for (float cx : {88.0f, 168.0f})
    for (float side : {-1.0f, 1.0f})
      for (float top : {44.0f, 74.0f}) glass.FillRoundRect(cx + side * 16.5f - 13.5f, top, cx + side * 16.5f + 13.5f, top + 26, 2, pane, 1.5f);
  glass.Line(60, 180, 196, 150, 6, {0.4f, 0.5f, 0.7f, 0.5f}, 4);
  return glass;
}

Texture MakeKosmEnv() {
  Texture space = Environment({512, {0.02f, 0.0f, 0.06f}, {0.08f, 0.03f, 0.16f}, {0.06f, 0.02f, 0.1f}, {0.01f, 0.0f, 0.03f}, {0.5f, 0.3f, 0.8f}, 0.25f, 0.0f, 700,
                               {{{0.35f, 0.3f, 0.08f, {1.0f, 0.9f, 0.7f}}, {-0.4f, -0.35f, 0.25f, {0.15f, 0.05f, 0.25f}}, NoSpot, NoSpot, NoSpot}},
                               17});
  Texture nebula = Texture::Noise(512, 512, NoiseKind::Perlin, 3, 6, 0.6f, 171);
  nebula.Levels(0.45f, 1.0f, 1.6f).Colourise3({0, 0, 0}, {0.35f, 0.08f, 0.45f}, {0.3f, 0.7f, 1.0f});
  return space.Blend(nebula, BlendMode::Add, 0.8f).Glow(3, 0.5f);
}

}  // namespace assetgen
