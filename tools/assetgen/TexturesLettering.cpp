// TexturesLettering: the title plate, the credits, the text cards, the
// sixteen greeting panels and the dialog logo. Pictures stretched wider on
// screen than their pixel shape are lettered with a matching horizontal
// squeeze, so the words look right where they are shown.
#include <algorithm>
#include <cmath>

#include "TextRenderer.h"
#include "TextureRecipes.h"

namespace assetgen {

namespace {

// Invented groups for the greeting panels.
constexpr std::array<std::string_view, 16> GreetingNames = {
    "Brassmoth",   "Quillfarrow",   "Tundraweave", "Velvetcrank",  "Oxbowline",   "Pemberwick",  "Saltmarrow",  "Cindergloam",
    "Wrenhollow",  "Marzipan Dynamo", "Glimmerfold", "Cobaltwhistle", "Lanternfjord", "Sprocketeel", "Fennelbyte", "Drowsy Anvil",
};

// Letters with a soft dark shadow and a coloured glow, on a transparent
// picture; alpha follows the ink.
Texture GlowingWords(int width, int height, std::string_view text, TextStyle style, Rgba glow, float maxWidthShare) {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  Texture ink(width, height, Grey(0));
  Fonts().DrawCentred(ink, text, {style.Face, style.PixelHeight, style.XScale, {1, 1, 1, 1}}, w / 2, h / 2, w * maxWidthShare);
  Texture halo = ink;
  halo.Blur(h * 0.06f);
  Texture out(width, height, {glow.R, glow.G, glow.B, 0});
  out.PaintMask(halo.Levels(0, 0.6f), {glow.R, glow.G, glow.B, glow.A});
  out.PaintMask(ink, style.Colour);
  return out;
}

Texture Credit(std::string_view text, bool heading, float xScale) {
  const TextStyle style{heading ? FontFace::Sans : FontFace::SansBold, heading ? 64.0f : 84.0f, xScale,
                        heading ? Rgba{0.7f, 0.9f, 1.0f, 1} : Rgba{1, 1, 1, 1}};
  return GlowingWords(256, 128, text, style, heading ? Rgba{0.2f, 0.5f, 1.0f, 0.8f} : Rgba{1.0f, 0.7f, 0.2f, 0.8f}, 0.9f);
}

Texture Card(std::string_view text, int width, float xScale) {
  return GlowingWords(width, 64, text, {FontFace::SansBold, 46, xScale, {1, 1, 1, 1}}, {1.0f, 0.35f, 0.1f, 0.9f}, 0.94f);
}

}  // namespace

std::string_view GreetingName(int index) { return GreetingNames[static_cast<size_t>(index - 1)]; }

Texture MakeTitle() {
  // Brushed dark steel, the name in gold with a bevel, the group beneath.
  // The plate is an ellipse 2.5 times as wide as high on a 2:1 picture.
  constexpr float Squeeze = 2.0f / 2.5f;
  Texture plate = Texture::Noise(512, 256, NoiseKind::Value, 4, 3, 0.5f, 501);
  Texture streaks = Texture::Noise(512, 256, NoiseKind::Value, 64, 1, 0.5f, 502);
  for (int pass = 0; pass < 3; ++pass) streaks.Blur(6, 1);
  plate.Blend(streaks, BlendMode::Multiply, 0.5f).Colourise({0.05f, 0.05f, 0.07f}, {0.28f, 0.28f, 0.32f});
  Texture name(512, 256, Grey(0));
  Fonts().DrawCentred(name, "Ferrolith", {FontFace::SerifBold, 110, Squeeze, {1, 1, 1, 1}}, 256, 112, 440);
  Texture gold(512, 256, {1.0f, 0.78f, 0.25f});
  gold.Blend(Texture::Gradient(512, 256, GradientKind::Vertical, Grey(1.15f), Grey(0.6f)), BlendMode::Multiply);
  Texture bevelHeight = name;
  bevelHeight.Blur(2, 2);
  gold.BumpLight(bevelHeight, 12, -1, -1.2f, 1.2f, 0.35f);
  Texture glow = name;
  glow.Blur(10).Levels(0, 0.5f);
  plate.PaintMask(glow, {1.0f, 0.55f, 0.1f, 0.6f});
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 512; ++x) {
      const float ink = Luminance(name.At(x, y));
      if (ink > 0) plate.At(x, y) = Mix(plate.At(x, y), gold.At(x, y), ink);
    }
  plate.Line(130, 168, 382, 168, 2, {0.9f, 0.7f, 0.3f, 0.8f});
  Fonts().DrawCentred(plate, "Quenderly", {FontFace::SansBold, 40, Squeeze, {0.85f, 0.9f, 1.0f, 1}}, 256, 198, 300);
  return plate;
}

Texture MakeCreditCode() { return Credit("Code", true, 2.0f / 2.5f); }
Texture MakeCreditTolvan() { return Credit("Tolvan", false, 2.0f / 2.5f); }
Texture MakeCreditMusic() { return Credit("Music", true, 2.0f / 2.75f); }
Texture MakeCreditNimbrel() { return Credit("Nimbrel", false, 2.0f / 3.25f); }

