/*
 * Sizes the toolkit's page image from page points, using one scale for both sides so the page
 * keeps its proportions.
 */
#include "app/ui/page_image.hpp"

namespace qirt::ui {

// At zoom 1.5 a point takes 2 pixels.
float pixels_per_point(float zoom) { return 4.0f / 3.0f * zoom; }

gui::PageImageWidget page_image(std::uint64_t page_index, std::shared_ptr<const gui::PageRaster> raster,
                                float page_width_points, float page_height_points, float zoom) {
  const float s = pixels_per_point(zoom);
  return gui::page_image(page_index, std::move(raster))
      .width(gui::Length::fixed(page_width_points * s))
      .height(gui::Length::fixed(page_height_points * s));
}

}  // namespace qirt::ui
