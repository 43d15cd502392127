// Texture: generators, shapes, filters and combiners of the procedural
// texture value type.
#include "Texture.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// The slope is zero at t = 0 and t = 1, so neighbouring lattice cells join without a crease.
float SmoothStep(float t) { return t * t * (3 - 2 * t); }
// Here the second derivative is zero at both ends too, which keeps the slope of gradient noise
// smooth across cell borders.
float SmootherStep(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
// The % operator keeps the sign of v, hence the second step: for v = -1, n = 8 it gives -1, then
// 7. n must be positive.
int Wrap(int v, int n) { return ((v % n) + n) % n; }

// Coverage of a pixel whose centre lies `distance` inside (positive) or
// outside (negative) an edge, over a ramp `soft` pixels wide.
float EdgeCoverage(float distance, float soft) { return Clamp01(distance / (2 * soft) + 0.5f); }

float LatticeValue(int x, int y, uint32_t seed) { return static_cast<float>(HashPoint(x, y, seed) & 0xFFFF) / 65535.0f; }

// The hash picks a unit gradient by its angle. Dividing by 65536 rather than 65535 keeps the angle
// below a full turn, so no direction is counted twice.
float LatticeGradientDot(int x, int y, uint32_t seed, float dx, float dy) {
  const float angle = static_cast<float>(HashPoint(x, y, seed) & 0xFFFF) / 65536.0f * 6.2831853f;
  return std::cos(angle) * dx + std::sin(angle) * dy;
}

// One noise octave at (u, v) in lattice units; the lattice repeats every
// `period` cells so the picture tiles.
float NoiseOctave(NoiseKind kind, float u, float v, int period, uint32_t seed) {
  const int x0 = static_cast<int>(std::floor(u));
  const int y0 = static_cast<int>(std::floor(v));
  const float fx = u - static_cast<float>(x0);
  const float fy = v - static_cast<float>(y0);
  // Only the lattice indices wrap; fx and fy are already taken from the unwrapped position. With
  // period 4, u = 3.5 blends columns 3 and 0 at fx = 0.5.
  const int ax = Wrap(x0, period), bx = Wrap(x0 + 1, period);
  const int ay = Wrap(y0, period), by = Wrap(y0 + 1, period);
  if (kind == NoiseKind::Value) {
    const float sx = SmoothStep(fx), sy = SmoothStep(fy);
    const float top = LatticeValue(ax, ay, seed) + sx * (LatticeValue(bx, ay, seed) - LatticeValue(ax, ay, seed));
    const float bottom = LatticeValue(ax, by, seed) + sx * (LatticeValue(bx, by, seed) - LatticeValue(ax, by, seed));
    return top + sy * (bottom - top);
  }
  const float sx = SmootherStep(fx), sy = SmootherStep(fy);
  const float g00 = LatticeGradientDot(ax, ay, seed, fx, fy);
  // Each corner's gradient is dotted with the offset from that corner to the point, so the far
  // corners use fx - 1 and fy - 1.
  const float g10 = LatticeGradientDot(bx, ay, seed, fx - 1, fy);
  const float g01 = LatticeGradientDot(ax, by, seed, fx, fy - 1);
  const float g11 = LatticeGradientDot(bx, by, seed, fx - 1, fy - 1);
  const float top = g00 + sx * (g10 - g00);
  const float bottom = g01 + sx * (g11 - g01);
  // With unit gradients the sum peaks at 0.7071 in the middle of a cell, where all four point
  // inwards. The factor brings that to 0.5, and the shift moves the result to 0..1.
  return (top + sy * (bottom - top)) * 0.7071f + 0.5f;
}

void NormaliseGrey(std::vector<float>& values) {
  const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
  // The lower bound on the range avoids a division by zero: a constant picture becomes all 0. The
  // list must not be empty, because both iterators are dereferenced.
  const float low = *lo, range = std::max(*hi - *lo, 1e-6f);
  for (float& v : values) v = (v - low) / range;
}

Texture FromGrey(int width, int height, const std::vector<float>& grey) {
  Texture out(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) out.At(x, y) = Grey(grey[static_cast<size_t>(y) * width + x]);
  return out;
}

// One pass of a wrapping box blur along rows (horizontal) or columns.
void BoxPass(std::vector<Rgba>& pixels, int width, int height, int radius, bool horizontal) {
  const int length = horizontal ? width : height;
  const int lines = horizontal ? height : width;
  const float scale = 1.0f / static_cast<float>(2 * radius + 1);
  // Results wait in this buffer until the line is finished. Written straight back, they would be
  // read again by the running sum as it wraps or drops old pixels.
  std::vector<Rgba> line(static_cast<size_t>(length));
  for (int l = 0; l < lines; ++l) {
    // Maps a position along the line, which may lie outside it, to a pixel index; wrapping here is
    // what makes the blur tile.
    auto index = [&](int i) {
      const int w = Wrap(i, length);
      return horizontal ? static_cast<size_t>(l) * width + w : static_cast<size_t>(w) * width + l;
    };
    Rgba sum{0, 0, 0, 0};
    // The window starts centred on pixel 0, so its left half comes from the far end of the line.
    for (int i = -radius; i <= radius; ++i) {
      const Rgba& p = pixels[index(i)];
      sum.R += p.R, sum.G += p.G, sum.B += p.B, sum.A += p.A;
    }
    for (int i = 0; i < length; ++i) {
      line[static_cast<size_t>(i)] = {sum.R * scale, sum.G * scale, sum.B * scale, sum.A * scale};
      // The sum slides instead of being rebuilt, so the cost per pixel does not depend on the
      // radius. With radius 1 and length 4 it starts with pixels 3, 0, 1; after pixel 0 is stored,
      // pixel 2 enters and 3 leaves.
      const Rgba& add = pixels[index(i + radius + 1)];
      const Rgba& remove = pixels[index(i - radius)];
      sum.R += add.R - remove.R, sum.G += add.G - remove.G, sum.B += add.B - remove.B, sum.A += add.A - remove.A;
    }
    for (int i = 0; i < length; ++i) pixels[index(i)] = line[static_cast<size_t>(i)];
  }
}

float DistanceToSegment(float px, float py, float x0, float y0, float x1, float y1) {
  const float dx = x1 - x0, dy = y1 - y0;
  const float lengthSq = dx * dx + dy * dy;
  // t is the projection onto the segment, clamped so that points beyond an end measure to that
  // end. A segment of zero length falls back to the distance from its one point.
  const float t = lengthSq > 0 ? std::clamp(((px - x0) * dx + (py - y0) * dy) / lengthSq, 0.0f, 1.0f) : 0.0f;
  return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
}

}  // namespace

