// DisplayModeList: which display modes the settings dialog offers, how it
// names them, which one it preselects, and which one "Run" takes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct TDisplayMode {
  int32_t Width;
  int32_t Height;
  int32_t RefreshRate;  // Hz; 0 = the adapter's default
};

struct DisplayModeOffer {
  std::vector<TDisplayMode> Modes;  // what the list offers, in the adapter's order
  std::vector<std::string> Items;   // the combo box texts, one per mode
  int Selected = -1;                // preselected item; -1 when no mode is 800 wide
};

// Keeps the modes at least 320 pixels wide, in the adapter's order, and
// preselects the last one that is 800 pixels wide (with the usual ordering,
// 800 x 600 at its highest refresh rate).
DisplayModeOffer OfferDisplayModes(std::span<const TDisplayMode> adapterModes);

// "800x600 85Hz".
std::string DisplayModeText(const TDisplayMode& mode);

// The mode the show opens with: the selected entry; the first entry when
// nothing is selected; 640 x 480 at the default refresh rate when the list
// is empty.
TDisplayMode ChosenDisplayMode(std::span<const TDisplayMode> modes, int selected);
