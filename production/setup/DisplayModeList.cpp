// DisplayModeList: the filter, texts and preselection of the offered modes.
#include "DisplayModeList.h"

namespace {

constexpr int32_t kNarrowestWidth = 320;
constexpr int32_t kPreselectedWidth = 800;
constexpr TDisplayMode kFallbackMode{640, 480, 0};

// The entry showing the desktop's mode: the exact one, else the last of the
// same size, else the first; -1 for an empty list.
int DesktopEntry(std::span<const TDisplayMode> modes, std::optional<TDisplayMode> desktop) {
  int sameSize = -1;
  for (size_t i = 0; desktop && i < modes.size(); ++i) {
    if (modes[i] == *desktop) return static_cast<int>(i);
    if (modes[i].Width == desktop->Width && modes[i].Height == desktop->Height) sameSize = static_cast<int>(i);
  }
  if (sameSize >= 0) return sameSize;
  return modes.empty() ? -1 : 0;
}

}  // namespace

std::string DisplayModeText(const TDisplayMode& mode) {
  const std::string size = std::to_string(mode.Width) + "x" + std::to_string(mode.Height);
  // An unknown rate (0: the adapter's default) is no rate to show.
  if (mode.RefreshRate == 0) return size;
  return size + " " + std::to_string(mode.RefreshRate) + "Hz";
}

DisplayModeOffer OfferDisplayModes(std::span<const TDisplayMode> adapterModes, std::optional<TDisplayMode> desktopMode) {
  DisplayModeOffer offer;
  for (const TDisplayMode& mode : adapterModes) {
    if (mode.Width < kNarrowestWidth) continue;
    offer.Modes.push_back(mode);
    offer.Items.push_back(DisplayModeText(mode));
    if (mode.Width == kPreselectedWidth) offer.Selected = static_cast<int>(offer.Items.size()) - 1;
  }
  if (offer.Selected < 0) offer.Selected = DesktopEntry(offer.Modes, desktopMode);
  return offer;
}

TDisplayMode ChosenDisplayMode(std::span<const TDisplayMode> modes, int selected) {
  if (modes.empty()) return kFallbackMode;
  const bool valid = selected >= 0 && static_cast<size_t>(selected) < modes.size();
  return modes[valid ? static_cast<size_t>(selected) : 0];
}