Rgba Mix(Rgba from, Rgba to, float t) {
  return {from.R + t * (to.R - from.R), from.G + t * (to.G - from.G), from.B + t * (to.B - from.B), from.A + t * (to.A - from.A)};
}

float Luminance(const Rgba& c) { return 0.299f * c.R + 0.587f * c.G + 0.114f * c.B; }

uint32_t HashPoint(int x, int y, uint32_t seed) {
  // Casting to unsigned first makes negative coordinates and overflowing products wrap in a
  // defined way, so the hash is the same on every run.
  uint32_t h = static_cast<uint32_t>(x) * 0x8DA6B343u ^ static_cast<uint32_t>(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

uint32_t Rng::Next() {
  // xorshift32 after a multiplicative scramble of the seed; never zero.
  State_ = State_ ? State_ : 0x6D2B79F5u;
  // Each xorshift step can be undone, so a nonzero state never turns into zero, where the
  // generator would stick.
  State_ ^= State_ << 13;
  State_ ^= State_ >> 17;
  State_ ^= State_ << 5;
  return State_;
}
// A float holds 24 bits exactly, so only the top 24 are used. The largest result is 16777215 /
// 16777216, which stays below 1.
float Rng::Uniform() { return static_cast<float>(Next() >> 8) / 16777216.0f; }
float Rng::Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }
// Scales the 32-bit value to 0..n-1 by keeping the high half of a 64-bit product: 0x80000000 with
// n = 6 gives 3. n must be at least 1.
int Rng::Int(int n) { return static_cast<int>((static_cast<uint64_t>(Next()) * static_cast<uint64_t>(n)) >> 32); }

Texture::Texture(int width, int height, Rgba fill)
    : Width_(width), Height_(height), Pixels_(static_cast<size_t>(width) * height, fill) {}

const Rgba& Texture::Wrapped(int x, int y) const { return At(Wrap(x, Width_), Wrap(y, Height_)); }

Rgba Texture::Sample(float x, float y) const {
  // Pixel centres sit at +0.5, so this shift makes x = 2.5 return pixel 2 unmixed, while x = 2.0
  // mixes pixels 1 and 2 equally.
  const float u = x - 0.5f, v = y - 0.5f;
  const int x0 = static_cast<int>(std::floor(u)), y0 = static_cast<int>(std::floor(v));
  const float fx = u - static_cast<float>(x0), fy = v - static_cast<float>(y0);
  const Rgba top = Mix(Wrapped(x0, y0), Wrapped(x0 + 1, y0), fx);
  const Rgba bottom = Mix(Wrapped(x0, y0 + 1), Wrapped(x0 + 1, y0 + 1), fx);
  return Mix(top, bottom, fy);
}

Texture Texture::Noise(int width, int height, NoiseKind kind, int cells, int octaves, float persistence, uint32_t seed) {
  std::vector<float> grey(static_cast<size_t>(width) * height, 0.0f);
  float amplitude = 1;
  int period = cells;
  // The period doubles together with the frequency, so each octave still closes on itself at the
  // picture's edges.
  for (int octave = 0; octave < octaves; ++octave, amplitude *= persistence, period *= 2) {
    // Each octave gets its own seed; with a shared one, the layers would reuse the same lattice
    // values at matching coordinates.
    const uint32_t octaveSeed = seed + static_cast<uint32_t>(octave) * 1013u;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        // u runs from 0 to period across the width whatever the pixel count, so the right edge
        // leads back into the left.
        const float u = (static_cast<float>(x) + 0.5f) * static_cast<float>(period) / static_cast<float>(width);
        const float v = (static_cast<float>(y) + 0.5f) * static_cast<float>(period) / static_cast<float>(height);
        grey[static_cast<size_t>(y) * width + x] += amplitude * NoiseOctave(kind, u, v, period, octaveSeed);
      }
  }
  // The octaves add up to more than 1 (persistence 0.5 over three octaves allows 1.75), so the sum
  // is stretched back to 0..1.
  NormaliseGrey(grey);
  return FromGrey(width, height, grey);
}

