#pragma once
// When a page raster is copied to the screen pixel for pixel rather than
// sampled: its pixels are the device pixels of the page's box. A raster whose
// size was rounded up from the page's edge holds one row or column more than
// the box, which the box cuts off; it is still copied, not shrunk by a pixel
// (which would blur the whole page).

#include <cstdint>

namespace qirt::gui {

inline bool page_copied_as_is(long box_width, long box_height, uint32_t raster_width, uint32_t raster_height) {
  auto fits = [](long box, uint32_t raster) { return long(raster) == box || long(raster) == box + 1; };
  return fits(box_width, raster_width) && fits(box_height, raster_height);
}

}  // namespace qirt::gui
