/*
 * Paints the icon from shapes given in fixed design units, scaled to the size asked for. The image
 * is split into tiles, and each tile runs the whole drawing from back to front, so later shapes
 * cover earlier ones. Shadows are the exception to plain cairo drawing: they are blurred by hand
 * in pixel space, in a mask limited to the tile's surroundings. The word mark is parsed from its
 * outline text once, then fitted by its bounding box. Gradient patterns are made inline and
 * dropped by the helper that paints with them.
 */
#include "qirt/render/icon.hpp"

#include "tiles.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace qirt::icon {
namespace {

// The icon is designed on 1024 × 1024 units, y downwards.
constexpr double design_size = 1024;

// A gradient stop: the offset runs from 0 to 1 along the gradient, the channels from 0 to 255 with
// straight alpha.
struct Stop {
  double offset;
  std::uint8_t r, g, b, a;
};

// Padding carries the end colours on past the first and last stop, so a shape larger than its
// gradient is still fully painted.
void add_stops(cairo_pattern_t* pattern, std::initializer_list<Stop> stops) {
  for (const Stop& s : stops)
    cairo_pattern_add_color_stop_rgba(pattern, s.offset, s.r / 255.0, s.g / 255.0, s.b / 255.0,
                                      s.a / 255.0);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
}

// The caller owns the pattern returned and passes it to fill_with or inner_rim, which destroys it.
// It must not be used after that.
cairo_pattern_t* linear(double x0, double y0, double x1, double y1,
                        std::initializer_list<Stop> stops) {
  cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
  add_stops(p, stops);
  return p;
}

cairo_pattern_t* radial(double cx, double cy, double radius, std::initializer_list<Stop> stops) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
  add_stops(p, stops);
  return p;
}

// Fills the current path with `pattern` and drops the pattern.
void fill_with(cairo_t* cr, cairo_pattern_t* pattern) {
  cairo_set_source(cr, pattern);
  cairo_fill(cr);
  cairo_pattern_destroy(pattern);
}

void ink(cairo_t* cr, std::uint8_t alpha) {
  cairo_set_source_rgba(cr, 22 / 255.0, 18 / 255.0, 14 / 255.0, alpha / 255.0);
}

struct Rect {
  double x0, y0, x1, y1;
};