Texture Texture::Cells(int width, int height, CellKind kind, int cells, uint32_t seed) {
  // One jittered feature point per cell; a pixel looks at the 3 x 3 cells
  // around its own (wrapping), which always contain its two nearest points.
  std::vector<float> grey(static_cast<size_t>(width) * height);
  const float cellW = static_cast<float>(width) / static_cast<float>(cells);
  const float cellH = static_cast<float>(height) / static_cast<float>(cells);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Positions are in cell units, so in a picture that is not square the cells and their
      // distances stretch with it.
      const float u = (static_cast<float>(x) + 0.5f) / cellW, v = (static_cast<float>(y) + 0.5f) / cellH;
      const int cx = static_cast<int>(u), cy = static_cast<int>(v);
      float f1 = 1e9f, f2 = 1e9f;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          // The hash uses the wrapped cell, but the point is placed from the unwrapped one. With 4
          // cells, column 3 looking right gets the point of column 0 at x = 4 and a fraction,
          // which keeps distances right across the seam.
          const uint32_t h = HashPoint(Wrap(cx + dx, cells), Wrap(cy + dy, cells), seed);
          const float px = static_cast<float>(cx + dx) + static_cast<float>(h & 0xFFFF) / 65536.0f;
          // The low half of the hash places the point in x and the high half in y, so one hash
          // serves both.
          const float py = static_cast<float>(cy + dy) + static_cast<float>(h >> 16) / 65536.0f;
          const float d = std::hypot(px - u, py - v);
          // The old nearest distance has to move to f2 before f1 is overwritten.
          if (d < f1) f2 = f1, f1 = d;
          else if (d < f2) f2 = d;
        }
      grey[static_cast<size_t>(y) * width + x] = kind == CellKind::NearestDistance ? f1 : f2 - f1;
    }
  NormaliseGrey(grey);
  return FromGrey(width, height, grey);
}

Texture Texture::Gradient(int width, int height, GradientKind kind, Rgba from, Rgba to) {
  Texture out(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const float fx = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
      const float fy = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
      float t = 0;
      switch (kind) {
        case GradientKind::Vertical: t = fy; break;
        case GradientKind::Horizontal: t = fx; break;
        // Both offsets are measured in widths, so the rings stay round in any aspect. At 256 x 128
        // the middle of the top edge lies 0.25 widths from the centre, giving t = 0.5; corners of
        // a square would reach 1.41 and are clamped.
        case GradientKind::Radial: t = std::min(1.0f, 2 * std::hypot(fx - 0.5f, (fy - 0.5f) * static_cast<float>(height) / static_cast<float>(width))); break;
      }
      out.At(x, y) = Mix(from, to, t);
    }
  return out;
}

