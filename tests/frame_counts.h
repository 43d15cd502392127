// frame_counts.h: what a captured picture shows in a region, counted in one
// pass: the mean of each channel, the darkest channel anywhere, and how many
// pixels pass each test of a table; and the letterbox regions every scene's
// frame checks look at.
#pragma once

#include <algorithm>
#include <array>

#include "captured_frames.h"

// Pixels from (Left, Top) up to, not including, (Right, Bottom).
struct PixelRegion {
  int Left, Top, Right, Bottom;
};

using PixelTest = bool (*)(int r, int g, int b);

struct ChannelMeans {
  double R = 0, G = 0, B = 0;
  double Level() const { return (R + G + B) / 3; }
};

template <size_t N>
struct RegionCounts {
  ChannelMeans Mean;
  int Darkest = 255;
  std::array<int, N> Passing{};  // per test, in the table's order
};

template <size_t N>
RegionCounts<N> CountRegion(const CapturedPicture& picture, const PixelRegion& region,
                            const std::array<PixelTest, N>& tests) {
  RegionCounts<N> counts;
  long long sum[3] = {};
  long long pixels = 0;
  for (int y = region.Top; y < region.Bottom; ++y)
    for (int x = region.Left; x < region.Right; ++x) {
      const png_byte* p = picture.At(x, y);
      const int r = p[0], g = p[1], b = p[2];
      sum[0] += r, sum[1] += g, sum[2] += b;
      ++pixels;
      counts.Darkest = std::min({counts.Darkest, r, g, b});
      for (size_t k = 0; k < N; ++k) counts.Passing[k] += tests[k](r, g, b) ? 1 : 0;
    }
  if (pixels > 0) {
    const auto n = static_cast<double>(pixels);
    counts.Mean = {static_cast<double>(sum[0]) / n, static_cast<double>(sum[1]) / n, static_cast<double>(sum[2]) / n};
  }
  return counts;
}

inline int CountPassing(const CapturedPicture& picture, const PixelRegion& region, PixelTest test) {
  return CountRegion<1>(picture, region, {test}).Passing[0];
}
inline ChannelMeans MeanOf(const CapturedPicture& picture, const PixelRegion& region) {
  return CountRegion<0>(picture, region, {}).Mean;
}
inline int DarkestOf(const CapturedPicture& picture, const PixelRegion& region) {
  return CountRegion<0>(picture, region, {}).Darkest;
}

// The letterbox bars are height / 8 rows. The picture scaled into the band
// may blur one row into each bar's inner edge, so the bars are judged
// without that row and the band with it.
inline PixelRegion TopBar(const CapturedPicture& picture) { return {0, 0, picture.Width, picture.Height / 8 - 1}; }
inline PixelRegion BottomBar(const CapturedPicture& picture) {
  return {0, picture.Height - picture.Height / 8 + 2, picture.Width, picture.Height};
}
inline PixelRegion BandWithEdges(const CapturedPicture& picture) {
  return {0, picture.Height / 8 - 1, picture.Width, picture.Height - picture.Height / 8 + 2};
}

// Not black: what a bar must never show.
inline bool Lit(int r, int g, int b) { return r + g + b > 12; }
inline int LitBarPixels(const CapturedPicture& picture) {
  return CountPassing(picture, TopBar(picture), Lit) + CountPassing(picture, BottomBar(picture), Lit);
}