// Adds a closed outline to the current path without painting it. The radius is cut to half the
// shorter side, so a bar 13 high with radius 6.5 gets fully round ends.
void rounded_rect(cairo_t* cr, const Rect& r, double radius) {
  radius = std::min({radius, (r.x1 - r.x0) / 2, (r.y1 - r.y0) / 2});
  // Without a new sub-path, cairo_arc would draw a line from the current point to the start of the
  // first arc.
  cairo_new_sub_path(cr);
  // With y downwards, growing angles turn clockwise. The arcs go top right, bottom right, bottom
  // left, top left, and cairo joins them with the straight sides.
  cairo_arc(cr, r.x1 - radius, r.y0 + radius, radius, -M_PI / 2, 0);
  cairo_arc(cr, r.x1 - radius, r.y1 - radius, radius, 0, M_PI / 2);
  cairo_arc(cr, r.x0 + radius, r.y1 - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cr, r.x0 + radius, r.y0 + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// Strokes the current outline (given by `outline`) with drawing clipped to
// it, so only the inner half of the stroke shows.
template <class Outline>
void inner_rim(cairo_t* cr, Outline outline, cairo_pattern_t* pattern, double width) {
  // The outline is built twice because cairo_clip consumes the path. A width of 8 shows as a rim
  // of 4. The restore lifts the clip, which would otherwise cut off all later drawing.
  cairo_save(cr);
  outline();
  cairo_clip(cr);
  outline();
  cairo_set_source(cr, pattern);
  cairo_set_line_width(cr, width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  cairo_restore(cr);
  cairo_pattern_destroy(pattern);
}

// The tile's square with continuous-curvature corners of size 185: the
// top-right corner as unit offsets, turned by quarter turns for the others.
void tile_outline(cairo_t* cr) {
  // One start point followed by three cubic curves of three points each. The first offset, 1.52866
  // × 185 ≈ 282.8, starts the corner at x ≈ 641.2 on the top edge, y 100.
  constexpr std::array<std::array<double, 2>, 10> corner{{{1.52866, 0},
                                                          {1.08849, 0},
                                                          {0.86841, 0},
                                                          {0.63149, 0.07491},
                                                          {0.37282, 0.16906},
                                                          {0.16906, 0.37282},
                                                          {0.07491, 0.63149},
                                                          {0, 0.86841},
                                                          {0, 1.08849},
                                                          {0, 1.52866}}};
  constexpr double c = 512, size = 185;
  cairo_new_path(cr);
  for (int turn = 0; turn < 4; ++turn) {
    std::array<std::array<double, 2>, 10> p{};
    for (std::size_t i = 0; i < corner.size(); ++i) {
      double x = 924 - size * corner[i][0], y = 100 + size * corner[i][1];
      for (int t = 0; t < turn; ++t) {  // a quarter turn clockwise about the centre
        // The start point (641.2, 100) turns to (924, 641.2), on the right edge. The first corner
        // ends at (924, 382.8), so the line between them is that side's straight part.
        const double nx = c + (c - y), ny = c + (x - c);
        x = nx, y = ny;
      }
      p[i] = {x, y};
    }
    if (turn == 0)
      cairo_move_to(cr, p[0][0], p[0][1]);
    else
      cairo_line_to(cr, p[0][0], p[0][1]);
    for (std::size_t i = 1; i + 2 < p.size(); i += 3)
      cairo_curve_to(cr, p[i][0], p[i][1], p[i + 1][0], p[i + 1][1], p[i + 2][0], p[i + 2][1]);
  }
  cairo_close_path(cr);
}

// A rounded rectangle blurred by a Gaussian of standard deviation `sigma`
// (design units), painted in black at `alpha`. cairo has no blur, so the
// rectangle is drawn into an alpha mask over the part of the image that can
// reach this tile, blurred there in two passes and used as the paint's mask.
void blurred_rounded_rect(cairo_t* cr, const raster::Tile& tile, double scale, const Rect& r,
                          double radius, double sigma, std::uint8_t alpha) {
  // Sigma in pixels of the final image, since the blur works on pixels and not on design units.
  const double s = sigma * scale;
  // Beyond three sigmas the kernel is cut off; one more pixel covers rounding. At n = 256 a sigma
  // of 14 is 3.5 pixels, so the reach is 11 + 1 = 12.
  const int reach = int(std::ceil(3 * s)) + 1;
  // Clamped first, because converting a double outside the range of int is undefined.
  const auto clampi = [](double v) {
    return int(std::clamp(v, -1e9, 1e9));
  };
  // The mask covers the overlap of the rectangle and the tile, both widened by the reach. The
  // margin around the tile is needed because pixels just outside it blur into it; without it
  // shadows would show seams between tiles.
  const int x0 = std::max(clampi(std::floor(r.x0 * scale)) - reach, int(tile.x) - reach);
  const int y0 = std::max(clampi(std::floor(r.y0 * scale)) - reach, int(tile.y) - reach);
  const int x1 = std::min(clampi(std::ceil(r.x1 * scale)) + reach,
                          int(tile.x + tile.width) + reach);
  const int y1 = std::min(clampi(std::ceil(r.y1 * scale)) + reach,
                          int(tile.y + tile.height) + reach);
  // The shadow does not come near this tile, so there is nothing to paint.
  if (x1 <= x0 || y1 <= y0) return;
  const int w = x1 - x0, h = y1 - y0;

  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(mask);
    return;
  }
  {
    cairo_t* m = cairo_create(mask);
    // The shift comes before the scale so that it counts in pixels: image pixel (x0, y0) lands on
    // the mask's pixel (0, 0).
    cairo_translate(m, -x0, -y0);
    cairo_scale(m, scale, scale);
    rounded_rect(m, r, radius);
    cairo_set_source_rgba(m, 0, 0, 0, 1);
    cairo_fill(m);
    cairo_destroy(m);
  }
  // Cairo must finish its pending drawing before the bytes are read directly.
  cairo_surface_flush(mask);
  unsigned char* data = cairo_image_surface_get_data(mask);
  const int stride = cairo_image_surface_get_stride(mask);

  // A blur this narrow would leave the mask as good as unchanged, so the sharp mask is used as it
  // is.
  if (s >= 0.05) {
    const int k = int(std::ceil(3 * s));
    std::vector<float> kernel(std::size_t(2 * k + 1));
    float sum = 0;
    for (int i = -k; i <= k; ++i) sum += kernel[std::size_t(i + k)] = float(std::exp(-(i * i) / (2 * s * s)));
    // Weights that add up to 1 keep the inside of a large rectangle at full strength.
    for (float& v : kernel) v /= sum;
    std::vector<float> a(std::size_t(w) * h), b(a.size());
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) a[std::size_t(y) * w + x] = data[y * stride + x] / 255.0f;
    // A Gaussian can be split by axis: rows are blurred from a into b, then columns from b into
    // the mask. Each pixel takes 2k + 1 samples per pass instead of (2k + 1)² in one. The loop
    // limits leave out samples beyond the mask's edge, which thus count as empty.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float v = 0;
        for (int i = std::max(-k, -x); i <= std::min(k, w - 1 - x); ++i)
          v += kernel[std::size_t(i + k)] * a[std::size_t(y) * w + x + i];
        b[std::size_t(y) * w + x] = v;
      }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float v = 0;
        for (int i = std::max(-k, -y); i <= std::min(k, h - 1 - y); ++i)
          v += kernel[std::size_t(i + k)] * b[std::size_t(y + i) * w + x];
        data[y * stride + x] = std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
      }
    // Tells cairo that the bytes were changed behind its back, so that it does not paint from an
    // older copy.
    cairo_surface_mark_dirty(mask);
  }

  cairo_save(cr);
  // The mask is already in image pixels, so the design scale set by draw_icon must not apply
  // again. The restore brings it back for the next shape.
  cairo_identity_matrix(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, alpha / 255.0);
  cairo_mask_surface(cr, mask, x0, y0);
  cairo_restore(cr);
  cairo_surface_destroy(mask);
}

