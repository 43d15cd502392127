// TexturesSprites: glows and point sprites on black (drawn additively, or
// with source alpha, so they also carry their brightness as alpha), soft
// shadows, the green nebula, the gold cube face, the digits and the TV set.
#include <algorithm>
#include <cmath>

#include "TextRenderer.h"
#include "TextureRecipes.h"

namespace assetgen {

namespace {

constexpr float Pi = 3.14159265f;

// A round glow: gaussian core plus a wider halo, colour on black, alpha = brightness.
Texture Glow(int size, Rgba core, Rgba halo, float coreRadius, float haloRadius, int rays) {
  Texture out(size, size, Grey(0));
  const float c = static_cast<float>(size) / 2;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f - c) / c, dy = (static_cast<float>(y) + 0.5f - c) / c;
      const float d2 = dx * dx + dy * dy;
      // Rays: thin bright lines through the centre that fade with distance.
      float ray = 0;
      for (int i = 0; i < rays; ++i) {
        const float angle = Pi * static_cast<float>(i) / static_cast<float>(rays);
        const float across = std::abs(-std::sin(angle) * dx + std::cos(angle) * dy);
        ray += std::exp(-across * across / 0.0004f) * std::max(0.0f, 1 - std::sqrt(d2));
      }
      const float edge = std::clamp((1 - std::sqrt(d2)) * 6, 0.0f, 1.0f);  // reaches black before the border
      const float k = std::exp(-d2 / (coreRadius * coreRadius)), h = std::exp(-d2 / (haloRadius * haloRadius)) * edge;
      Rgba p{core.R * k + halo.R * h + ray * 0.6f * halo.R, core.G * k + halo.G * h + ray * 0.6f * halo.G, core.B * k + halo.B * h + ray * 0.6f * halo.B, 1};
      p = {std::min(p.R, 1.0f), std::min(p.G, 1.0f), std::min(p.B, 1.0f), 1};
      out.At(x, y) = p;
    }
  return out.AlphaFromLuminance(1.2f);
}

Texture SoftShadow(int size, float halfWidth, float halfHeight, float cornerRadius, float blur, float darkness) {
  Texture out(size, size, {0, 0, 0, 0});
  const float c = static_cast<float>(size) / 2;
  out.FillRoundRect(c - halfWidth, c - halfHeight, c + halfWidth, c + halfHeight, cornerRadius, {0, 0, 0, darkness});
  // Blur only the alpha: the colour stays black everywhere.
  out.Blur(blur);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) out.At(x, y) = {0, 0, 0, out.At(x, y).A};
  return out;
}

Texture Digit(const char* text) {
  Texture out(128, 128, {0, 0, 0, 0});
  Texture glyph(128, 128, Grey(0));
  Fonts().DrawCentred(glyph, text, {FontFace::MonoBold, 120, 1, {1, 1, 1, 1}}, 64, 64);
  Texture halo = glyph;
  halo.Blur(6).Scale({0.3f, 1.0f, 0.4f, 1});
  glyph.Scale({0.75f, 1.0f, 0.8f, 1}).Blend(halo, BlendMode::Add, 1.6f);
  out.Blend(glyph.AlphaFromLuminance(1.5f), BlendMode::Over);
  return out;
}

}  // namespace

Texture MakeFlare() { return Glow(128, {1, 1, 0.95f}, {1.0f, 0.75f, 0.4f}, 0.12f, 0.45f, 2); }
Texture MakeFlare2() { return Glow(64, {1, 1, 1}, {0.55f, 0.7f, 1.0f}, 0.15f, 0.35f, 0); }
Texture MakeParticle() { return Glow(64, {1, 0.95f, 0.8f}, {0.9f, 0.5f, 0.2f}, 0.25f, 0.5f, 0); }

Texture MakeSmoke() {
  // A round soft puff whose inside billows: noise and cells lighten a
  // gaussian disc that fades out well before the border.
  Texture puff = Glow(128, Grey(0.9f), Grey(0.6f), 0.45f, 0.7f, 0);
  Texture billows = Texture::Noise(128, 128, NoiseKind::Perlin, 4, 4, 0.5f, 901);
  billows.Blend(Texture::Cells(128, 128, CellKind::NearestDistance, 5, 902), BlendMode::Screen, 0.4f).Levels(0.1f, 0.9f);
  puff.Blend(billows, BlendMode::Multiply, 0.6f).Scale({0.85f, 0.87f, 0.92f, 1});
  return puff.AlphaFromLuminance(1.3f);
}

Texture MakeDropShadow() { return SoftShadow(128, 46, 30, 10, 7, 0.85f); }

Texture MakeCubeShadow() {
  Texture shadow = SoftShadow(128, 30, 30, 4, 6, 0.9f);
  // Faint rings around the foot, as if the landing rippled the floor.
  Texture rings(128, 128, {0, 0, 0, 0});
  for (float r : {44.0f, 52.0f, 59.0f}) rings.Ring(64, 64, r, 2.5f, {0, 0, 0, 0.35f * (70 - r) / 26}, 1.5f);
  rings.Blur(1.5f, 2);
  return shadow.Blend(rings, BlendMode::Over);
}

Texture MakeGreenCloud() {
  Texture cloud = Texture::Noise(256, 256, NoiseKind::Perlin, 3, 6, 0.58f, 404);
  const Texture wisps = Texture::Cells(256, 256, CellKind::EdgeDistance, 6, 405);
  cloud.Blend(wisps, BlendMode::Multiply, 0.35f).Levels(0.15f, 1.0f, 1.3f);
  cloud.Colourise3({0.0f, 0.03f, 0.01f}, {0.05f, 0.45f, 0.12f}, {0.75f, 1.0f, 0.55f});
  Rng stars(406);
  for (int i = 0; i < 60; ++i) cloud.FillCircle(stars.Range(0, 256), stars.Range(0, 256), stars.Range(0.4f, 1.0f), {0.8f, 1, 0.85f, 0.8f}, 0.6f);
  return cloud;
}

