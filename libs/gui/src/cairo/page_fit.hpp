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

// The whole number k >= 2 of raster pixels to the device pixel when the raster
// is k times the page's box (or a pixel more, the rounded-up edge the box cuts
// off), else 0. Such a page is sampled at exactly 1/k: every device pixel reads
// the same raster pixels whatever the clip, so it can be drawn in part.
inline long page_sampled_evenly(long box_width, long box_height, uint32_t raster_width, uint32_t raster_height) {
  if (box_width <= 0 || box_height <= 0) return 0;
  const long k = long(raster_width) / box_width;
  auto fits = [k](long box, uint32_t raster) { return long(raster) == k * box || long(raster) == k * box + 1; };
  return k >= 2 && fits(box_width, raster_width) && fits(box_height, raster_height) ? k : 0;
}

}  // namespace qirt::gui
