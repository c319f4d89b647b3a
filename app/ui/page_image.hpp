#pragma once
// A shown page's image: the toolkit's page image at the page's size in
// pixels (page points × 4/3 × the zoom), keyed by the page's index so its
// cached surface lives from frame to frame and takes only changed bands.

#include <cstdint>
#include <memory>

#include "qirt/gui/image.hpp"

namespace qirt::ui {

// Pixels per point at a zoom: 4/3 × zoom.
float pixels_per_point(float zoom);

gui::PageImageWidget page_image(std::uint64_t page_index, std::shared_ptr<const gui::PageRaster> raster,
                                float page_width_points, float page_height_points, float zoom);

}  // namespace qirt::ui