Texture MakeCube() {
  // A cube face: a bright bevelled frame with rivets around a see-through
  // panel etched with a grid; the gold comes from the material and the
  // reflection drawn over it.
  Texture face(256, 256, {0.55f, 0.5f, 0.4f, 0.35f});
  Texture etch = Texture::Cells(256, 256, CellKind::EdgeDistance, 4, 151);
  etch.Levels(0.0f, 0.08f);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const float line = 1 - Luminance(etch.At(x, y));
      if (line > 0) face.At(x, y) = Mix(face.At(x, y), {1, 0.95f, 0.8f, 0.8f}, line);
    }
  Texture out(256, 256, {0, 0, 0, 0});
  out.Blend(face, BlendMode::Over);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x)
      if (x < 24 || y < 24 || x >= 232 || y >= 232) out.At(x, y) = {0.95f, 0.9f, 0.75f, 1};
  const Texture bevel = Texture::Gradient(256, 256, GradientKind::Radial, Grey(1), Grey(0.55f));
  out.Blend(bevel, BlendMode::Multiply);
  out.FillRect(20, 20, 236, 28, {0.4f, 0.35f, 0.25f, 1}).FillRect(20, 228, 236, 236, {0.4f, 0.35f, 0.25f, 1});
  out.FillRect(20, 20, 28, 236, {0.4f, 0.35f, 0.25f, 1}).FillRect(228, 20, 236, 236, {0.4f, 0.35f, 0.25f, 1});
  for (float p : {12.0f, 244.0f})
    for (float q : {12.0f, 128.0f, 244.0f}) {
      out.FillCircle(p, q, 5, {1, 1, 0.9f, 1}).FillCircle(p - 1.5f, q - 1.5f, 2, {1, 1, 1, 1});
      out.FillCircle(q, p, 5, {1, 1, 0.9f, 1}).FillCircle(q - 1.5f, p - 1.5f, 2, {1, 1, 1, 1});
    }
  Fonts().DrawCentred(out, "Q", {FontFace::SerifBold, 110, 1, {1, 0.95f, 0.7f, 0.75f}}, 128, 128);
  return out;
}

Texture MakeDigit0() { return Digit("0"); }
Texture MakeDigit1() { return Digit("1"); }

Texture MakeTV() {
  // A television set: dark rounded cabinet with a bright bevel, a curved
  // screen showing colour bars under scanlines, knobs below; transparent
  // outside the cabinet.
  Texture tv(256, 256, {0, 0, 0, 0});
  tv.FillRoundRect(8, 20, 248, 236, 28, {0.16f, 0.15f, 0.17f, 1}, 1.0f);
  Texture grain = Texture::Noise(256, 256, NoiseKind::Value, 32, 2, 0.5f, 212);
  grain.Levels(0, 1).Scale({0.15f, 0.15f, 0.15f, 1});
  Texture body = tv;
  body.Blend(grain, BlendMode::Add);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) body.At(x, y).A = tv.At(x, y).A;
  body.FillRoundRect(26, 36, 230, 190, 22, {0.05f, 0.05f, 0.06f, 1}, 1.0f);
  Texture screen(256, 256, {0, 0, 0, 0});
  constexpr Rgba Bars[] = {{0.9f, 0.9f, 0.9f}, {0.9f, 0.9f, 0.1f}, {0.1f, 0.9f, 0.9f}, {0.1f, 0.9f, 0.1f}, {0.9f, 0.1f, 0.9f}, {0.9f, 0.1f, 0.1f}, {0.1f, 0.1f, 0.9f}};
  for (int i = 0; i < 7; ++i) screen.FillRect(36 + 26.3f * static_cast<float>(i), 46, 36 + 26.3f * static_cast<float>(i + 1), 140, Bars[i]);
  screen.FillRect(36, 140, 220, 180, {0.12f, 0.12f, 0.14f});
  Fonts().DrawCentred(screen, "NO SIGNAL", {FontFace::MonoBold, 20, 1, {0.9f, 0.95f, 1.0f, 1}}, 128, 160);
  for (int y = 46; y < 180; y += 3) screen.FillRect(36, static_cast<float>(y), 220, static_cast<float>(y) + 1, {0, 0, 0, 0.35f});
  // Vignette of the tube: darker towards the rounded corners.
  Texture tube(256, 256, {0, 0, 0, 0});
  tube.FillRoundRect(36, 46, 220, 180, 16, {1, 1, 1, 1}, 1.0f);
  const Texture vignette = Texture::Gradient(256, 256, GradientKind::Radial, Grey(1), Grey(0.2f));
  screen.Blend(vignette, BlendMode::Multiply).Blend(tube, BlendMode::MaskAlpha);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) screen.At(x, y).A *= 0.92f;
  body.Blend(screen, BlendMode::Over);
  body.FillRoundRect(36, 46, 120, 60, 6, {1, 1, 1, 0.18f}, 2.0f);  // glare on the glass
  for (float x : {60.0f, 100.0f}) body.FillCircle(x, 214, 9, {0.55f, 0.5f, 0.45f, 1}).FillCircle(x - 2, 212, 3, {0.9f, 0.9f, 0.85f, 1});
  body.FillRoundRect(150, 208, 224, 220, 4, {0.3f, 0.3f, 0.32f, 1});
  for (float x = 154; x < 222; x += 6) body.FillRect(x, 210, x + 3, 218, {0.08f, 0.08f, 0.09f, 1});
  return body;
}

}  // namespace assetgen
