// Review: contact sheet, software mesh renderer and audio picture.
#include "Review.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <stdexcept>

#include "ImageFiles.h"
#include "MeshGen.h"
#include "Song.h"
#include "TextRenderer.h"
#include "TextureRecipes.h"

namespace assetgen {

namespace {

// Binary mode keeps the platform from translating newline bytes inside the PNG data. A failed open
// also leaves the stream in a failed state, so the one test after the write reports that case too.
void WritePng(const std::string& path, const Texture& picture) {
  const std::vector<uint8_t> bytes = EncodeImage(picture, ImageFormat::PngRgb);
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + path);
}

// Copies `picture` into `sheet` at (left, top), composited over a checkerboard so alpha shows.
void Place(Texture& sheet, const Texture& picture, int left, int top) {
  // Nothing is clipped here, so the caller must choose left and top such that the whole picture
  // fits inside the sheet.
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      const Rgba& p = picture.At(x, y);
      // The squares are counted from the picture's own corner: pixel (0, 0) is dark, (8, 0) light
      // and (8, 8) dark again, wherever the picture lands on the sheet.
      const Rgba checker = Grey(((x / 8 + y / 8) % 2) ? 0.45f : 0.3f);
      sheet.At(left + x, top + y) = Mix(checker, {p.R, p.G, p.B, 1}, p.A);
    }
}

// The label of picture i comes from TextureAssets[i], so the pictures must arrive in that table's
// order and must not outnumber it.
Texture ContactSheet(const std::vector<Texture>& pictures) {
  constexpr int Columns = 8, Cell = 160, Thumb = 144, LabelHeight = 20;
  // Rounds up so that a partly filled last row still gets space: 49 pictures give (49 + 7) / 8 = 7
  // rows.
  const int rows = (static_cast<int>(pictures.size()) + Columns - 1) / Columns;
  Texture sheet(Columns * Cell, rows * (Cell + LabelHeight), Grey(0.12f));
  for (size_t i = 0; i < pictures.size(); ++i) {
    const Texture& picture = pictures[i];
    // The longer side becomes 144 pixels and the shorter follows in proportion, so small pictures
    // are enlarged too. A 1024x256 picture has fit 0.140625 and becomes 144x36.
    const float fit = static_cast<float>(Thumb) / static_cast<float>(std::max(picture.Width(), picture.Height()));
    // A very narrow side would truncate to zero: 4 pixels at a fit of 0.14 give 0.56. The minimum
    // of 1 keeps something to draw.
    const int w = std::max(1, static_cast<int>(static_cast<float>(picture.Width()) * fit));
    const int h = std::max(1, static_cast<int>(static_cast<float>(picture.Height()) * fit));
    const int column = static_cast<int>(i) % Columns, row = static_cast<int>(i) / Columns;
    // Centres the picture in the cell horizontally and in the thumbnail area vertically. A 144x36
    // thumbnail in the first cell lands at left 8, top 8 + 54 = 62.
    const int left = column * Cell + (Cell - w) / 2, top = row * (Cell + LabelHeight) + 8 + (Thumb - h) / 2;
    Place(sheet, picture.Resized(w, h), left, top);
    const std::string label = std::to_string(i + 1) + " " + std::string(TextureAssets[i].Key);
    Fonts().DrawCentred(sheet, label, {FontFace::Sans, 13, 1, {0.9f, 0.9f, 0.9f, 1}}, static_cast<float>(column * Cell + Cell / 2),
                        static_cast<float>(row * (Cell + LabelHeight) + Cell + 4));
  }
  return sheet;
}

