// Texture: the procedural texture generator's one value type. A picture of
// RGBA floats (0..1, not premultiplied) with generator, filter and combiner
// operations. Every random choice takes an explicit seed, so a recipe makes
// the same pixels on every run. Coordinates wrap at the edges wherever an
// operation reads neighbours, so generated noise and blurs tile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace assetgen {

struct Rgba {
  float R = 0, G = 0, B = 0, A = 1;
};

constexpr Rgba Grey(float level, float alpha = 1) { return {level, level, level, alpha}; }
Rgba Mix(Rgba from, Rgba to, float t);  // from + t (to - from), alpha too

enum class NoiseKind {
  Value,   // smoothstep blend of random lattice values
  Perlin,  // smootherstep blend of random lattice gradients dotted with the offset
};

enum class CellKind {
  NearestDistance,  // F1: distance to the nearest feature point, scaled to cell size
  EdgeDistance,     // F2 - F1: zero on the borders between cells
};

enum class GradientKind {
  Vertical,    // t = y / height (0 at the top row)
  Horizontal,  // t = x / width
  Radial,      // t = distance from the centre / half the width, clamped to 1
};

enum class BlendMode {
  Over,      // d = s a + d (1 - a), alpha a = sA opacity; result alpha a + dA (1 - a)
  Add,       // d = d + s opacity, alpha kept
  Multiply,  // d = d (1 - opacity + s opacity), alpha kept
  Screen,    // d = 1 - (1 - d)(1 - s opacity), alpha kept
  MaskAlpha, // dA = dA * luminance(s) (opacity ignored); colour kept
};

class Texture {
 public:
  Texture(int width, int height, Rgba fill = {0, 0, 0, 1});

  int Width() const { return Width_; }
  int Height() const { return Height_; }
  Rgba& At(int x, int y) { return Pixels_[static_cast<size_t>(y) * Width_ + x]; }
  const Rgba& At(int x, int y) const { return Pixels_[static_cast<size_t>(y) * Width_ + x]; }
  // Wrapped read: any x, y.
  const Rgba& Wrapped(int x, int y) const;
  // Bilinear read at pixel coordinates (pixel centres at +0.5), wrapping.
  Rgba Sample(float x, float y) const;

  // --- Generators: greyscale pictures, alpha 1 --------------------------
  // Fractal sum of `octaves` layers, the first with `cells` lattice cells per
  // side, each next one twice as fine and `persistence` times as strong;
  // normalised to 0..1. Tiles when cells divides evenly into the size.
  static Texture Noise(int width, int height, NoiseKind kind, int cells, int octaves, float persistence, uint32_t seed);
  // Worley noise over cells x cells jittered feature points, tiling.
  static Texture Cells(int width, int height, CellKind kind, int cells, uint32_t seed);
  static Texture Gradient(int width, int height, GradientKind kind, Rgba from, Rgba to);

  // --- Shapes: painted Over the picture with an anti-aliased edge ---------
  // `soft` widens the edge ramp in pixels (0.5 is a crisp edge).
  Texture& FillRect(float x0, float y0, float x1, float y1, Rgba colour, float soft = 0.5f);
  Texture& FillRoundRect(float x0, float y0, float x1, float y1, float radius, Rgba colour, float soft = 0.5f);
  Texture& FillCircle(float cx, float cy, float radius, Rgba colour, float soft = 0.5f);
  Texture& Ring(float cx, float cy, float radius, float thickness, Rgba colour, float soft = 0.5f);
  Texture& Line(float x0, float y0, float x1, float y1, float width, Rgba colour, float soft = 0.5f);
  // Paints `colour` Over the picture with per-pixel coverage from the
  // luminance of `mask` (same size).
  Texture& PaintMask(const Texture& mask, Rgba colour);

  // --- Filters ------------------------------------------------------------
  Texture& Blur(float radius, int passes = 3);       // repeated wrapping box blur ~ gaussian
  Texture& Glow(float radius, float strength);         // d += blur(d) strength, colour only
  Texture& Colourise(Rgba dark, Rgba bright);          // d = mix(dark, bright, luminance(d))
  Texture& Colourise3(Rgba dark, Rgba middle, Rgba bright);  // two-segment ramp over luminance
  Texture& Levels(float black, float white, float gamma = 1);  // d = ((d - black)/(white - black))^gamma
  Texture& Scale(Rgba factor);                          // d = d * factor, per channel
  // Lights the picture by the slope of `height` (luminance, same size):
  // n = normalize(-dh/dx depth, -dh/dy depth, 1); d = d (ambient + max(0, n.l) (1 - ambient)).
  Texture& BumpLight(const Texture& height, float depth, float lightX, float lightY, float lightZ, float ambient);
  Texture& AlphaFromLuminance(float gain = 1);          // dA = clamp(luminance(d) gain)

  // --- Combiners ----------------------------------------------------------
  Texture& Blend(const Texture& source, BlendMode mode, float opacity = 1);

  // Copy of a region, resampled to a new size (used for thumbnails).
  Texture Resized(int width, int height) const;

 private:
  template <typename CoverageFn>
  void PaintCoverage(int x0, int y0, int x1, int y1, Rgba colour, CoverageFn coverage);

  int Width_;
  int Height_;
  std::vector<Rgba> Pixels_;
};

float Luminance(const Rgba& c);  // 0.299 R + 0.587 G + 0.114 B

// Small explicit-seed generator for recipes that place things at random.
class Rng {
 public:
  explicit Rng(uint32_t seed) : State_(seed * 2654435761u + 0x9E3779B9u) {}
  uint32_t Next();
  float Uniform();                       // [0, 1)
  float Range(float lo, float hi);       // [lo, hi)
  int Int(int n);                        // 0..n-1

 private:
  uint32_t State_;
};

// Integer hash of a lattice point, the basis of the noise generators.
uint32_t HashPoint(int x, int y, uint32_t seed);

}  // namespace assetgen