Texture MakeCardYou() { return Card("You", 256, 1.0f); }
Texture MakeCardAre() { return Card("Are", 256, 1.0f); }
Texture MakeCardNotSupported() { return Card("Not supported", 512, 8.0f / 13.0f); }
Texture MakeCardByComputers() { return Card("By computers", 512, 8.0f / 13.0f); }

Texture MakeGreetingPanel(int index) {
  // Each panel its own hue and pattern; the name big in the middle. The
  // panels show 16:9 on a 2:1 picture.
  constexpr float Squeeze = 1.7778f / 2.0f;
  const float hue = static_cast<float>(index - 1) / 16.0f * 6.2831853f;
  const Rgba tint{0.5f + 0.45f * std::cos(hue), 0.5f + 0.45f * std::cos(hue - 2.094f), 0.5f + 0.45f * std::cos(hue + 2.094f)};
  Texture panel = index % 2 ? Texture::Cells(256, 128, CellKind::EdgeDistance, 5, 600 + static_cast<uint32_t>(index)) : Texture::Noise(256, 128, NoiseKind::Perlin, 4, 4, 0.55f, 600 + static_cast<uint32_t>(index));
  panel.Levels(0, 1, 0.8f).Colourise(Mix(tint, Grey(0), 0.85f), Mix(tint, Grey(0), 0.4f));
  panel.Blend(Texture::Gradient(256, 128, GradientKind::Radial, Grey(1), Grey(0.35f)), BlendMode::Multiply);
  panel.FillRect(0, 0, 256, 3, Mix(tint, Grey(1), 0.5f)).FillRect(0, 125, 256, 128, Mix(tint, Grey(1), 0.5f));
  Fonts().DrawCentred(panel, "greetings to", {FontFace::Sans, 14, Squeeze, Mix(tint, Grey(1), 0.6f)}, 128, 26);
  Texture words = GlowingWords(256, 128, GreetingName(index), {FontFace::SansBold, 40, Squeeze, {1, 1, 1, 1}}, Mix(tint, Grey(1), 0.2f), 0.9f);
  panel.Blend(words, BlendMode::Over);
  return panel;
}

namespace {

constexpr int LogoWidth = 200, LogoHeight = 160;

Texture LogoGround(int width, int height) {
  return Texture::Gradient(width, height, GradientKind::Vertical, {0.04f, 0.05f, 0.1f}, {0.0f, 0.0f, 0.02f});
}

// The logo's art on a ground already painted: circuit traces, the glowing
// name and the group's name, laid out on 200 x 160 and drawn at Scale with
// the layout's top at Top.
void PaintLogoArt(Texture& canvas, float scale, float top) {
  const auto x = [scale](float at) { return at * scale; };
  const auto y = [scale, top](float at) { return at * scale + top; };
  Texture traces(canvas.Width(), canvas.Height(), Grey(0));
  Rng rng(808);
  for (int i = 0; i < 14; ++i) {
    const float ty = rng.Range(10, 150), tx = rng.Range(-20, 120), length = rng.Range(40, 120);
    const float bendY = ty + (i % 2 ? 14.0f : -14.0f);
    traces.Line(x(tx), y(ty), x(tx + length), y(ty), x(2), Grey(1))
        .Line(x(tx + length), y(ty), x(tx + length + 14), y(bendY), x(2), Grey(1));
    traces.FillCircle(x(tx + length + 14), y(bendY), x(3.5f), Grey(1));
  }
  canvas.PaintMask(traces, {0.1f, 0.45f, 0.25f, 0.6f});
  Texture name(canvas.Width(), canvas.Height(), Grey(0));
  Fonts().DrawCentred(name, "Ferrolith", {FontFace::SerifBold, x(40), 1, {1, 1, 1, 1}}, x(100), y(68), x(184));
  Texture glow = name;
  glow.Blur(x(5)).Levels(0, 0.5f);
  canvas.PaintMask(glow, {1.0f, 0.5f, 0.1f, 0.7f});
  canvas.PaintMask(name, {1.0f, 0.82f, 0.35f, 1});
  Fonts().DrawCentred(canvas, "Quenderly", {FontFace::SansBold, x(18), 1, {0.8f, 0.88f, 1.0f, 1}}, x(100), y(112), x(160));
}

}  // namespace

Texture MakeLogo() {
  Texture logo = LogoGround(LogoWidth, LogoHeight);
  PaintLogoArt(logo, 1, 0);
  return logo;
}

Texture MakeIcon(int size) {
  // The logo across the square's width, centred, on the same ground; the
  // corners are rounded off into transparency.
  const float side = static_cast<float>(size), scale = side / LogoWidth;
  Texture icon = LogoGround(size, size);
  PaintLogoArt(icon, scale, (side - LogoHeight * scale) / 2);
  Texture shape(size, size, Grey(0));
  shape.FillRoundRect(0, 0, side, side, side * 0.125f, Grey(1));
  icon.Blend(shape, BlendMode::MaskAlpha);
  return icon;
}

}  // namespace assetgen