// Z-buffered flat-shaded rendering of a mesh turned by `yaw` and tipped
// towards the viewer by `pitch`, lit from the upper left; back faces (by the
// outward winding the mesh was built with) are skipped.
void RenderMesh(const Mesh& mesh, Texture& target, int left, int top, int size, float yaw, float pitch) {
  // Coordinates are divided by the largest one found, measured from the origin, so the mesh is
  // scaled but not recentred. A turned corner can still lie up to sqrt(3) from the middle; the
  // pixel bounds below cut off whatever leaves the tile.
  float extreme = 0;
  for (const Vec3& v : mesh.Vertices) extreme = std::max({extreme, std::abs(v.X), std::abs(v.Y), std::abs(v.Z)});
  auto view = [&](Vec3 v) {
    // Yaw turns about the vertical axis first and pitch then works on the turned depth z0.
    // Swapping the two would tilt the mesh about its own axis instead of the screen's.
    const float x = v.X * std::cos(yaw) - v.Z * std::sin(yaw), z0 = v.X * std::sin(yaw) + v.Z * std::cos(yaw);
    const float y = v.Y * std::cos(pitch) - z0 * std::sin(pitch), z = v.Y * std::sin(pitch) + z0 * std::cos(pitch);
    return Vec3{x / extreme, y / extreme, z / extreme};
  };
  // The depth buffer belongs to one call, so renderings in different tiles of the same target
  // cannot hide each other. Its start value is far beyond the normalised depths.
  std::vector<float> depth(static_cast<size_t>(size * size), 1e9f);
  // A size of 320 gives half 160 and scale 144, so a coordinate of 1 lands at 304 and leaves a
  // 16-pixel margin.
  const float half = static_cast<float>(size) / 2, scale = static_cast<float>(size) * 0.45f;
  for (const auto& t : mesh.Triangles) {
    const Vec3 a = view(mesh.Vertices[static_cast<size_t>(t[0])]), b = view(mesh.Vertices[static_cast<size_t>(t[1])]),
               c = view(mesh.Vertices[static_cast<size_t>(t[2])]);
    const Vec3 e1{b.X - a.X, b.Y - a.Y, b.Z - a.Z}, e2{c.X - a.X, c.Y - a.Y, c.Z - a.Z};
    Vec3 n{e1.Y * e2.Z - e1.Z * e2.Y, e1.Z * e2.X - e1.X * e2.Z, e1.X * e2.Y - e1.Y * e2.X};
    // A zero length means the triangle has collapsed to a line or a point; it has to be dropped
    // before the normal is divided by it.
    const float length = std::sqrt(n.X * n.X + n.Y * n.Y + n.Z * n.Z);
    if (length <= 0 || n.Z >= 0) continue;  // viewer looks along +z: outward normals of visible faces point to -z
    n = {n.X / length, n.Y / length, n.Z / length};
    // Dot product with a light direction of nearly unit length. A face square to the viewer,
    // normal (0, 0, -1), gets 0.62; faces turned away from the light stop at 0 and keep just the
    // constant part of the colour.
    const float light = std::max(0.0f, -0.5f * n.X + 0.6f * n.Y - 0.62f * n.Z);
    const Rgba colour{0.15f + 0.8f * light, 0.14f + 0.72f * light, 0.1f + 0.45f * light, 1};
    // Screen rows grow downwards, so Y is subtracted from the middle.
    const float ax = half + a.X * scale, ay = half - a.Y * scale, bx = half + b.X * scale, by = half - b.Y * scale, cx = half + c.X * scale, cy = half - c.Y * scale;
    // Twice the signed area. The sign is kept on purpose: the weights below carry the same sign,
    // so it cancels in the division and inside points come out positive for either winding.
    const float area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    if (std::abs(area) < 1e-6f) continue;
    // The box around the triangle, clamped to the tile so that drawing cannot spill into a
    // neighbour. The extra 1 makes up for truncating the upper edge.
    const int x0 = std::max(0, static_cast<int>(std::min({ax, bx, cx}))), x1 = std::min(size - 1, static_cast<int>(std::max({ax, bx, cx})) + 1);
    const int y0 = std::max(0, static_cast<int>(std::min({ay, by, cy}))), y1 = std::min(size - 1, static_cast<int>(std::max({ay, by, cy})) + 1);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
        // Each weight is the area of the triangle between the pixel centre and two corners,
        // relative to the whole. It is 1 at its own corner and 0 on the opposite edge, and a
        // negative weight means the pixel lies outside.
        const float wa = ((bx - px) * (cy - py) - (by - py) * (cx - px)) / area;
        const float wb = ((cx - px) * (ay - py) - (cy - py) * (ax - px)) / area;
        const float wc = 1 - wa - wb;
        if (wa < 0 || wb < 0 || wc < 0) continue;
        // Blending depth linearly is exact here because the view has no perspective division.
        const float z = wa * a.Z + wb * b.Z + wc * c.Z;
        float& stored = depth[static_cast<size_t>(y * size + x)];
        if (z >= stored) continue;
        stored = z;
        target.At(left + x, top + y) = colour;
      }
  }
}

// Each mesh from the front-left and above, and below that straight from the side.
Texture MeshSheet() {
  // One column per mesh with two square tiles stacked in it, then a 24-pixel strip that holds the
  // label.
  constexpr int Size = 320;
  Texture sheet(Size * static_cast<int>(MeshAssets.size()), 2 * Size + 24, Grey(0.1f));
  for (size_t i = 0; i < MeshAssets.size(); ++i) {
    const Mesh mesh = MeshAssets[i].Make();
    RenderMesh(mesh, sheet, static_cast<int>(i) * Size, 0, Size, 0.6f, 0.45f);
    RenderMesh(mesh, sheet, static_cast<int>(i) * Size, Size, Size, 0.0f, 0.0f);
    const std::string label = std::string(MeshAssets[i].Key) + "  " + std::to_string(mesh.Vertices.size()) + " vertices, " + std::to_string(mesh.Triangles.size()) + " faces";
    Fonts().DrawCentred(sheet, label, {FontFace::Sans, 14, 1, {0.9f, 0.9f, 0.9f, 1}}, static_cast<float>(i) * Size + Size / 2.0f, 2 * Size + 10);
  }
  return sheet;
}