// The shared painter behind the shapes. The box is inclusive and clipped to the picture, so shapes
// may lie partly or wholly outside it, but it must enclose all pixels the coverage function can
// touch, because nothing beyond it is visited.
template <typename CoverageFn>
void Texture::PaintCoverage(int x0, int y0, int x1, int y1, Rgba colour, CoverageFn coverage) {
  x0 = std::max(x0, 0), y0 = std::max(y0, 0);
  x1 = std::min(x1, Width_ - 1), y1 = std::min(y1, Height_ - 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      // Coverage is asked for at the pixel's centre, in the same coordinates the shapes use.
      const float a = coverage(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) * colour.A;
      if (a <= 0) continue;
      Rgba& d = At(x, y);
      const float outA = a + d.A * (1 - a);
      // Colour "over" in straight alpha: weight the destination by its own alpha.
      const float wd = outA > 0 ? d.A * (1 - a) / outA : 0;
      // Dividing by outA keeps colours unpremultiplied. Alpha 0.5 over an opaque pixel weighs both
      // by 0.5; over a fully transparent one the source weighs 1, so the hidden colour below does
      // not bleed in.
      const float ws = outA > 0 ? a / outA : 0;
      d = {colour.R * ws + d.R * wd, colour.G * ws + d.G * wd, colour.B * ws + d.B * wd, outA};
    }
}

Texture& Texture::FillRect(float x0, float y0, float x1, float y1, Rgba colour, float soft) {
  // Coverage falls to zero `soft` pixels outside the edge, so a margin of twice that also absorbs
  // the truncation to int.
  PaintCoverage(static_cast<int>(x0 - 2 * soft), static_cast<int>(y0 - 2 * soft), static_cast<int>(x1 + 2 * soft), static_cast<int>(y1 + 2 * soft), colour,
                [&](float px, float py) {
                  // The signed distance to the nearest side, negative outside. For x0 = 10 and
                  // soft 0.5, the centre 10.5 gives full coverage and 9.5 gives none.
                  const float inside = std::min(std::min(px - x0, x1 - px), std::min(py - y0, y1 - py));
                  return EdgeCoverage(inside, soft);
                });
  return *this;
}

Texture& Texture::FillRoundRect(float x0, float y0, float x1, float y1, float radius, Rgba colour, float soft) {
  PaintCoverage(static_cast<int>(x0 - 2 * soft), static_cast<int>(y0 - 2 * soft), static_cast<int>(x1 + 2 * soft), static_cast<int>(y1 + 2 * soft), colour,
                [&](float px, float py) {
                  // Distance to the rectangle shrunk by the radius, minus the radius.
                  const float qx = std::max(std::max(x0 + radius - px, px - (x1 - radius)), 0.0f);
                  // qx and qy are how far the point lies beyond the shrunk rectangle on each axis.
                  // Next to a straight side one of them is 0 and the distance is plain; only in
                  // the corners do both count and round the edge. The radius should not exceed
                  // half the shorter side.
                  const float qy = std::max(std::max(y0 + radius - py, py - (y1 - radius)), 0.0f);
                  const float outside = std::hypot(qx, qy) - radius;
                  const float inner = std::min(std::min(px - x0, x1 - px), std::min(py - y0, y1 - py));
                  // Inside the shrunk rectangle both are 0 and `outside` would be a flat -radius,
                  // so the distance to the nearest side is used there.
                  return EdgeCoverage(qx > 0 || qy > 0 ? -outside : inner, soft);
                });
  return *this;
}

Texture& Texture::FillCircle(float cx, float cy, float radius, Rgba colour, float soft) {
  // The box extends past the radius by the soft edge, and the + 1 on its far sides makes up for
  // the truncation to int.
  const float reach = radius + 2 * soft;
  PaintCoverage(static_cast<int>(cx - reach), static_cast<int>(cy - reach), static_cast<int>(cx + reach) + 1, static_cast<int>(cy + reach) + 1, colour,
                [&](float px, float py) { return EdgeCoverage(radius - std::hypot(px - cx, py - cy), soft); });
  return *this;
}

Texture& Texture::Ring(float cx, float cy, float radius, float thickness, Rgba colour, float soft) {
  const float reach = radius + thickness + 2 * soft;
  PaintCoverage(static_cast<int>(cx - reach), static_cast<int>(cy - reach), static_cast<int>(cx + reach) + 1, static_cast<int>(cy + reach) + 1, colour,
                [&](float px, float py) { return EdgeCoverage(thickness / 2 - std::abs(std::hypot(px - cx, py - cy) - radius), soft); });
  return *this;
}

