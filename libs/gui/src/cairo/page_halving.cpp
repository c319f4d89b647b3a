/*
 * Draws a page raster at half its size by writing the mean of each 2 x 2 block of raster pixels
 * straight into the target's memory, without cairo's own sampling. The entry point checks that the
 * cairo state amounts to a plain overwrite in device pixels, turns the clip into spans, and halves
 * each span row by row. No pixel is written until every check has passed, so after a false return
 * the caller can still draw the page another way.
 */
#include "page_halving.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qirt::gui {
namespace {

// The floor of the mean of four ARGB32 pixels, channel by channel: two
// channels a time in 16-bit lanes, where a sum of four never overflows.
inline uint32_t mean_of_four(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  constexpr uint32_t lanes = 0x00ff00ff;
  // The shift moves the upper lane's two low bits into the top of the lower lane; the mask clears
  // them.
  const uint32_t even = (((a & lanes) + (b & lanes) + (c & lanes) + (d & lanes)) >> 2) & lanes;
  const uint32_t odd = ((((a >> 8) & lanes) + ((b >> 8) & lanes) + ((c >> 8) & lanes) + ((d >> 8) & lanes)) >> 2) & lanes;
  return even | odd << 8;
}

// One row of device pixels [x0, x1) from the raster rows `upper` and
// `lower`, whose pixel 2 * (x - left) lies under device pixel x.
void halve_row(uint32_t* __restrict dst, const uint32_t* __restrict upper, const uint32_t* __restrict lower, int x0,
               int x1, long left) {
  int x = x0;
#if defined(__SSE2__)
  // Four device pixels a time: the eight raster pixels above and below in 16-bit channels.
  const __m128i zero = _mm_setzero_si128();
  auto pair = [&](__m128i top, __m128i bottom) {
    const __m128i a = _mm_add_epi16(_mm_unpacklo_epi8(top, zero), _mm_unpacklo_epi8(bottom, zero));
    const __m128i b = _mm_add_epi16(_mm_unpackhi_epi8(top, zero), _mm_unpackhi_epi8(bottom, zero));
    // Each half of a and b holds one raster column's vertical sums; shifting by 8 bytes adds the
    // right column to the left, giving four-pixel sums for two device pixels.
    const __m128i sums = _mm_unpacklo_epi64(_mm_add_epi16(a, _mm_srli_si128(a, 8)), _mm_add_epi16(b, _mm_srli_si128(b, 8)));
    return _mm_srli_epi16(sums, 2);
  };
  for (; x + 4 <= x1; x += 4) {
    const size_t c = size_t(2 * (x - left));
    const __m128i t0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + c));
    const __m128i t1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + c + 4));
    const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + c));
    const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + c + 4));
    // The means are at most 255, so packing never saturates and the result equals mean_of_four's.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_packus_epi16(pair(t0, b0), pair(t1, b1)));
  }
#endif
  // The up to three pixels left over, or the whole row without SSE2. With left = 10, device pixel
  // 13 reads raster columns 6 and 7.
  for (; x < x1; ++x) {
    const size_t c = size_t(2 * (x - left));
    dst[x] = mean_of_four(upper[c], upper[c + 1], lower[c], lower[c + 1]);
  }
}

// Half-open: x1 and y1 lie just outside.
struct Span {
  int x0, y0, x1, y1;
};

bool whole(double v) { return std::floor(v) == v; }

}  // namespace

bool draw_page_halved(cairo_t* cr, cairo_surface_t* page, long left, long top) {
  cairo_surface_t* target = cairo_get_group_target(cr);
  // Inside a pushed group the drawing belongs to the group's surface, so the two targets must be
  // the same.
  if (target != cairo_get_target(cr) || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32 ||
      cairo_surface_get_type(page) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(page) != CAIRO_FORMAT_ARGB32 || cairo_get_operator(cr) != CAIRO_OPERATOR_SOURCE)
    return false;
  double ox = 0, oy = 0;
  cairo_surface_get_device_offset(target, &ox, &oy);
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // Only under the identity matrix are the clip rectangles, which cairo gives in user space, also
  // device pixels.
  if (ox != 0 || oy != 0 || m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || m.x0 != 0 || m.y0 != 0) return false;
  const int tw = cairo_image_surface_get_width(target), th = cairo_image_surface_get_height(target);
  // Rounds down: a raster 201 pixels wide covers 100 device pixels, and its last column is never
  // read.
  const long pw = cairo_image_surface_get_width(page) / 2, ph = cairo_image_surface_get_height(page) / 2;
  // The clip, which must be whole device pixels inside both the target and the page.
  cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
  std::vector<Span> spans;
  // The status is an error when the clip can't be expressed as rectangles.
  bool exact = list->status == CAIRO_STATUS_SUCCESS;
  for (int i = 0; exact && i < list->num_rectangles; ++i) {
    const cairo_rectangle_t& r = list->rectangles[i];
    exact = whole(r.x) && whole(r.y) && whole(r.width) && whole(r.height);
    if (!exact || r.width <= 0 || r.height <= 0) continue;
    const Span s{int(r.x), int(r.y), int(r.x + r.width), int(r.y + r.height)};
    // These bounds keep the raw reads and writes below inside both surfaces, and 2 * (x - left)
    // from going negative.
    exact = s.x0 >= 0 && s.y0 >= 0 && s.x1 <= tw && s.y1 <= th && s.x0 >= left && s.y0 >= top && s.x1 <= left + pw &&
            s.y1 <= top + ph;
    spans.push_back(s);
  }
  cairo_rectangle_list_destroy(list);
  if (!exact) return false;
  // Cairo requires a flush before its pixels are accessed directly, and the dirty mark after they
  // are changed.
  cairo_surface_flush(target);
  cairo_surface_flush(page);
  unsigned char* out = cairo_image_surface_get_data(target);
  const unsigned char* in = cairo_image_surface_get_data(page);
  if (!out || !in) return false;
  const int out_stride = cairo_image_surface_get_stride(target), in_stride = cairo_image_surface_get_stride(page);
  for (const Span& s : spans) {
    for (int y = s.y0; y < s.y1; ++y) {
      auto* dst = reinterpret_cast<uint32_t*>(out + size_t(y) * out_stride);
      const auto* upper = reinterpret_cast<const uint32_t*>(in + size_t(2 * (y - top)) * in_stride);
      const auto* lower = reinterpret_cast<const uint32_t*>(in + size_t(2 * (y - top) + 1) * in_stride);
      halve_row(dst, upper, lower, s.x0, s.x1, left);
    }
    cairo_surface_mark_dirty_rectangle(target, s.x0, s.y0, s.x1 - s.x0, s.y1 - s.y0);
  }
  return true;
}

}  // namespace qirt::gui
