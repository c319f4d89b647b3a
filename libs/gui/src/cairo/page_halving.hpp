#pragma once
// A page raster drawn at exactly half its size (two raster pixels to the
// device pixel each way), straight into the frame's pixels. Each device pixel
// lies midway between four raster pixels, where pixman's bilinear filter
// weighs them a half each way: the pixel is the floor of their mean, channel
// by channel. Doing that sum here instead of through pixman's filter takes a
// fraction of its time, which a frame that draws a whole screen of page again
// (a scroll, a wrapped line moving the rest of the page) feels.

#include <cairo.h>

namespace qirt::gui {

// Draws `page` (ARGB32) with its top left raster pixel at device pixel
// (`left`, `top`) of the target of `cr` (identity matrix, the source operator),
// inside the clip of `cr`, exactly as pixman's bilinear filter would. Draws
// nothing and answers false where that exactness is not sure: a target that is
// not a plain ARGB32 image, a clip that is not whole device pixels, a clip
// reaching past the page.
bool draw_page_halved(cairo_t* cr, cairo_surface_t* page, long left, long top);

}  // namespace qirt::gui