Texture& Texture::Line(float x0, float y0, float x1, float y1, float width, Rgba colour, float soft) {
  const float reach = width / 2 + 2 * soft + 1;
  PaintCoverage(static_cast<int>(std::min(x0, x1) - reach), static_cast<int>(std::min(y0, y1) - reach), static_cast<int>(std::max(x0, x1) + reach),
                static_cast<int>(std::max(y0, y1) + reach), colour,
                [&](float px, float py) { return EdgeCoverage(width / 2 - DistanceToSegment(px, py, x0, y0, x1, y1), soft); });
  return *this;
}

Texture& Texture::PaintMask(const Texture& mask, Rgba colour) {
  // The layer carries the colour everywhere and the mask only in its alpha, so soft mask edges
  // blend without dark fringes. The mask's own alpha is not read.
  Texture layer(Width_, Height_, colour);
  for (int y = 0; y < Height_; ++y)
    for (int x = 0; x < Width_; ++x) layer.At(x, y).A = colour.A * Clamp01(Luminance(mask.At(x, y)));
  return Blend(layer, BlendMode::Over);
}

Texture& Texture::Blur(float radius, int passes) {
  // The radius is rounded to whole pixels and is at least 1, so even Blur(0.2) softens the
  // picture.
  const int r = std::max(1, static_cast<int>(std::lround(radius)));
  for (int pass = 0; pass < passes; ++pass) {
    // A row pass followed by a column pass equals a square box average, at far less cost than
    // summing the square for each pixel.
    BoxPass(Pixels_, Width_, Height_, r, true);
    BoxPass(Pixels_, Width_, Height_, r, false);
  }
  return *this;
}

Texture& Texture::Glow(float radius, float strength) {
  // The blur runs on a copy because the sharp original is needed for the sum. The result is not
  // clamped, so bright areas can pass 1.
  Texture halo = *this;
  halo.Blur(radius);
  for (size_t i = 0; i < Pixels_.size(); ++i) {
    Pixels_[i].R += halo.Pixels_[i].R * strength;
    Pixels_[i].G += halo.Pixels_[i].G * strength;
    Pixels_[i].B += halo.Pixels_[i].B * strength;
  }
  return *this;
}

Texture& Texture::Colourise(Rgba dark, Rgba bright) {
  for (auto& p : Pixels_) {
    // Alpha is saved first since Mix overwrites it; the result is the old alpha times the ramp's,
    // so transparent areas stay transparent.
    const float alpha = p.A;
    p = Mix(dark, bright, Clamp01(Luminance(p)));
    p.A = alpha * p.A;
  }
  return *this;
}

Texture& Texture::Colourise3(Rgba dark, Rgba middle, Rgba bright) {
  for (auto& p : Pixels_) {
    const float alpha = p.A, t = Clamp01(Luminance(p));
    // Each half of the luminance range is stretched to a full 0..1 blend: 0.25 lies halfway from
    // dark to middle, 0.75 halfway from middle to bright.
    p = t < 0.5f ? Mix(dark, middle, 2 * t) : Mix(middle, bright, 2 * t - 1);
    p.A = alpha * p.A;
  }
  return *this;
}

Texture& Texture::Levels(float black, float white, float gamma) {
  // Clamping before the power keeps a negative base out of pow. black and white must differ; with
  // black 1 and white 0 the ramp inverts, so 0.25 becomes 0.75. A gamma above 1 darkens the
  // middle: 0.5 with gamma 2 gives 0.25.
  auto level = [&](float v) { return std::pow(Clamp01((v - black) / (white - black)), gamma); };
  for (auto& p : Pixels_) p = {level(p.R), level(p.G), level(p.B), p.A};
  return *this;
}

Texture& Texture::Scale(Rgba factor) {
  for (auto& p : Pixels_) p = {p.R * factor.R, p.G * factor.G, p.B * factor.B, p.A * factor.A};
  return *this;
}