// In-place radix-2 forward transform. The size must be a power of two, and the result is not
// scaled: 2048 samples of value 1 give 2048 in bin 0.
void Fft(std::vector<std::complex<float>>& data) {
  const size_t n = data.size();
  // Puts the data into bit-reversed order. j is a counter whose carry runs from the top bit down:
  // for n = 8, i = 1, 2, 3 pairs with j = 4, 2, 6. Swapping only when i < j keeps a pair from
  // being swapped back.
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(data[i], data[j]);
  }
  for (size_t length = 2; length <= n; length <<= 1) {
    const float angle = -2 * 3.14159265f / static_cast<float>(length);
    const std::complex<float> step(std::cos(angle), std::sin(angle));
    for (size_t i = 0; i < n; i += length) {
      std::complex<float> w(1, 0);
      for (size_t k = 0; k < length / 2; ++k, w *= step) {
        // Both inputs are copied first, since the next two lines overwrite their places.
        const std::complex<float> u = data[i + k], v = data[i + k + length / 2] * w;
        data[i + k] = u + v;
        data[i + k + length / 2] = u - v;
      }
    }
  }
}

Texture MusicPicture(const StereoBuffer& song) {
  constexpr int Width = 1600, WaveHeight = 160, SpectrumHeight = 300, Window = 2048;
  Texture picture(Width, WaveHeight + SpectrumHeight + 24, Grey(0.05f));
  const size_t frames = song.Frames();
  for (int x = 0; x < Width; ++x) {
    // Multiplying before dividing makes neighbouring slices meet without gaps: 4000 frames give 0
    // to 2, then 2 to 5. Below 1600 frames some slices are empty and show as silence.
    const size_t from = frames * static_cast<size_t>(x) / Width, to = frames * static_cast<size_t>(x + 1) / Width;
    float low = 0, high = 0;
    for (size_t i = from; i < to; ++i) low = std::min(low, song.Left[i]), high = std::max(high, song.Left[i]);
    const float mid = WaveHeight / 2.0f;
    picture.FillRect(static_cast<float>(x), mid - high * mid, static_cast<float>(x + 1), mid - low * mid + 1, {0.4f, 0.8f, 1.0f, 1}, 0.5f);
    // Spectrogram column: log magnitude over a log frequency axis, 30 Hz to 20 kHz.
    std::vector<std::complex<float>> window(Window);
    // The analysis window starts at the middle of the slice and reads 2048 frames forward;
    // positions past the end of the song count as zero.
    const size_t centre = (from + to) / 2;
    for (int i = 0; i < Window; ++i) {
      const size_t at = centre + static_cast<size_t>(i);
      // The Hann taper falls to zero at the window's start and near its end, which limits the
      // smearing a hard cut would cause between bins.
      const float hann = 0.5f - 0.5f * std::cos(2 * 3.14159265f * static_cast<float>(i) / Window);
      window[static_cast<size_t>(i)] = at < frames ? hann * 0.5f * (song.Left[at] + song.Right[at]) : 0.0f;
    }
    Fft(window);
    for (int y = 0; y < SpectrumHeight; ++y) {
      // The top row is 20 kHz and row 150 is the geometric middle, about 775 Hz.
      const float frequency = 30.0f * std::pow(20000.0f / 30.0f, 1 - static_cast<float>(y) / SpectrumHeight);
      // Bins from Window / 2 upwards mirror the lower ones for real input, so the index stops at
      // 1023.
      const size_t bin = std::min<size_t>(Window / 2 - 1, static_cast<size_t>(frequency * Window / SampleRate));
      // Maps -25 dB to 0 and +50 dB to 1, so 0 dB gives a third. The small addend keeps the
      // logarithm finite in silence.
      const float level = std::clamp((20 * std::log10(std::abs(window[bin]) + 1e-6f) + 25) / 75, 0.0f, 1.0f);
      picture.At(x, WaveHeight + y) = {level * level, level * 0.9f, std::sqrt(level) * 0.6f, 1};
    }
  }
  const double seconds = static_cast<double>(frames) / SampleRate;
  for (int beat : SectionStartBeats()) {
    const float x = static_cast<float>(beat * SecondsPerBeat / seconds * Width);
    picture.Line(x, 0, x, WaveHeight + SpectrumHeight, 1.5f, {1, 0.3f, 0.2f, 0.9f});
    Fonts().DrawCentred(picture, std::to_string(beat), {FontFace::Sans, 12, 1, {1, 0.6f, 0.5f, 1}}, x + 10, WaveHeight + SpectrumHeight + 12);
  }
  return picture;
}

}  // namespace

// The pictures are made and written one after another, so an exception leaves the earlier files in
// place and the later ones unwritten.
void WriteReview(const std::string& directory, const std::vector<Texture>& pictures, const StereoBuffer& song) {
  WritePng(directory + "/textures.png", ContactSheet(pictures));
  WritePng(directory + "/meshes.png", MeshSheet());
  WritePng(directory + "/music.png", MusicPicture(song));
}

}  // namespace assetgen