// The word mark, an outline in font units (y negative above the baseline):
// absolute move, line, quadratic curve and close commands.
constexpr std::string_view word_mark =
    "M658 42L581 -37Q542 -13 495 -0Q448 12 396 12Q290 12 208 -34Q127 -81 81 -162Q35 -244 35 -34"
    "9Q35 -429 61 -495Q88 -562 136 -610Q184 -659 249 -685Q314 -712 393 -712Q499 -712 579 -665Q6"
    "60 -619 706 -537Q752 -455 752 -349Q752 -280 731 -220Q711 -160 674 -114L744 -43L658 42ZM396"
    " -113Q421 -113 442 -119Q463 -126 483 -137L400 -220L488 -303L575 -214Q593 -242 602 -276Q612"
    " -310 612 -349Q612 -419 584 -472Q556 -526 507 -556Q458 -587 393 -587Q330 -587 280 -556Q231"
    " -526 203 -472Q175 -419 175 -349Q175 -280 203 -227Q231 -174 281 -143Q331 -113 396 -113ZM79"
    "0.88 -0L790.88 -500L922.88 -500L922.88 -0L790.88 -0ZM856.88 -581Q826.88 -581 803.88 -603Q7"
    "80.88 -626 780.88 -657Q780.88 -688 803.88 -710Q826.88 -733 856.88 -733Q887.88 -733 909.88 "
    "-710Q932.88 -688 932.88 -657Q932.88 -626 909.88 -603Q887.88 -581 856.88 -581ZM1023.92 -0L1"
    "023.92 -500L1155.92 -500L1155.92 -408Q1186.92 -455 1233.92 -478Q1281.92 -502 1332.92 -502L"
    "1332.92 -374Q1286.92 -374 1245.92 -363Q1205.92 -352 1180.92 -327Q1155.92 -302 1155.92 -263"
    "L1155.92 -0L1023.92 -0ZM1578.6 12Q1495.6 12 1452.6 -29Q1410.6 -70 1410.6 -146L1410.6 -388L"
    "1329.6 -388L1329.6 -500L1410.6 -500L1410.6 -656L1542.6 -656L1542.6 -500L1667.6 -500L1667.6"
    " -388L1542.6 -388L1542.6 -175Q1542.6 -143 1556.6 -126Q1570.6 -110 1597.6 -110Q1607.6 -110 "
    "1619.6 -114Q1631.6 -119 1644.6 -128L1690.6 -29Q1666.6 -11 1636.6 -0Q1607.6 12 1578.6 12Z";

