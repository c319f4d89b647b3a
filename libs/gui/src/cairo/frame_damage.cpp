/*
 * Finds which device-pixel boxes differ between two drawn frames, so that drawing can be limited
 * to them. DamageRenderer receives ordinary drawing calls and keeps a stack of states holding the
 * offset, the clip and a hash of both. With a record it notes one item per visible call and draws
 * none of them; without one it passes on the calls whose box touches the damage. changed_boxes
 * then matches the items of two frames by key, and settled turns the differences into a short list
 * of boxes. Calls saved as ops while recording can be run later by replay, and a part unchanged
 * since the last frame has its items and ops moved across instead of being drawn again.
 */
#include "frame_damage.hpp"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>

#include "page_fit.hpp"
#include "qirt/gui/text.hpp"

namespace qirt::gui {

// Boxes that do not meet give inverted coordinates, which collapse to the default box: x ranges 0
// to 10 and 20 to 30 would give x0 = 20, x1 = 10. Callers can then compare results with ==, as
// settled does.
DeviceBox DeviceBox::intersection(const DeviceBox& o) const {
  DeviceBox b{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  return b.is_empty() ? DeviceBox{} : b;
}

// An empty box adds nothing, so a loop can start from a default box and grow it without dragging
// the result towards that box's own coordinates. The result also covers any gap between the two.
DeviceBox DeviceBox::union_with(const DeviceBox& o) const {
  if (is_empty()) return o;
  if (o.is_empty()) return *this;
  return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

namespace damage {

namespace {

// The cairo renderer's own limits, which decide what it draws at all.
constexpr float kMaxBlur = 56;
// Past this many boxes the damage becomes their bounding box.
constexpr size_t kMaxBoxes = 32;
// Device coordinates stay well inside int.
constexpr double lim = 1 << 30;

// Folds values one after another into 64 bits, for keys and signatures. Equal hashes are taken as
// equal drawings, so whatever affects how a call looks has to be added, or a change to it would
// not be repainted.
class Hash {
 public:
  explicit Hash(uint64_t seed = 0x9e3779b97f4a7c15ull) : h_(seed) {}
  Hash& add(uint64_t v) {
    // The shifted copies of the running hash make order count: adding 1 then 2 gives a different
    // result from 2 then 1.
    h_ ^= v + 0x9e3779b97f4a7c15ull + (h_ << 6) + (h_ >> 2);
    h_ *= 0xff51afd7ed558ccdull;
    h_ ^= h_ >> 33;
    return *this;
  }
  // Hashes the bit pattern, not the numeric value, so 0 and -0 differ. Such a difference costs at
  // most a needless repaint.
  Hash& add(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return add(uint64_t{bits});
  }
  Hash& add(bool v) { return add(uint64_t{v}); }
  Hash& add(std::string_view s) {
    // The length goes in first because the tail is padded with zeros: without it "a" and "a"
    // followed by a zero byte would hash alike.
    add(uint64_t{s.size()});
    size_t i = 0;
    // Whole 8-byte words first, then what is left: 11 bytes make one word and a tail of 3 bytes
    // with 5 zero bytes.
    for (; i + 8 <= s.size(); i += 8) {
      uint64_t w;
      std::memcpy(&w, s.data() + i, 8);
      add(w);
    }
    uint64_t tail = 0;
    std::memcpy(&tail, s.data() + i, s.size() - i);
    return add(tail);
  }
  Hash& add(const Color& c) { return add(c.r).add(c.g).add(c.b).add(c.a); }
  Hash& add(const Rectangle& r) { return add(r.x).add(r.y).add(r.width).add(r.height); }
  Hash& add(Point p) { return add(p.x).add(p.y); }
  Hash& add(const Font& f) {
    // The three enums share one word, 8 bits apart, so they stay distinct as long as each value is
    // below 256.
    return add(std::string_view(f.family)).add(uint64_t(f.weight) | uint64_t(f.style) << 8 | uint64_t(f.stretch) << 16);
  }
  Hash& add(const Radius& r) { return add(r.top_left).add(r.top_right).add(r.bottom_right).add(r.bottom_left); }
  uint64_t value() const { return h_; }

 private:
  uint64_t h_;
};

// Drawing calls with NaN or infinite geometry are dropped on this test, before any box is made
// from them.
bool finite(float v) { return std::isfinite(v); }
bool finite(const Rectangle& r) { return finite(r.x) && finite(r.y) && finite(r.width) && finite(r.height); }

// Hashes the content of the spec and not the layout object, so a paragraph laid out anew from an
// equal spec still matches the one in the earlier frame. A field added to the spec that changes
// its look must be added here too.
uint64_t spec_hash(const ParagraphSpec& s) {
  Hash h;
  h.add(uint64_t{s.spans.size()});
  for (const Span& span : s.spans) {
    // The has_value flags go in ahead of the optional values, so a span that sets only one of them
    // cannot produce the same sequence as a span that sets another.
    h.add(std::string_view(span.text)).add(span.font.has_value()).add(span.size.has_value()).add(span.color.has_value());
    if (span.font) h.add(*span.font);
    if (span.size) h.add(*span.size);
    if (span.color) h.add(*span.color);
    h.add(uint64_t(span.underline) | uint64_t(span.strikethrough) << 8).add(span.background.has_value());
    if (span.background) h.add(*span.background);
  }
  h.add(s.font).add(s.size).add(s.line_height.absolute).add(s.line_height.value);
  h.add(s.bounds.width).add(s.bounds.height);
  h.add(uint64_t(s.horizontal) | uint64_t(s.vertical) << 8 | uint64_t(s.wrapping) << 16).add(uint64_t{s.max_lines});
  return h.value();
}

// Where a path's drawing can reach, in its own coordinates; false for none.
bool path_extent(const canvas::Path& path, float& x0, float& y0, float& x1, float& y1) {
  bool any = false;
  auto grow = [&](float x, float y, float r) {
    // The first point replaces the outputs outright; otherwise the zeros a caller starts with
    // would pull the extent to the origin.
    if (!any) x0 = x - r, y0 = y - r, x1 = x + r, y1 = y + r, any = true;
    x0 = std::min(x0, x - r), y0 = std::min(y0, y - r), x1 = std::max(x1, x + r), y1 = std::max(y1, y + r);
  };
  for (const canvas::PathCommand& c : path.commands()) {
    using K = canvas::PathCommand::Kind;
    switch (c.kind) {
      case K::MoveTo:
      case K::LineTo: grow(c.a.x, c.a.y, 0); break;
      // A Bézier curve stays within the hull of its end and control points, so counting the
      // control points may give too large a box but not too small a one.
      case K::CurveTo: grow(c.a.x, c.a.y, 0), grow(c.b.x, c.b.y, 0), grow(c.c.x, c.c.y, 0); break;
      // Counts the full circle whatever the start and end angles are, which avoids working out the
      // arc's extremes.
      case K::Arc: grow(c.a.x, c.a.y, std::abs(c.radius)); break;
      case K::Close: break;
    }
  }
  return any;
}

}  // namespace

// With a record, take returns before it reads the damage list, so the damage matters only when
// drawing; without a record, both it and the target must be set. The root state's hash starts from
// the scale, so a new scale changes every key and no old item matches. The pops leave this root in
// place, so states_.back() is valid throughout.
DamageRenderer::DamageRenderer(float scale, Items* record, WidgetRenderer* target, const std::vector<DeviceBox>* damage,
                               CairoCache* cache, std::vector<Op>* ops)
    : scale_(scale), record_(record), target_(target), damage_(damage), cache_(cache), ops_(ops) {
  State root;
  Hash h;
  h.add(scale);
  if (auto text = TextSystem::current()) h.add(text->version());  // new fonts shape the same spec anew
  root.hash = h.value();
  states_.push_back(root);
}

// Maps a rectangle from the current local coordinates to device pixels, cuts it to the clip and
// rounds outwards. With scale 2, no offset, margin 1 and a wide clip, x from 1.25 to 3.1 becomes
// 2.5 to 6.2, then 1.5 to 7.2, then 1 to 8.
DeviceBox DamageRenderer::device_box(double x0, double y0, double x1, double y1, double margin) const {
  const State& s = states_.back();
  double a = x0 * scale_ + s.dx, b = x1 * scale_ + s.dx, c = y0 * scale_ + s.dy, d = y1 * scale_ + s.dy;
  // A negative width or height arrives with its edges swapped.
  if (a > b) std::swap(a, b);
  if (c > d) std::swap(c, d);
  // The margin is added before the clip is applied, so it cannot push the box past what the clip
  // lets through.
  a = std::max(a - margin, s.x0), b = std::min(b + margin, s.x1);
  c = std::max(c - margin, s.y0), d = std::min(d + margin, s.y1);
  // Written as negated comparisons so that a NaN, which compares false, also ends as an empty box.
  if (!(a < b) || !(c < d)) return {};
  // Clamped before the cast, because converting a double outside int's range is undefined; this
  // also covers infinite edges.
  auto lo = [](double v) { return static_cast<int>(std::floor(std::clamp(v, -lim, lim))); };
  auto hi = [](double v) { return static_cast<int>(std::ceil(std::clamp(v, -lim, lim))); };
  return {lo(a), lo(c), hi(b), hi(d)};
}

// The one place that decides what happens to a drawing call; true tells the caller to draw it now.
// The key says which item this is across frames and the signature whether it looks the same, so a
// caller passing one value for both makes any change a new item. A whole item is one that settled
// must repaint entirely or not at all. Fully clipped calls are neither recorded nor drawn.
bool DamageRenderer::take(uint64_t key, uint64_t signature, DeviceBox box, bool whole, int page) {
  if (box.is_empty()) return false;
  if (record_) {
    record_->items.push_back(Item{key, signature, box, whole, page});
    return false;
  }
  for (const DeviceBox& d : *damage_)
    if (d.intersects(box)) return true;
  return false;
}

void DamageRenderer::fill_quad(const Quad& q, const Background& background) {
  if (q.bounds.is_empty() || !finite(q.bounds)) return;
  const Rectangle& r = q.bounds;
  DeviceBox box = device_box(r.x, r.y, r.right(), r.bottom(), 1);
  const Shadow& s = q.shadow;
  if (s.color.a > 0 && finite(s.offset.x) && finite(s.offset.y)) {
    Rectangle sr = r.translate(s.offset);
    // Blur beyond the limit reaches no further, so it is clamped before scaling: a blur of 10 at
    // scale 1.5 pads by 15, and 2 more pixels are added below.
    double pad = std::ceil(std::clamp(s.blur_radius, 0.f, kMaxBlur) * scale_);
    box = box.union_with(device_box(sr.x, sr.y, sr.right(), sr.bottom(), pad + 2));
  }
  // Stays 0 when not recording, since take reads the key only to store it.
  uint64_t key = 0;
  if (record_) {
    Hash h(states_.back().hash);
    h.add(uint64_t{'Q'}).add(r).add(q.border.color).add(q.border.width).add(q.border.radius);
    h.add(s.color).add(s.offset.x).add(s.offset.y).add(s.blur_radius);
    h.add(uint64_t(background.kind)).add(background.color).add(background.gradient.angle);
    for (const ColorStop& stop : background.gradient.stops) h.add(stop.offset).add(stop.color);
    key = h.value();
  }
  // Saved whether or not it touches any damage, because the damage is not known until the frame is
  // complete; replay does the choosing by the stored box.
  if (ops_ && !box.is_empty()) ops_->push_back({op::Quad{q, background}, box});
  // A gradient is marked whole, so a repaint covers all of its visible box; a quad with another
  // background may be repainted in part.
  if (take(key, key, box, background.kind == Background::Kind::Gradient)) target_->fill_quad(q, background);
}

void DamageRenderer::fill_paragraph(const Paragraph& p, Point origin, Color color, const Rectangle& clip) {
  if (!finite(origin.x) || !finite(origin.y) || !finite(clip)) return;
  // All of it falls inside the clip. Where the clip is much larger than the text
  // (a label clipped to the window), its ink narrows the box; measuring ink walks
  // every glyph of a new layout, which a long note laid out anew would pay each key.
  double x0 = clip.x, y0 = clip.y, x1 = clip.right(), y1 = clip.bottom();
  // Text of 100 by 20 at size 10 gives a limit of 4 * 140 * 60 = 33600. A clip of 800 by 600 is
  // far above it and the ink is measured; a clip of 150 by 40 is below it and serves as the box
  // itself.
  const Size text = p.min_bounds();
  const double em = p.spec().size;
  if (double(clip.width) * clip.height > 4 * (text.width + 4 * em) * (text.height + 4 * em)) {
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(p.pango_layout(), &ink, &logical);
    // A span's background fills its lines' logical height, which the ink need not reach.
    if (std::any_of(p.spec().spans.begin(), p.spec().spans.end(), [](const Span& s) { return s.background.has_value(); })) {
      const int right = std::max(ink.x + ink.width, logical.x + logical.width);
      const int bottom = std::max(ink.y + ink.height, logical.y + logical.height);
      ink.x = std::min(ink.x, logical.x), ink.y = std::min(ink.y, logical.y);
      ink.width = right - ink.x, ink.height = bottom - ink.y;
    }
    // Nothing visible, such as a text of spaces, leaves no item. This has to come after the
    // widening above, or spaces with a background would be lost.
    if (ink.width <= 0 || ink.height <= 0) return;
    // Hinting and antialiasing may reach a little past the outlines' ink.
    constexpr double slack = 2;
    const double ix = ink.x, iy = ink.y, iw = ink.width, ih = ink.height;
    // The ink is relative to the layout's origin, so it is moved there first; the clip still
    // bounds the result.
    x0 = std::max(origin.x + ix - slack, x0), y0 = std::max(origin.y + iy - slack, y0);
    x1 = std::min(origin.x + ix + iw + slack, x1), y1 = std::min(origin.y + iy + ih + slack, y1);
  }
  if (!(x0 < x1) || !(y0 < y1)) return;
  DeviceBox box = device_box(x0, y0, x1, y1, 1);
  uint64_t key = 0;
  // The clip is part of the key, so the same text under a different clip counts as a new item and
  // its old box is repainted too.
  if (record_) key = Hash(states_.back().hash).add(uint64_t{'P'}).add(spec_hash(p.spec())).add(origin).add(color).add(clip).value();
  if (ops_ && !box.is_empty()) ops_->push_back({op::Text(p.pango_layout(), origin, color, clip), box});
  if (take(key, key, box, false)) target_->fill_paragraph(p, origin, color, clip);
}

// Recorded as whole: once damage touches the image, settled widens it to the image's entire
// visible box.
void DamageRenderer::draw_image(const Image& image, const Rectangle& bounds, float opacity) {
  if (!image.pixels || bounds.is_empty() || !finite(bounds)) return;
  DeviceBox box = device_box(bounds.x, bounds.y, bounds.right(), bounds.bottom(), 1);
  uint64_t key = 0;
  if (record_) {
    Hash h(states_.back().hash);
    h.add(uint64_t{'I'}).add(image.id).add(uint64_t{image.width} << 32 | image.height).add(bounds).add(opacity);
    // Images with id 0 cannot be told apart by id, so the address of their pixels stands in for
    // it.
    if (image.id == 0) h.add(reinterpret_cast<uint64_t>(image.pixels.get()));
    key = h.value();
  }
  if (ops_ && !box.is_empty()) ops_->push_back({op::Picture{image, bounds, opacity}, box});
  if (take(key, key, box, true)) target_->draw_image(image, bounds, opacity);
}

// The key holds the id and not the data, so a drawing whose content changes needs a new id to be
// repainted.
void DamageRenderer::draw_svg(const SvgHandle& svg, std::optional<Color> tint, const Rectangle& bounds) {
  if (!svg.data || bounds.is_empty() || !finite(bounds)) return;
  DeviceBox box = device_box(bounds.x, bounds.y, bounds.right(), bounds.bottom(), 2);
  uint64_t key = 0;
  if (record_) {
    Hash h(states_.back().hash);
    h.add(uint64_t{'S'}).add(svg.id).add(bounds).add(tint.has_value());
    if (tint) h.add(*tint);
    key = h.value();
  }
  if (ops_ && !box.is_empty()) ops_->push_back({op::Icon{svg, tint, bounds}, box});
  if (take(key, key, box, false)) target_->draw_svg(svg, tint, bounds);
}

void DamageRenderer::draw_frame(const canvas::Frame& frame, Point origin) {
  if (!finite(origin.x) || !finite(origin.y) || frame.commands().empty()) return;
  // The box covers the whole drawing, the second one just its blinking marks, so that a change of
  // phase can be confined to those marks.
  DeviceBox box, blinking;
  bool blinks = false;
  Hash h(states_.back().hash);
  h.add(uint64_t{'F'}).add(origin);
  for (const canvas::DrawCommand& d : frame.commands()) {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0, reach = 0;
    if (d.kind == canvas::DrawCommand::Kind::FillRectangle) {
      const Rectangle& r = d.rectangle;
      if (!finite(r)) continue;
      x0 = r.x, y0 = r.y, x1 = r.right(), y1 = r.bottom();
    } else {
      if (!path_extent(d.path, x0, y0, x1, y1)) continue;
      // A miter join reaches at most half the width times cairo's limit of 10.
      if (d.kind == canvas::DrawCommand::Kind::StrokePath) reach = 5 * std::abs(d.stroke.width);
    }
    if (!finite(x0) || !finite(y0) || !finite(x1) || !finite(y1) || !finite(reach)) continue;
    // The stroke's reach is in local units and gets scaled, while the margin of 2 is in device
    // pixels. A stroke 3 wide reaches 15 units beyond its path.
    const DeviceBox drawn = device_box(origin.x + x0 - reach, origin.y + y0 - reach, origin.x + x1 + reach,
                                       origin.y + y1 + reach, 2);
    box = box.union_with(drawn);
    if (d.blinks) blinks = true, blinking = blinking.union_with(drawn);
    if (!record_) continue;
    h.add(uint64_t(d.kind)).add(d.rectangle).add(d.color).add(d.blinks);
    h.add(d.stroke.color).add(d.stroke.width).add(uint64_t(d.stroke.cap) | uint64_t(d.stroke.join) << 8);
    for (const canvas::PathCommand& c : d.path.commands())
      h.add(uint64_t(c.kind)).add(c.a).add(c.b).add(c.c).add(c.radius).add(c.start).add(c.end);
  }
  if (ops_ && !box.is_empty()) ops_->push_back({op::Shapes{frame, origin}, box});
  // Its blinking marks' phase is part of what it draws, not of which item it is.
  const uint64_t key = h.value();
  // Both phases keep the same key and differ only in signature, so after a blink the drawing still
  // matches its earlier self and does not look like one item removed and another added.
  const uint64_t shown = blinks ? Hash(key).add(true).value() : key, hidden = blinks ? Hash(key).add(false).value() : key;
  // Stores the index the item is about to get, so it must run before take appends it. The box is
  // checked here because take drops empty ones, and the index would then point at another item.
  if (record_ && blinks && !blinking.is_empty() && !box.is_empty())
    record_->blinks.push_back(Blink{record_->items.size(), blinking, shown, hidden});
  // The target has to know the phase before draw_frame, or it could draw the marks in a phase
  // other than the one in the signature.
  if (target_) target_->show_blinking(blinking_shown());
  if (take(key, blinking_shown() ? shown : hidden, box, false)) target_->draw_frame(frame, origin);
}

void DamageRenderer::draw_page(uint64_t key, const std::shared_ptr<const PageRaster>& raster, const Rectangle& bounds) {
  if (!raster || raster->width == 0 || raster->height == 0 || !finite(bounds)) return;
  const PageRaster& r = *raster;
  Rectangle snapped = snap(bounds);
  // A copy between whole device pixels, cut only at whole pixels, comes out the
  // same under any clip; an edge across a pixel is blended in a way that may not.
  const State& st = states_.back();
  // Device edges are computed in double and left unrounded, so that the tests below can see
  // whether they fall on whole pixels.
  const double left = snapped.x * scale_ + st.dx, top = snapped.y * scale_ + st.dy;
  const double right = left + double(snapped.width) * scale_, bottom = top + double(snapped.height) * scale_;
  auto whole_pixel = [](double v) { return std::abs(v - std::round(v)) < 1e-4; };
  // A clip edge matters only where it cuts into the page: one at or beyond the page's own edge may
  // lie anywhere, but one inside must be on a whole pixel.
  const bool copied = page_copied_as_is(std::lround(double(snapped.width) * scale_),
                                        std::lround(double(snapped.height) * scale_), r.width, r.height) &&
                      whole_pixel(left) && whole_pixel(top) && whole_pixel(right) && whole_pixel(bottom) &&
                      (st.x0 <= left || whole_pixel(st.x0)) && (st.y0 <= top || whole_pixel(st.y0)) &&
                      (st.x1 >= right || whole_pixel(st.x1)) && (st.y1 >= bottom || whole_pixel(st.y1));
  // A page sampled down by a whole number of raster pixels to the device pixel,
  // placed and cut at whole pixels, reads the same raster pixels for a device
  // pixel under any clip (the step between samples is exact): like a copied
  // page it is drawn in part, where a keystroke's bands or a caret's blink are.
  const bool evenly = !copied &&
                      page_sampled_evenly(std::lround(double(snapped.width) * scale_),
                                          std::lround(double(snapped.height) * scale_), r.width, r.height) &&
                      whole_pixel(left) && whole_pixel(top) && whole_pixel(right) && whole_pixel(bottom) &&
                      (st.x0 <= left || whole_pixel(st.x0)) && (st.y0 <= top || whole_pixel(st.y0)) &&
                      (st.x1 >= right || whole_pixel(st.x1)) && (st.y1 >= bottom || whole_pixel(st.y1));
  // Sampled pages are read between pixels: a changed row reaches its neighbours.
  DeviceBox box = device_box(snapped.x, snapped.y, snapped.right(), snapped.bottom(), copied ? 0 : 2);
  int page = -1;
  uint64_t place = 0, signature = 0;
  if (record_) {
    // The place identifies the page on screen and the signature adds its version, so a new version
    // at the same place still matches and page_damage can narrow the repaint to rows. With the
    // version in the key, each edit would repaint the whole page.
    place = Hash(st.hash).add(uint64_t{'G'}).add(key).add(uint64_t{r.width} << 32 | r.height).add(bounds).value();
    signature = Hash(place).add(r.version).value();
    if (!box.is_empty()) {
      // The factor turns raster rows into device pixels: a raster of 1200 rows shown 600 pixels
      // high gives 0.5.
      PageItem item{r.version, r.oldest_version, r.height, top, double(snapped.height) * scale_ / r.height, copied,
                    r.updates, 0, {}};
      if (cache_) {
        // Keeps the version the cache reports as held together with the rows it reports as
        // changed, because page_damage may use those rows only if that version is the one the
        // earlier frame showed.
        CairoCache::PageRefresh refreshed = cache_->refresh_page(key, raster);
        item.held = refreshed.held;
        item.changed_rows = std::move(refreshed.rows);
      }
      page = static_cast<int>(record_->pages.size());
      record_->pages.push_back(std::move(item));
    }
  }
  if (ops_ && !box.is_empty()) ops_->push_back({op::Page{key, raster, bounds}, box});
  // A page that is neither copied nor evenly sampled is whole, since redrawing part of it could
  // leave a visible seam with the rest.
  if (take(place, signature, box, !copied && !evenly, page)) target_->draw_page(key, raster, bounds);
  else if (!record_ && cache_) cache_->keep_page(key);  // still on screen: its surface stays
}

// Each push copies the full state, so a pop restores offset, clip and hash together. The bounds
// enter the hash, which makes the same call under another clip a different item.
void DamageRenderer::push_clip(const Rectangle& b) {
  State s = states_.back();
  s.hash = Hash(s.hash).add(uint64_t{'C'}).add(b).value();
  if (finite(b)) {
    double x0 = b.x * scale_ + s.dx, x1 = b.right() * scale_ + s.dx;
    double y0 = b.y * scale_ + s.dy, y1 = b.bottom() * scale_ + s.dy;
    // A nested clip can only narrow the one around it; min and max also accept bounds with
    // negative sizes.
    s.x0 = std::max(s.x0, std::min(x0, x1)), s.x1 = std::min(s.x1, std::max(x0, x1));
    s.y0 = std::max(s.y0, std::min(y0, y1)), s.y1 = std::min(s.y1, std::max(y0, y1));
  } else {
    s.x1 = s.x0, s.y1 = s.y0;  // shows nothing, as the cairo renderer does
  }
  states_.push_back(s);
  // Carries an empty box, which does no harm because replay runs clips, translations and pops
  // without looking at the box.
  if (ops_) ops_->push_back({op::Clip{b}, {}});
  // Passed on whatever the damage is, so that pushes and pops on the target stay paired.
  if (target_) target_->push_clip(b);
}

void DamageRenderer::pop_clip() {
  if (states_.size() > 1) states_.pop_back();
  if (ops_) ops_->push_back({op::Pop{}, {}});
  if (target_) target_->pop_clip();
}

void DamageRenderer::push_translation(Vector v) {
  State s = states_.back();
  s.hash = Hash(s.hash).add(uint64_t{'T'}).add(v.x).add(v.y).value();
  // A translation that is not finite leaves the offset alone, but a state is still pushed so that
  // the matching pop removes the right one.
  if (finite(v.x) && finite(v.y)) s.dx += double(v.x) * scale_, s.dy += double(v.y) * scale_;
  states_.push_back(s);
  if (ops_) ops_->push_back({op::Translation{v}, {}});
  if (target_) target_->push_translation(v);
}

void DamageRenderer::pop_translation() {
  if (states_.size() > 1) states_.pop_back();
  if (ops_) ops_->push_back({op::Pop{}, {}});
  if (target_) target_->pop_translation();
}

// Sets the frame whose parts may be reused; call it before the first begin_part. The frame must
// stay alive while parts are taken from it, and its ops are moved out as that happens. Null turns
// reuse off.
void DamageRenderer::take_parts_from(Items* before) {
  before_ = before;
  before_parts_.clear();
  taken_.clear();
  if (!before) return;
  for (uint32_t i = 0; i < before->parts.size(); ++i) before_parts_.emplace_back(before->parts[i].id, i);
  // Sorted by id, then by index, for the binary search in begin_part.
  std::sort(before_parts_.begin(), before_parts_.end());
  taken_.assign(before->parts.size(), false);
}

// True means that the part was carried over from the last frame: the caller skips its drawing and
// must not call end_part, as nothing was opened. False means draw it and then call end_part. Reuse
// needs both a record and ops; without them no part is opened and end_part has nothing to do.
bool DamageRenderer::begin_part(uint64_t id, uint64_t revision) {
  if (!record_ || !ops_) return false;
  const State& st = states_.back();
  if (before_) {
    // Index 0 is the smallest partner for an id, so this lands on the first part with that id.
    auto it = std::lower_bound(before_parts_.begin(), before_parts_.end(), std::pair<uint64_t, uint32_t>{id, 0});
    if (it != before_parts_.end() && it->first == id && !taken_[it->second]) {
      const Part& p = before_->parts[it->second];
      // Listed under the same state, the part's drawing lands where it did.
      if (p.revision == revision && p.state == st.hash && p.dx == st.dx && p.dy == st.dy) {
        take_part(it->second);
        return true;
      }
    }
  }
  auto at = [](size_t n) { return static_cast<uint32_t>(n); };
  // Notes where each list stands now; end_part adds the end positions, giving half-open ranges.
  // The number of states is kept to check that pushes and pops inside the part balance.
  Part p;
  p.id = id, p.revision = revision, p.state = st.hash, p.dx = st.dx, p.dy = st.dy;
  p.items = at(record_->items.size()), p.pages = at(record_->pages.size());
  p.blinks = at(record_->blinks.size()), p.ops = at(ops_->size());
  open_.emplace_back(p, states_.size());
  return false;
}

void DamageRenderer::end_part() {
  if (open_.empty()) return;
  auto [p, depth] = open_.back();
  open_.pop_back();
  if (states_.size() != depth) return;  // its clips and translations did not end: not kept
  auto at = [](size_t n) { return static_cast<uint32_t>(n); };
  p.items_end = at(record_->items.size()), p.pages_end = at(record_->pages.size());
  p.blinks_end = at(record_->blinks.size()), p.ops_end = at(ops_->size());
  p.depth = at(open_.size());
  // Parts are listed as they end, so an inner part comes before the one around it. take_part
  // relies on this order to find them.
  record_->parts.push_back(p);
}

// Appends a part's slice of every list in the last frame to the current one, correcting the
// indices stored inside. This costs a copy of its records but no drawing calls, hashing or text
// measuring.
void DamageRenderer::take_part(uint32_t index) {
  Items& b = *before_;
  const Part p = b.parts[index];
  // The part's own parts end just before it, each held deeper.
  uint32_t first = index;
  while (first > 0 && b.parts[first - 1].depth > p.depth) --first;
  // Moves an index from the old slice to the new one: with the slice starting at 10 and the new
  // list holding 25 entries, index 12 becomes 27.
  const auto shift = [](uint32_t v, size_t from, size_t to) { return static_cast<uint32_t>(v - from + to); };
  // Read before anything is appended, since all the shifts below count from these sizes.
  const size_t items = record_->items.size(), pages = record_->pages.size(), blinks = record_->blinks.size(),
               ops = ops_->size();
  for (uint32_t i = p.items; i < p.items_end; ++i) {
    Item item = b.items[i];
    // A page of -1 means the item has none and must stay as it is.
    if (item.page >= 0) item.page = static_cast<int>(shift(static_cast<uint32_t>(item.page), p.pages, pages));
    record_->items.push_back(item);
  }
  for (uint32_t i = p.pages; i < p.pages_end; ++i) {
    PageItem page = b.pages[i];
    page.held = page.version;  // the page's surface is up to date since the last frame drew it
    // With no rows and the held version equal to its own, page_damage finds nothing to repaint
    // against the frame this came from.
    page.changed_rows.clear();
    record_->pages.push_back(std::move(page));
  }
  for (uint32_t i = p.blinks; i < p.blinks_end; ++i) {
    Blink blink = b.blinks[i];
    blink.item = shift(static_cast<uint32_t>(blink.item), p.items, items);
    // The phase may have flipped since the last frame, so the signature is chosen again; the key
    // stays, and only the blink shows up as a change.
    record_->items[blink.item].signature = blinking_shown() ? blink.shown : blink.hidden;
    record_->blinks.push_back(blink);
  }
  // The last frame's calls are done with once its damage is worked out.
  for (uint32_t i = p.ops; i < p.ops_end; ++i) ops_->push_back(std::move(b.ops[i]));
  ops_taken_ += p.ops_end - p.ops;
  const uint32_t depth = static_cast<uint32_t>(open_.size());
  // Inner parts are listed again as well, so the next frame can reuse them one by one even if the
  // outer part changes.
  for (uint32_t q = first; q <= index; ++q) {
    Part c = b.parts[q];
    c.items = shift(c.items, p.items, items), c.items_end = shift(c.items_end, p.items, items);
    c.pages = shift(c.pages, p.pages, pages), c.pages_end = shift(c.pages_end, p.pages, pages);
    c.blinks = shift(c.blinks, p.blinks, blinks), c.blinks_end = shift(c.blinks_end, p.blinks, blinks);
    c.ops = shift(c.ops, p.ops, ops), c.ops_end = shift(c.ops_end, p.ops, ops);
    // Keeps the nesting relative: an inner part at depth 3 within one at depth 2, taken with no
    // part open, ends at depth 1.
    c.depth = c.depth - p.depth + depth;
    record_->parts.push_back(c);
    // A part can be taken once, because its ops have been moved away.
    taken_[q] = true;
  }
}

// Holds its own reference, so the layout lives until the op is replayed even if the paragraph goes
// away first.
op::Text::Text(PangoLayout* l, Point o, Color c, Rectangle r) : layout(l), origin(o), color(c), clip(r) {
  if (layout) g_object_ref(layout);
}
// The reference moves with the pointer; the emptied source must not release it in its destructor.
op::Text::Text(Text&& o) noexcept : layout(std::exchange(o.layout, nullptr)), origin(o.origin), color(o.color), clip(o.clip) {}
op::Text::~Text() {
  if (layout) g_object_unref(layout);
}

// Runs the saved calls in order and returns how many drawing calls touched the damage. Clips,
// translations and pops run regardless, because later calls depend on them even where nothing
// inside is drawn.
size_t replay(const std::vector<Op>& ops, CairoRenderer& target, const std::vector<DeviceBox>& damage, CairoCache& cache) {
  size_t passed = 0;
  auto touched = [&](const DeviceBox& box) {
    for (const DeviceBox& d : damage)
      if (d.intersects(box)) return ++passed, true;
    return false;
  };
  for (const Op& o : ops) {
    std::visit(
        [&](const auto& c) {
          using C = std::decay_t<decltype(c)>;
          if constexpr (std::is_same_v<C, op::Clip>) {
            target.push_clip(c.bounds);
          } else if constexpr (std::is_same_v<C, op::Translation>) {
            target.push_translation(c.by);
          } else if constexpr (std::is_same_v<C, op::Pop>) {
            target.pop_clip();  // the cairo renderer ends clips and translations alike
          } else if constexpr (std::is_same_v<C, op::Page>) {
            if (touched(o.box)) target.draw_page(c.key, c.raster, c.bounds);
            else cache.keep_page(c.key);  // still on screen: its surface stays
          } else if (touched(o.box)) {
            if constexpr (std::is_same_v<C, op::Quad>) target.fill_quad(c.quad, c.background);
            else if constexpr (std::is_same_v<C, op::Text>) target.fill_layout(c.layout, c.origin, c.color, c.clip);
            else if constexpr (std::is_same_v<C, op::Picture>) target.draw_image(c.image, c.bounds, c.opacity);
            else if constexpr (std::is_same_v<C, op::Icon>) target.draw_svg(c.svg, c.tint, c.bounds);
            else if constexpr (std::is_same_v<C, op::Shapes>) target.draw_frame(c.frame, c.origin);
          }
        },
        o.call);
  }
  return passed;
}

namespace {

// The rows of a page that changed between two versions, as device boxes
// inside the item's box: the rows the upload found changed when the surface
// held the earlier version, else the bands redrawn since, else the whole box.
void page_damage(const PageItem& before, const PageItem& after, DeviceBox box, std::vector<DeviceBox>& out) {
  // Matches the margin draw_page gives the box of a page that is not copied.
  const double margin = after.copied ? 0 : 2;
  // The end row is exclusive. With the page's top at 100, 0.5 pixels a row and a margin of 2, rows
  // 10 to 20 cover 103 to 112.
  auto rows = [&](uint32_t first, uint32_t end) {
    double top = after.top + first * after.rows_to_device - margin;
    double bottom = after.top + end * after.rows_to_device + margin;
    DeviceBox band{box.x0, static_cast<int>(std::floor(top)), box.x1, static_cast<int>(std::ceil(bottom))};
    if (DeviceBox b = band.intersection(box); !b.is_empty()) out.push_back(b);
  };
  // Row numbers of rasters with different heights do not line up.
  if (before.height != after.height) {
    out.push_back(box);
    return;
  }
  // The changed rows run from the held version to the new one, so they are exact only if the
  // earlier frame showed that held version. An empty list then rightly adds no damage.
  if (before.version != 0 && after.held == before.version) {
    for (auto [first, end] : after.changed_rows) rows(first, end);
    return;
  }
  // The updates cannot bridge the gap if the version did not advance or if they no longer reach
  // back far enough: with an oldest version of 5, a frame that showed 3 gets the whole box.
  if (before.version >= after.version || before.version < after.oldest_version) {
    out.push_back(box);
    return;
  }
  // Updates up to the earlier version were already on screen: coming from 5, those marked 6 and 7
  // count and 5 does not.
  for (const BandUpdate& u : after.updates)
    if (u.version > before.version) rows(u.first_row, u.end_row);
}

// Joins overlapping or touching boxes until none do.
std::vector<DeviceBox> merged(std::vector<DeviceBox> boxes) {
  // Another pass follows each one that joined something, as a grown box may now touch one it had
  // already been compared with. Each join removes a box, so this ends.
  bool joined = true;
  while (joined) {
    joined = false;
    for (size_t i = 0; i < boxes.size(); ++i) {
      for (size_t j = i + 1; j < boxes.size();) {
        const DeviceBox& a = boxes[i];
        const DeviceBox& b = boxes[j];
        // The comparisons include equality, so boxes that merely share an edge are joined: 0 to 10
        // and 10 to 20 become 0 to 20.
        if (a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1) {
          boxes[i] = a.union_with(b);
          // The next box slides into position j, so j does not advance here.
          boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
          joined = true;
        } else {
          ++j;
        }
      }
    }
  }
  return boxes;
}

}  // namespace

// Compares two recorded frames and returns what to repaint. An item without a partner adds its
// box, whether it is new or gone, and a matched one adds damage only if its signature differs.
std::vector<DeviceBox> changed_boxes(const Items& before, const Items& after, DeviceBox surface) {
  // The earlier frame's items by key, each key's in drawing order.
  std::vector<std::pair<uint64_t, uint32_t>> keyed;
  keyed.reserve(before.items.size());
  for (uint32_t i = 0; i < before.items.size(); ++i) keyed.emplace_back(before.items[i].key, i);
  std::sort(keyed.begin(), keyed.end());
  std::vector<bool> matched(before.items.size(), false);
  std::vector<DeviceBox> boxes;
  // The flag is needed because index 0 is itself a valid last match.
  size_t last = 0;
  bool any = false;
  for (const Item& item : after.items) {
    // Finds the first earlier item with this key; the loop below then passes over those already
    // matched, so repeated identical items pair up in order. With three before and two now, the
    // third is left over and its box is repainted.
    auto it = std::lower_bound(keyed.begin(), keyed.end(), std::pair<uint64_t, uint32_t>{item.key, 0});
    while (it != keyed.end() && it->first == item.key && matched[it->second]) ++it;
    if (it == keyed.end() || it->first != item.key) {
      boxes.push_back(item.box);
      continue;
    }
    // If the earlier frame drew A then B and this one draws B then A, B matches index 1 and A then
    // index 0. That is a step back, and the whole surface is returned.
    uint32_t i = it->second;
    // Items both frames draw must come in the same order, or what lies on top changed.
    if (any && i < last) return {surface};
    matched[i] = true, last = i, any = true;
    const Item& old = before.items[i];
    if (old.signature == item.signature) continue;
    // Both items have page records, so the damage can be narrowed from the full box to the rows
    // that changed.
    if (old.page >= 0 && item.page >= 0) page_damage(before.pages[old.page], after.pages[item.page], item.box, boxes);
    else boxes.push_back(item.box);
  }
  // What the earlier frame drew and this one does not must be painted over.
  for (uint32_t i = 0; i < before.items.size(); ++i)
    if (!matched[i]) boxes.push_back(before.items[i].box);

  return settled(std::move(boxes), after, surface);
}

// Cuts the boxes to the surface, joins them, and widens them until every whole item is either
// untouched or entirely inside one box.
std::vector<DeviceBox> settled(std::vector<DeviceBox> boxes, const Items& after, DeviceBox surface) {
  std::vector<DeviceBox> inside;
  for (const DeviceBox& b : boxes)
    if (DeviceBox c = b.intersection(surface); !c.is_empty()) inside.push_back(c);
  inside = merged(std::move(inside));
  // Repeats because widening for one whole item, or the joining after it, can reach another one.
  for (bool grew = true; grew && !inside.empty();) {
    grew = false;
    for (const Item& item : after.items) {
      if (!item.whole) continue;
      // Cut to the surface first; an item partly outside could otherwise never be covered by boxes
      // that end at its edge.
      DeviceBox box = item.box.intersection(surface);
      bool touched = false, held = false;
      for (const DeviceBox& d : inside) {
        touched = touched || d.intersects(box);
        // The item has to fit in a single box; being covered by several together does not count.
        held = held || d.intersection(box) == box;
      }
      if (touched && !held) inside.push_back(box), grew = true;
    }
    if (grew) inside = merged(std::move(inside));
  }
  if (inside.size() > kMaxBoxes) {
    DeviceBox all;
    for (const DeviceBox& b : inside) all = all.union_with(b);
    inside = {all};
  }
  // The joined boxes do not overlap, so their areas add up without counting a pixel twice. A
  // surface of 1000 by 800 is returned whole above 480000 changed pixels; at exactly three fifths
  // the separate boxes are kept.
  int64_t area = 0;
  for (const DeviceBox& b : inside) area += b.area();
  // Most of the window changed: one box clips less.
  if (area * 5 > surface.area() * 3) return {surface};
  return inside;
}

}  // namespace damage
}  // namespace qirt::gui
