#pragma once
// The page raster cache: one image per typeset page, cut into 8 bands that
// are redrawn only when their content changed and the page is on screen.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "qirt/gui/renderer.hpp"

namespace qirt {

inline constexpr std::size_t bands_per_page = 8;

struct PageEntry {
  std::array<bool, bands_per_page> dirty_bands{};
  // Shared with the page primitive; copied before a write while it is shared.
  std::shared_ptr<gui::PageRaster> raster;
};

// A summary of the display items in each band of one page; equal summaries
// mean equal pixels.
using BandSignatures = std::array<std::uint64_t, bands_per_page>;

}  // namespace qirt
