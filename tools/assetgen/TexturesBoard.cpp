// TexturesBoard: circuit boards (traces routed on a grid, pads, vias, chip
// footprints, silkscreen labels), chip lids with markings, and the sleeves
// of the capacitor cans.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "TextRenderer.h"
#include "TextureRecipes.h"

namespace assetgen {

namespace {

// Paints board, lid and sleeve pictures from seeded random numbers and fixed proportions.
// RouteBoard works out the geometry as a BoardLayout in pixel units without touching a picture.
// MakeNyak and MakeCircuit then draw that layout through PaintTraces into a grey mask and tint the
// picture through it; MakeNyak goes on to use the mask as a height map for lighting. ChipLid and
// Sleeve need no layout and work from their text, colours and seed.
struct Point {
  float X, Y;
};

// A polyline: neighbouring Corners are joined by straight segments. Width is in pixels, before
// PaintTraces scales it.
struct Trace {
  std::vector<Point> Corners;
  float Width;
};

struct Footprint {
  float X0, Y0, X1, Y1;
  std::string Label;
};

// Pads holds the chip pins first, then both ends of each trace that was kept; the painters treat
// them alike.
struct BoardLayout {
  std::vector<Trace> Traces;
  std::vector<Point> Pads;
  std::vector<Footprint> Chips;
};

// Routes traces on a grid of `step` pixels: each starts at a free point,
// runs straight, turns by 45 degrees now and then and ends on a pad when it
// would hit another trace or the margin. Nothing crosses the border, so
// the board tiles.
BoardLayout RouteBoard(int size, int step, int traceCount, int chipCount, uint32_t seed) {
  constexpr int Dirs[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
  const int n = size / step;
  std::vector<char> used(static_cast<size_t>(n * n), 0);
  // Tests the margin before the used flag, so a step off the grid never indexes the vector. With
  // size 512 and step 16, n is 32 and the usable cells are 1 to 30.
  auto free = [&](int x, int y) { return x >= 1 && y >= 1 && x < n - 1 && y < n - 1 && !used[static_cast<size_t>(y * n + x)]; };
  auto mark = [&](int x, int y) { used[static_cast<size_t>(y * n + x)] = 1; };
  auto at = [&](int g) { return static_cast<float>(g * step); };
  Rng rng(seed);
  BoardLayout board;
  for (int c = 0; c < chipCount; ++c) {
    const int w = 3 + rng.Int(4), h = 2 + rng.Int(3);
    const int x = 2 + rng.Int(n - w - 4), y = 2 + rng.Int(n - h - 4);
    bool clear = true;
    // The test reaches one cell beyond the footprint on each side, which keeps chips from
    // touching. A chip that fails is dropped without a retry, so its number is missing from the
    // labels.
    for (int gy = y - 1; gy <= y + h + 1; ++gy)
      for (int gx = x - 1; gx <= x + w + 1; ++gx) clear = clear && free(gx, gy);
    if (!clear) continue;
    for (int gy = y; gy <= y + h; ++gy)
      for (int gx = x; gx <= x + w; ++gx) mark(gx, gy);
    board.Chips.push_back({at(x), at(y), at(x + w), at(y + h), "U" + std::to_string(c + 1)});
    // Pins along the long sides, each the start of a trace.
    for (int gx = x; gx <= x + w; ++gx) {
      // At step 16 the offset is 5.6 pixels, so a pad of radius 5.5 sits just outside the chip's
      // edge.
      board.Pads.push_back({at(gx), at(y) - static_cast<float>(step) * 0.35f});
      board.Pads.push_back({at(gx), at(y + h) + static_cast<float>(step) * 0.35f});
    }
  }
  for (int t = 0; t < traceCount; ++t) {
    int x = 1 + rng.Int(n - 2), y = 1 + rng.Int(n - 2);
    if (!free(x, y)) continue;
    int dir = rng.Int(4) * 2;  // start straight along an axis
    Trace trace{{{at(x), at(y)}}, rng.Uniform() < 0.3f ? 5.0f : 3.0f};
    mark(x, y);
    int runLeft = 2 + rng.Int(6);
    for (int stepCount = 0; stepCount < 40; ++stepCount) {
      if (runLeft-- <= 0) {
        // Adding 7 modulo 8 turns one direction back without going negative: from 0 it gives 7,
        // the diagonal (1, -1).
        dir = (dir + (rng.Uniform() < 0.5f ? 1 : 7)) % 8;
        runLeft = 1 + rng.Int(6);
        trace.Corners.push_back({at(x), at(y)});
      }
      const int nx = x + Dirs[dir][0], ny = y + Dirs[dir][1];
      if (!free(nx, ny)) break;
      x = nx, y = ny;
      mark(x, y);
    }
    trace.Corners.push_back({at(x), at(y)});
    // The start cell is marked, so a trace can't come back to it; ending there means the first
    // step was blocked. Exact comparison works because both positions come from the same at(). The
    // cell stays used.
    if (trace.Corners.size() < 2 || (trace.Corners.front().X == at(x) && trace.Corners.front().Y == at(y))) continue;
    // The end points are copied before the move below empties the trace.
    board.Pads.push_back(trace.Corners.front());
    board.Pads.push_back(trace.Corners.back());
    board.Traces.push_back(std::move(trace));
  }
  return board;
}

void PaintTraces(Texture& target, const BoardLayout& board, Rgba colour, float widthScale) {
  for (const Trace& trace : board.Traces)
    for (size_t i = 1; i < trace.Corners.size(); ++i)
      target.Line(trace.Corners[i - 1].X, trace.Corners[i - 1].Y, trace.Corners[i].X, trace.Corners[i].Y, trace.Width * widthScale, colour);
}

// The black lid of a chip: fine epoxy grain, a pin-one dimple, lettering.
Texture ChipLid(int size, const std::vector<std::pair<std::string, float>>& lines, uint32_t seed) {
  Texture lid = Texture::Noise(size, size, NoiseKind::Value, 64, 2, 0.5f, seed);
  lid.Colourise({0.06f, 0.06f, 0.07f}, {0.14f, 0.14f, 0.15f});
  const float s = static_cast<float>(size);
  lid.FillRect(0, 0, s, s * 0.04f, Grey(0.2f)).FillRect(0, s * 0.96f, s, s, Grey(0.03f));
  lid.FillCircle(s * 0.14f, s * 0.14f, s * 0.045f, Grey(0.03f), 1.0f).Ring(s * 0.14f, s * 0.14f, s * 0.045f, 1.5f, Grey(0.22f));
  float y = s * 0.36f;
  // Heights are shares of the lid's size, and each line advances y by its own height times 1.35.
  // On a 256 lid, a first line of 0.12 is 30.7 pixels high at y 92.2, which puts the second at
  // 133.6.
  for (const auto& [text, height] : lines) {
    Fonts().DrawCentred(lid, text, {FontFace::SansBold, height * s, 1, {0.85f, 0.85f, 0.8f, 0.9f}}, s / 2, y, s * 0.86f);
    y += height * s * 1.35f;
  }
  return lid;
}

// A can's printed sleeve: u runs around the can, v along it; the polarity
// stripe runs the length of the can, the aluminium top shows as a band.
Texture Sleeve(Rgba sleeve, Rgba stripe, const char* value, uint32_t seed) {
  Texture out = Texture::Noise(128, 128, NoiseKind::Value, 8, 3, 0.5f, seed);
  out.Colourise(Mix(sleeve, Grey(0), 0.25f), sleeve);
  out.FillRect(88, 0, 120, 128, stripe);
  // Cuts five darker dashes into the stripe, at y 18, 40, 62, 84 and 106.
  for (float y = 18; y < 120; y += 22) out.FillRect(98, y, 110, y + 4, Mix(sleeve, Grey(0), 0.4f));
  Fonts().DrawCentred(out, value, {FontFace::SansCondensedBold, 13, 1, stripe}, 44, 58, 78);
  // The literal is split because C is a hex digit and would otherwise be read as part of the \xB0
  // escape. Centred on 44 and limited to 80 pixels, the text ends at 84, short of the stripe at
  // 88.
  Fonts().DrawCentred(out, "105\xB0""C", {FontFace::SansCondensedBold, 11, 1, stripe}, 44, 78, 80);
  const Texture shine = Texture::Gradient(128, 128, GradientKind::Horizontal, Grey(0.7f), Grey(1.2f));
  out.Blend(shine, BlendMode::Multiply);
  // Drawn after the shading is multiplied in, so the top band keeps its flat colour.
  out.FillRect(0, 0, 128, 10, {0.75f, 0.77f, 0.8f}).FillRect(0, 10, 128, 13, Grey(0.35f));
  return out;
}

}  // namespace

Texture MakeNyak() {
  const BoardLayout board = RouteBoard(512, 16, 90, 5, 2024);
  Texture fibre = Texture::Noise(512, 512, NoiseKind::Perlin, 16, 4, 0.5f, 31);
  Texture pcb = fibre;
  pcb.Colourise({0.02f, 0.16f, 0.07f}, {0.07f, 0.3f, 0.13f});
  // Copper under solder mask: traces raised in the height map and tinted.
  Texture height(512, 512, Grey(0));
  PaintTraces(height, board, Grey(1), 1.3f);
  height.Blur(1.0f, 2);
  // The tint goes on while the height map holds only traces; chips and pads are added to it later
  // and would otherwise be tinted as well.
  pcb.PaintMask(height, {0.3f, 0.68f, 0.25f, 0.95f});
  for (const Footprint& chip : board.Chips) {
    pcb.FillRect(chip.X0 - 4, chip.Y0 - 4, chip.X1 + 4, chip.Y1 + 4, {0.9f, 0.9f, 0.85f, 1}).FillRect(chip.X0 - 2, chip.Y0 - 2, chip.X1 + 2, chip.Y1 + 2, {0.03f, 0.2f, 0.08f, 1});
    pcb.FillRect(chip.X0 + 1, chip.Y0 + 1, chip.X1 - 1, chip.Y1 - 1, {0.07f, 0.07f, 0.08f, 1}).FillCircle(chip.X0 + 7, chip.Y0 + 7, 3, Grey(0.03f));
    height.FillRect(chip.X0, chip.Y0, chip.X1, chip.Y1, Grey(0.6f));
  }
  for (const Point& pad : board.Pads) {
    pcb.FillCircle(pad.X, pad.Y, 5.5f, {0.85f, 0.82f, 0.7f}).FillCircle(pad.X, pad.Y, 2.0f, Grey(0.05f));
    height.FillCircle(pad.X, pad.Y, 5.5f, Grey(1));
  }
  // A second pass over the chips, so that pads can't cover the lettering.
  for (const Footprint& chip : board.Chips)
    Fonts().DrawCentred(pcb, chip.Label, {FontFace::SansBold, 12, 1, {0.92f, 0.92f, 0.88f, 1}}, chip.X1 + 14, chip.Y0 - 10);
  Rng labels(77);
  for (int i = 0; i < 14; ++i) {
    const std::string label = (i % 2 ? "R" : "C") + std::to_string(1 + labels.Int(48));
    Fonts().DrawCentred(pcb, label, {FontFace::Sans, 10, 1, {0.85f, 0.88f, 0.85f, 0.9f}}, labels.Range(30, 480), labels.Range(30, 480));
  }
  // The grain joins the height map last, where it roughens the lighting without affecting the
  // copper tint.
  height.Blend(fibre, BlendMode::Add, 0.15f);
  return pcb.BumpLight(height, 3.0f, -1, -1, 1.6f, 0.55f);
}

Texture MakeCircuit() {
  const BoardLayout board = RouteBoard(512, 16, 110, 3, 4711);
  Texture out(512, 512, {0.02f, 0.12f, 0.05f, 0.3f});
  Texture light(512, 512, Grey(0));
  PaintTraces(light, board, Grey(1), 1.2f);
  for (const Point& pad : board.Pads) light.Ring(pad.X, pad.Y, 4.5f, 3, Grey(1));
  for (const Footprint& chip : board.Chips) light.FillRect(chip.X0, chip.Y0, chip.X1, chip.Y1, Grey(0.35f));
  Texture halo = light;
  // The halo is a blurred, dimmed copy painted first, leaving the sharp traces on top of their own
  // glow.
  halo.Blur(4).Scale({0.6f, 0.6f, 0.6f, 1});
  out.PaintMask(halo, {0.2f, 0.9f, 0.4f, 0.7f});
  out.PaintMask(light, {0.95f, 0.85f, 0.45f, 1});
  return out;
}

Texture MakeChip1Top() { return ChipLid(256, {{"QNR-2600A", 0.12f}, {"FERRO CORE", 0.075f}, {"9947  A3", 0.065f}}, 301); }
Texture MakeQzChipTop() { return ChipLid(256, {{"QZ", 0.28f}, {"QUENDERLY", 0.09f}, {"1999", 0.07f}}, 302); }
Texture MakeDioda() { return Sleeve({0.1f, 0.25f, 0.7f}, {0.85f, 0.88f, 0.95f}, "1000uF 16V", 311); }
Texture MakeDioda2() { return Sleeve({0.08f, 0.08f, 0.09f}, {0.9f, 0.75f, 0.3f}, "2200uF 25V", 312); }

}  // namespace assetgen