Texture& Texture::BumpLight(const Texture& height, float depth, float lightX, float lightY, float lightZ, float ambient) {
  // Only the light's direction counts, not its length, and it must not be the zero vector.
  // `height` has to be a separate texture, since this picture's pixels change while the slopes are
  // still being read.
  const float lightLength = std::sqrt(lightX * lightX + lightY * lightY + lightZ * lightZ);
  const float lx = lightX / lightLength, ly = lightY / lightLength, lz = lightZ / lightLength;
  for (int y = 0; y < Height_; ++y)
    for (int x = 0; x < Width_; ++x) {
      // Central differences of the height field give the surface slope.
      const float dx = (Luminance(height.Wrapped(x + 1, y)) - Luminance(height.Wrapped(x - 1, y))) * 0.5f * depth;
      const float dy = (Luminance(height.Wrapped(x, y + 1)) - Luminance(height.Wrapped(x, y - 1))) * 0.5f * depth;
      const float length = std::sqrt(dx * dx + dy * dy + 1);
      // The dot product of the unit normal and the light; slopes facing away are cut to 0 and keep
      // just the ambient share.
      const float light = std::max(0.0f, (-dx * lx - dy * ly + lz) / length);
      // Ambient 0.3 with light 0.5 gives 0.65, and full light gives 1, so shading never brightens
      // a pixel when ambient is within 0..1.
      const float shade = ambient + light * (1 - ambient);
      Rgba& p = At(x, y);
      p = {p.R * shade, p.G * shade, p.B * shade, p.A};
    }
  return *this;
}

Texture& Texture::AlphaFromLuminance(float gain) {
  for (auto& p : Pixels_) p.A = Clamp01(Luminance(p) * gain);
  return *this;
}

Texture& Texture::Blend(const Texture& source, BlendMode mode, float opacity) {
  // Pixels are paired by index, so the source must have the same width and height as this picture.
  for (size_t i = 0; i < Pixels_.size(); ++i) {
    Rgba& d = Pixels_[i];
    const Rgba& s = source.Pixels_[i];
    switch (mode) {
      case BlendMode::Over: {
        const float a = s.A * opacity;
        const float outA = a + d.A * (1 - a);
        const float wd = outA > 0 ? d.A * (1 - a) / outA : 0, ws = outA > 0 ? a / outA : 0;
        d = {s.R * ws + d.R * wd, s.G * ws + d.G * wd, s.B * ws + d.B * wd, outA};
        break;
      }
      // The sum is left unclamped, so stacked layers can pass 1.
      case BlendMode::Add: d = {d.R + s.R * opacity, d.G + s.G * opacity, d.B + s.B * opacity, d.A}; break;
      case BlendMode::Multiply:
        // At opacity 0 the factor is 1 and nothing changes; at 0.5 a black source halves the
        // colour.
        d = {d.R * (1 - opacity + s.R * opacity), d.G * (1 - opacity + s.G * opacity), d.B * (1 - opacity + s.B * opacity), d.A};
        break;
      case BlendMode::Screen:
        // Inverts, multiplies and inverts back, so values within 0..1 stay there: 0.5 on 0.5 gives
        // 0.75.
        d = {1 - (1 - d.R) * (1 - s.R * opacity), 1 - (1 - d.G) * (1 - s.G * opacity), 1 - (1 - d.B) * (1 - s.B * opacity), d.A};
        break;
      case BlendMode::MaskAlpha: d.A *= Clamp01(Luminance(s)); break;
    }
  }
  return *this;
}

Texture Texture::Resized(int width, int height) const {
  // Box-filter down (or bilinear up) so thumbnails of fine detail stay calm.
  Texture out(width, height);
  const float sx = static_cast<float>(Width_) / static_cast<float>(width);
  const float sy = static_cast<float>(Height_) / static_cast<float>(height);
  // Enough samples per axis that shrinking skips no source pixel: 256 to 64 takes 4 x 4, each
  // landing on a pixel centre, so the result is a plain average. Enlarging takes one bilinear
  // sample.
  const int taps = std::max(1, static_cast<int>(std::ceil(std::max(sx, sy))));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      Rgba sum{0, 0, 0, 0};
      for (int ty = 0; ty < taps; ++ty)
        for (int tx = 0; tx < taps; ++tx) {
          // Samples are spread evenly inside the output pixel's footprint. Sample wraps, so when
          // enlarging, the border pixels mix in a little of the opposite edge.
          const Rgba p = Sample((static_cast<float>(x) + (static_cast<float>(tx) + 0.5f) / static_cast<float>(taps)) * sx,
                                (static_cast<float>(y) + (static_cast<float>(ty) + 0.5f) / static_cast<float>(taps)) * sy);
          sum.R += p.R, sum.G += p.G, sum.B += p.B, sum.A += p.A;
        }
      const float n = static_cast<float>(taps * taps);
      out.At(x, y) = {sum.R / n, sum.G / n, sum.B / n, sum.A / n};
    }
  return out;
}

}  // namespace assetgen
