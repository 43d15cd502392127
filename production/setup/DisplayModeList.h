// DisplayModeList: which display modes the settings dialog offers, how it
// names them, which one it preselects, and which one "Run" takes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct TDisplayMode {
  int32_t Width;
  int32_t Height;
  int32_t RefreshRate;  // Hz; 0 = the adapter's default
  friend bool operator==(const TDisplayMode&, const TDisplayMode&) = default;
};

struct DisplayModeOffer {
  std::vector<TDisplayMode> Modes;  // what the list offers, in the adapter's order
  std::vector<std::string> Items;   // the combo box texts, one per mode
  int Selected = -1;                // preselected item; -1 only when the list is empty
};

// Keeps the modes at least 320 pixels wide, in the adapter's order, and
// preselects the last one that is 800 pixels wide (with the adapter's
// ascending order, 800 x 600 at its highest refresh rate). Without an
// 800-wide mode the desktop's current mode is preselected (the last listed
// of its size when its rate is not listed), else the first, so the box is
// never blank while it holds modes.
DisplayModeOffer OfferDisplayModes(std::span<const TDisplayMode> adapterModes,
                                   std::optional<TDisplayMode> desktopMode = std::nullopt);

// "800x600 85Hz"; "800x600" when the rate is unknown (0).
std::string DisplayModeText(const TDisplayMode& mode);

// The mode the show opens with: the selected entry; the first entry when
// nothing is selected; 640 x 480 at the default refresh rate when the list
// is empty.
TDisplayMode ChosenDisplayMode(std::span<const TDisplayMode> modes, int selected);