// Parses the word mark into cairo path commands (quadratics raised to
// cubics) and its exact bounding box.
struct WordMark {
  // M and L use only the first point, C all three, Z none.
  struct Op {
    char command;
    double x[3], y[3];
  };
  std::vector<Op> ops;
  // Starts inside out, so the first point included sets all four sides.
  Rect box{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
           std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
};

void include(Rect& box, double x, double y) {
  box.x0 = std::min(box.x0, x), box.y0 = std::min(box.y0, y);
  box.x1 = std::max(box.x1, x), box.y1 = std::max(box.y1, y);
}

// Each command letter takes exactly one set of coordinates, so a repeated command needs its letter
// again. Z reads no numbers and is stored as it stands.
WordMark parse_word_mark(std::string_view data) {
  WordMark mark;
  std::size_t at = 0;
  auto number = [&] {
    while (at < data.size() && (data[at] == ' ' || data[at] == ',')) ++at;
    // strtod needs a terminated string, which a view does not promise. Copying at most 32
    // characters keeps each number cheap, and is enough only while no number is longer. Parsing
    // stops at the first character that is not part of it, such as the L in "42L581".
    const std::string token(data.substr(at, std::min<std::size_t>(32, data.size() - at)));
    char* end = nullptr;
    const double v = std::strtod(token.c_str(), &end);
    at += std::size_t(end - token.c_str());
    return v;
  };
  double cx = 0, cy = 0;
  while (at < data.size()) {
    const char c = data[at];
    if (c == ' ') {
      ++at;
      continue;
    }
    ++at;
    WordMark::Op op{c, {}, {}};
    if (c == 'M' || c == 'L') {
      op.x[0] = number(), op.y[0] = number();
      include(mark.box, op.x[0], op.y[0]);
      cx = op.x[0], cy = op.y[0];
    } else if (c == 'Q') {
      const double qx = number(), qy = number(), ex = number(), ey = number();
      include(mark.box, ex, ey);
      // Extremes of the curve between its ends, axis by axis.
      for (int axis = 0; axis < 2; ++axis) {
        const double p0 = axis ? cy : cx, p1 = axis ? qy : qx, p2 = axis ? ey : ex;
        const double d = p0 - 2 * p1 + p2;
        // The control value lies midway between the ends, so the axis runs evenly and has no
        // turning point.
        if (d == 0) continue;
        // Where the curve's slope on this axis is zero. From 0 with control 10 back to 0, d is −20
        // and t is 0.5, which gives the value 5; taking the control point itself would have made
        // the box reach 10.
        const double t = (p0 - p1) / d;
        if (t <= 0 || t >= 1) continue;
        const double x = (1 - t) * (1 - t) * cx + 2 * (1 - t) * t * qx + t * t * ex;
        const double y = (1 - t) * (1 - t) * cy + 2 * (1 - t) * t * qy + t * t * ey;
        include(mark.box, x, y);
      }
      op.command = 'C';
      // Each cubic control lies two thirds of the way from an end to the quadratic's control. On
      // one axis, 0 to 60 with control 30 gives 20 and 40, the same curve exactly.
      op.x[0] = cx + 2.0 / 3 * (qx - cx), op.y[0] = cy + 2.0 / 3 * (qy - cy);
      op.x[1] = ex + 2.0 / 3 * (qx - ex), op.y[1] = ey + 2.0 / 3 * (qy - ey);
      op.x[2] = ex, op.y[2] = ey;
      // Moved on only now, since the extremes and the cubic controls are worked out from the old
      // start point.
      cx = ex, cy = ey;
    }
    mark.ops.push_back(op);
  }
  return mark;
}

// Parsed on first use and shared by every tile and later icon; the static's initialisation is
// thread safe.
const WordMark& the_word_mark() {
  static const WordMark mark = parse_word_mark(word_mark);
  return mark;
}

// Drops any path under construction first, then leaves the mark as the current path for the caller
// to fill.
void append_word_mark(cairo_t* cr, const WordMark& mark) {
  cairo_new_path(cr);
  for (const auto& op : mark.ops) {
    switch (op.command) {
      case 'M': cairo_move_to(cr, op.x[0], op.y[0]); break;
      case 'L': cairo_line_to(cr, op.x[0], op.y[0]); break;
      case 'C':
        cairo_curve_to(cr, op.x[0], op.y[0], op.x[1], op.y[1], op.x[2], op.y[2]);
        break;
      case 'Z': cairo_close_path(cr); break;
      default: break;
    }
  }
}

// Works in design units after the first scale. The order of the shapes is their stacking order, so
// moving one changes what it covers.
void draw_icon(cairo_t* cr, const raster::Tile& tile, double scale) {
  cairo_scale(cr, scale, scale);
  // The word mark's first two contours run in opposite directions, so under this rule the second
  // leaves a hole in the first.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);

  blurred_rounded_rect(cr, tile, scale, {110, 116, 914, 934}, 190, 14, 80);

  tile_outline(cr);
  fill_with(cr, radial(512, 380, 640,
                       {{0, 39, 48, 67, 255}, {0.45, 28, 35, 49, 255}, {1, 19, 24, 35, 255}}));
  // White fades out by 30% of the height and black sets in from 70%, which lights the upper edge
  // and darkens the lower one.
  inner_rim(cr, [&] { tile_outline(cr); },
            linear(0, 100, 0, 924,
                   {{0, 255, 255, 255, 44}, {0.3, 255, 255, 255, 0}, {0.7, 0, 0, 0, 0},
                    {1, 0, 0, 0, 80}}),
            8);

  // Reaches to x 412 although the page starts at 352: the page, drawn later, covers the right edge
  // and its rounded corners.
  const Rect spine{236, 222, 412, 802};
  rounded_rect(cr, spine, 26);
  fill_with(cr, linear(236, 0, 352, 0, {{0, 61, 70, 90, 255}, {1, 42, 49, 65, 255}}));
  inner_rim(cr, [&] { cairo_new_path(cr), rounded_rect(cr, spine, 26); },
            linear(0, 222, 0, 802,
                   {{0, 255, 255, 255, 48}, {0.3, 255, 255, 255, 0}, {0.7, 0, 0, 0, 0},
                    {1, 0, 0, 0, 48}}),
            5);

  for (int k = 0; k < 6; ++k) {
    // Six slots 44 high, 96 apart: the first spans 250 to 294, the last 730 to 774, all within the
    // spine's 222 to 802.
    const double top = 250 + 96 * k, bottom = 294 + 96 * k;
    rounded_rect(cr, {269, top, 319, bottom}, 10);
    fill_with(cr, linear(0, top, 0, bottom, {{0, 7, 9, 14, 255}, {1, 22, 27, 38, 255}}));
  }

  // A wide soft shadow, 18 below and 6 left of the page, then a tight one 4 below and 2 left. Both
  // must come before the page, which hides their middles.
  blurred_rounded_rect(cr, tile, scale, {346, 230, 786, 830}, 30, 24, 96);
  blurred_rounded_rect(cr, tile, scale, {350, 216, 790, 816}, 30, 5, 72);

  const Rect page{352, 212, 792, 812};
  rounded_rect(cr, page, 30);
  fill_with(cr, linear(0, 212, 0, 812, {{0, 247, 241, 229, 255}, {1, 234, 224, 204, 255}}));
  // The fill above consumed the path, so the outline is built again for the second layer.
  rounded_rect(cr, page, 30);
  // Clear up to 0.55 × 470 = 258.5 units from the centre, then darkening slowly towards the page's
  // edges.
  fill_with(cr, radial(572, 452, 470, {{0.55, 138, 106, 58, 0}, {1, 138, 106, 58, 34}}));
  inner_rim(cr, [&] { cairo_new_path(cr), rounded_rect(cr, page, 30); },
            linear(0, 212, 0, 812,
                   {{0, 255, 255, 255, 192}, {0.3, 255, 255, 255, 0}, {0.7, 0, 0, 0, 0},
                    {1, 0, 0, 0, 40}}),
            6);

  const WordMark& mark = the_word_mark();
  const Rect& b = mark.box;
  // The largest scale that fits the mark into 299.2 × 250 without distortion. Its box is 1655.6 ×
  // 775, so the width decides: about 0.181 against 0.323.
  const double s = std::min(299.2 / (b.x1 - b.x0), 250 / (b.y1 - b.y0));
  cairo_save(cr);
  // Points pass through these steps in reverse: the box's centre moves to the origin, is scaled
  // there, then lands on (566, 450).
  cairo_translate(cr, 566, 450);
  cairo_scale(cr, s, s);
  cairo_translate(cr, -(b.x0 + b.x1) / 2, -(b.y0 + b.y1) / 2);
  append_word_mark(cr, mark);
  cairo_restore(cr);  // the path keeps the coordinates it was built in
  ink(cr, 255);
  cairo_fill(cr);

  rounded_rect(cr, {526, 609.5, 618, 622.5}, 6.5);
  ink(cr, 208);
  cairo_fill(cr);

  constexpr double widths[] = {252, 268, 172};
  for (int i = 0; i < 3; ++i) {
    // Centred on x 572 at heights 658, 692 and 726, each 11 high; the first runs from x 446 to
    // 698.
    const double cx = 572, cy = 658 + 34 * i, w = widths[i];
    rounded_rect(cr, {cx - w / 2, cy - 5.5, cx + w / 2, cy + 5.5}, 5.5);
    ink(cr, 160);
    cairo_fill(cr);
  }
}

}  // namespace

Result<std::vector<std::uint8_t>> render_icon(std::uint16_t n) {
  if (n == 0) return std::vector<std::uint8_t>{};
  const double scale = n / design_size;
  // Tiles of at most 1024 rows keep the blur's masks small at large sizes.
  const auto tiles = raster::split(n, n, raster::max_surface_side, 1024);
  return raster::draw_image(n, n, tiles, raster::Alpha::Straight, 0,
                            [&](cairo_t* cr, const raster::Tile& tile, unsigned) {
                              draw_icon(cr, tile, scale);
                            });
}

}  // namespace qirt::icon
