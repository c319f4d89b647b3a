/*
 * Shows a part of larger content and moves it by wheel, by dragging a scrollbar or by program.
 * layout() copies sizes, direction and anchor into the State kept in the tree, and draw, update
 * and mouse_interaction work from that State, so layout has to run first. Offsets are stored from
 * the anchored edge but handled as distances from the left and top; translation() and set_x()
 * convert between the two. scrollbars() recomputes the bars from State for both painting and hit
 * tests, so the two agree. Changes reach the owner through notify(), which drops repeats.
 */
#include "qirt/gui/scrollable.hpp"

#include "single_child.hpp"

#include <cmath>

namespace qirt::gui {

namespace {
constexpr float kLinePixels = 60;  // one wheel step
// Least scroller length in pixels, so it stays easy to grab over long content; a shorter rail
// still caps it.
constexpr float kMinScroller = 16;

enum class BarAxis : uint8_t { X, Y };
float along(Point p, BarAxis a) { return a == BarAxis::X ? p.x : p.y; }
float along(Vector v, BarAxis a) { return a == BarAxis::X ? v.x : v.y; }
float start(const Rectangle& r, BarAxis a) { return a == BarAxis::X ? r.x : r.y; }
float extent(const Rectangle& r, BarAxis a) { return a == BarAxis::X ? r.width : r.height; }

bool scrolls_vertically(ScrollDirection d) { return d != ScrollDirection::Horizontal; }
bool scrolls_horizontally(ScrollDirection d) { return d != ScrollDirection::Vertical; }

// Where a scroller of `length` on a rail from `start` over `extent` sits for a
// fraction of the way along it.
float scroller_at(float start, float extent, float length, float fraction) {
  // Only the part of the rail the scroller doesn't cover is travel: on a rail from 0 over 200 with
  // length 50, fraction 0.5 gives 75, not 100.
  return start + fraction * (extent - length);
}

// The fraction of the way a pointer at `pointer` holding the scroller at `held`
// asks for; none when the rail leaves no travel or the pointer is no number.
std::optional<float> fraction_at(float pointer, float held, float start, float extent, float length) {
  float travel = extent - length;
  // Inverse of scroller_at, with the grip taken off first: pointer 110, held 10, start 0 and
  // travel 200 give 0.5.
  float ratio = travel > 0 ? (pointer - start - held) / travel : 0;
  // Tested before the clamp, which would let NaN through because its comparisons are all false.
  if (std::isnan(ratio)) return std::nullopt;
  return std::clamp(ratio, 0.f, 1.f);
}
void set_along(ScrollableBase::State& st, BarAxis a, float value) {
  if (a == BarAxis::X) st.set_x(value);
  else st.set_y(value);
}
}  // namespace

Vector ScrollableBase::State::max_offset() const {
  // How far each axis can move. It is 0 where the direction forbids scrolling or the content fits,
  // and other methods read 0 as "this axis does not scroll".
  return {scrolls_horizontally(direction) ? std::max(0.f, content.width - size.width) : 0.f,
          scrolls_vertically(direction) ? std::max(0.f, content.height - size.height) : 0.f};
}

Vector ScrollableBase::State::translation() const {
  // Distance of the visible part from the content's left and top. The clamp covers an offset
  // stored before the content shrank or the view grew. With Right anchoring, offset 0 and max 300
  // give 300, so the view stays at the right edge as content widens.
  Vector max = max_offset();
  float x = std::clamp(offset.x, 0.f, max.x), y = std::clamp(offset.y, 0.f, max.y);
  return {anchor == HorizontalAnchor::Right ? max.x - x : x, y};
}

// Takes a distance from the left whatever the anchor, and stores it from the anchored edge: with
// max 300 and Right, 100 is stored as 200. NaN leaves the offset alone; an infinite value ends at
// a limit.
void ScrollableBase::State::set_x(float value) {
  if (std::isnan(value)) return;
  Vector max = max_offset();
  float x = std::clamp(value, 0.f, max.x);
  offset.x = anchor == HorizontalAnchor::Right ? max.x - x : x;
}

void ScrollableBase::State::set_y(float value) {
  if (!std::isnan(value)) offset.y = std::clamp(value, 0.f, max_offset().y);
}

void ScrollableBase::State::snap_to(RelativeOffset o) {
  Vector max = max_offset();
  // The fraction is clamped before the multiplication, since infinity times a max of 0 would be
  // NaN. An absent axis keeps its place, and 0 means the left edge even when anchored right.
  if (o.x && !std::isnan(*o.x)) set_x(std::clamp(*o.x, 0.f, 1.f) * max.x);
  if (o.y && !std::isnan(*o.y)) set_y(std::clamp(*o.y, 0.f, 1.f) * max.y);
}

void ScrollableBase::State::scroll_to(AbsoluteOffset o) {
  if (o.x) set_x(*o.x);
  if (o.y) set_y(*o.y);
}

void ScrollableBase::State::scroll_by(AbsoluteOffset d, const Rectangle&, const Rectangle&) {
  // Starts from the translation rather than the raw offset, so a positive x moves towards the
  // right edge under either anchor. The two rectangles play no part.
  Vector at = translation();
  if (d.x) set_x(at.x + *d.x);
  if (d.y) set_y(at.y + *d.y);
}

Viewport ScrollableBase::State::viewport() const {
  Viewport v;
  Vector at = translation(), max = max_offset();
  v.absolute = at;
  // An axis without range reports 0 instead of dividing by zero.
  v.relative = {max.x > 0 ? at.x / max.x : 0, max.y > 0 ? at.y / max.y : 0};
  v.bounds = Rectangle::from(origin, size);
  // Placed at the unscrolled origin; the scroll itself is told only by absolute and relative. The
  // origin is as fresh as the last operate() or update().
  v.content_bounds = Rectangle::from(origin, content);
  return v;
}

Node ScrollableBase::layout(Tree& tree, TextSystem& text, const Limits& limits) {
  Limits l = limits.width(width_).height(height_);
  // The content gets endless room along each scrolling axis, so it takes its natural length and
  // can outgrow the view.
  Size room{scrolls_horizontally(direction_) ? kInfinity : l.max().width,
            scrolls_vertically(direction_) ? kInfinity : l.max().height};
  // An embedded bar takes its room from the content's width: 300 with margin 0, bar 10 and gap 5
  // leaves 285. The content's height isn't known yet, so the room is kept free whether or not the
  // bar will show.
  if (embedded_gap_ && scrolls_vertically(direction_) && std::isfinite(room.width))
    room.width = std::max(0.f, room.width - bar_.margin - bar_.width - *embedded_gap_);
  Node child = content_->layout(tree.children[0], text, Limits(Size{}, room));
  Size size = l.resolve(width_, height_, child.size);
  State& st = tree.state_as<State>();
  // State outlives this pass and keeps its offset; only the measurements are replaced. child.size
  // must be read before child is moved into the node below.
  st.size = size;
  st.content = child.size;
  st.direction = direction_;
  st.anchor = anchor_;
  return node_with_child(size, std::move(child));
}

ScrollableBase::Bars ScrollableBase::scrollbars(const State& st, const Rectangle& b) const {
  Bars bars;
  Vector max = st.max_offset(), at = st.translation();
  // A bar exists only where max is positive. That also makes the content longer than the view, so
  // the divisions by max and by the content's size below can't meet zero.
  bool vertical = max.y > 0 && b.height > 0, horizontal = max.x > 0 && b.width > 0;
  // Where both show, each rail stops short of the other's band, leaving the corner as the gap.
  float v_band = vertical ? bar_.margin + bar_.width : 0;
  float h_band = horizontal ? horizontal_bar_.margin + horizontal_bar_.width : 0;
  if (vertical) {
    Rectangle rail{b.right() - bar_.margin - bar_.width, b.y, bar_.width, std::max(0.f, b.height - h_band)};
    // The scroller takes the share of the rail that the view takes of the content: view and rail
    // 200 with content 800 give 50. Content 8000 would give 5, raised to 16, and a rail shorter
    // than 16 is filled whole.
    float h = std::min(rail.height, std::max(kMinScroller, rail.height * b.height / st.content.height));
    // The scroller is never thicker than its rail, and is centred across it.
    float w = std::min(bar_.scroller_width, bar_.width);
    // Halfway, at 300 of max 600, a scroller of 50 on a rail of 200 starts 75 below the rail's
    // top.
    Rectangle scroller{rail.x + (rail.width - w) / 2, scroller_at(rail.y, rail.height, h, at.y / max.y), w, h};
    bars.vertical = Bar{rail, scroller};
  }
  if (horizontal) {
    const ScrollbarSettings& s = horizontal_bar_;
    Rectangle rail{b.x, b.bottom() - s.margin - s.width, std::max(0.f, b.width - v_band), s.width};
    float w = std::min(rail.width, std::max(kMinScroller, rail.width * b.width / st.content.width));
    float h = std::min(s.scroller_width, s.width);
    Rectangle scroller{scroller_at(rail.x, rail.width, w, at.x / max.x), rail.y + (rail.height - h) / 2, w, h};
    bars.horizontal = Bar{rail, scroller};
  }
  return bars;
}

void ScrollableBase::draw(const Tree& tree, WidgetRenderer& renderer, const Theme& theme, const TextStyle& style,
                          Layout layout, Cursor cursor, const Rectangle& viewport) const {
  const State& st = tree.state_as<State>();
  Rectangle b = layout.bounds();
  auto visible = b.intersection(viewport);
  if (!visible) return;
  Bars bars = scrollbars(st, b);
  bool over_bar = cursor.point && bars.contains(*cursor.point);
  bool held = st.grab || st.grab_x;
  ScrollableStatus status;
  // A held bar counts as dragged even when the pointer has left the bounds, so this test precedes
  // the hover test.
  if (held) status.kind = ScrollableStatus::Kind::Dragged;
  else if (cursor.is_over(b)) status = {ScrollableStatus::Kind::Hovered, over_bar};
  ScrollableStyle s = style_(theme, status);
  if (s.container.background.kind != Background::Kind::None || s.container.border.width > 0)
    renderer.fill_quad(Quad{b, s.container.border, s.container.shadow}, s.container.background);

  Vector at = st.translation();
  // The content works in unscrolled coordinates, so the cursor is shifted by the scroll. Over a
  // bar or during a bar drag it is withheld, and nothing beneath lights up.
  Cursor inner = cursor.is_over(b) && !over_bar && !held ? cursor.translated(at) : Cursor::unavailable();
  // The clip is in outer coordinates and so is pushed before the translation; the pops run in
  // reverse order. The viewport handed down is shifted to match the content's coordinates.
  renderer.push_clip(*visible);
  renderer.push_translation(-at);
  content_->draw(tree.children[0], renderer, theme, style, layout.child(0), inner, visible->translate(at));
  renderer.pop_translation();
  renderer.pop_clip();

  // Bars are painted after the content and outside its clip and translation, so they lie on top
  // and stay put. The scroller is painted even where the rail itself has nothing to show.
  auto draw_bar = [&](const std::optional<Bar>& bar, const Rail& rail) {
    if (!bar) return;
    if (rail.background.kind != Background::Kind::None || rail.border.width > 0)
      renderer.fill_quad(Quad{bar->rail, rail.border, {}}, rail.background);
    renderer.fill_quad(Quad{bar->scroller, rail.scroller.border, {}}, rail.scroller.color);
  };
  draw_bar(bars.vertical, s.vertical_rail);
  draw_bar(bars.horizontal, s.horizontal_rail);
  if (bars.vertical && bars.horizontal && s.gap.kind != Background::Kind::None) {
    Rectangle corner{bars.vertical->rail.x, bars.horizontal->rail.y, b.right() - bars.vertical->rail.x,
                     b.bottom() - bars.horizontal->rail.y};
    renderer.fill_quad(Quad{corner, {}, {}}, s.gap);
  }
}

void ScrollableBase::operate(Tree& tree, Layout layout, TextSystem& text, Operation& operation) {
  State& st = tree.state_as<State>();
  // Set before the operation receives the state, so a viewport taken from it has the current
  // position.
  st.origin = layout.position();
  Rectangle b = layout.bounds();
  operation.scrollable(st, id_ ? &*id_ : nullptr, b, Rectangle::from(b.position(), st.content), st.translation());
  operation.container(id_ ? &*id_ : nullptr, b, [&](Operation& op) {
    content_->operate(tree.children[0], layout.child(0), text, op);
  });
}

void ScrollableBase::notify(State& st, Shell& shell) {
  // Offset zero is the anchored edge, so a right-anchored view resting at the right counts as
  // unmoved.
  Viewport v = st.viewport();
  // Resting where it started (at the anchored edges) is no scroll to report,
  // unless the owner asked to learn the first viewport however it rests.
  if (st.last_notified ? *st.last_notified == v : st.offset == Vector{} && !report_at_rest_) return;
  // Stored before the owner is told. Because equal viewports return early, callers can call this
  // after any event without checking for a change.
  st.last_notified = v;
  scrolled(shell, v);
}

bool ScrollableBase::wheel(State& st, const WheelScrolled& w, Shell& shell) {
  Vector max = st.max_offset();
  // With nothing to scroll the event is left uncaptured. Once an axis has range the answer is true
  // even at its end, so update() captures a wheel turn that moves nothing.
  if (max.x <= 0 && max.y <= 0) return false;
  float x = w.x, y = w.y;
  // Shift turns a plain wheel sideways, as desktops do.
  if (w.modifiers.shift && x == 0) std::swap(x, y);
  float step = w.unit == WheelScrolled::Unit::Lines ? kLinePixels : 1;
  Vector before = st.translation();
  // A delta is away from the user or to the left: the visible part moves back.
  if (std::isfinite(x * step)) st.set_x(before.x - x * step);
  if (std::isfinite(y * step)) st.set_y(before.y - y * step);
  if (st.translation() != before) shell.request_redraw();
  notify(st, shell);
  return true;
}

bool ScrollableBase::press_on_bars(State& st, const Bars& bars, Point c, Shell& shell) {
  Vector max = st.max_offset();
  auto press = [&](const Bar& bar, BarAxis axis, std::optional<float>& grab) {
    const float p = along(c, axis), from = start(bar.scroller, axis), length = extent(bar.scroller, axis);
    // On the scroller itself nothing moves; only the distance from its start is kept, so the first
    // drag step doesn't make it jump.
    if (p >= from && p < from + length) {
      grab = p - from;
      return;
    }
    // A click on the rail brings the scroller's middle to the cursor and holds it there.
    if (auto f = fraction_at(p, length / 2, start(bar.rail, axis), extent(bar.rail, axis), length))
      set_along(st, axis, *f * along(max, axis));
    grab = length / 2;
  };
  if (bars.vertical && bars.vertical->rail.contains(c)) press(*bars.vertical, BarAxis::Y, st.grab);
  else if (bars.horizontal && bars.horizontal->rail.contains(c)) press(*bars.horizontal, BarAxis::X, st.grab_x);
  else return false;
  shell.request_redraw();
  notify(st, shell);
  return true;
}

// Derives the offset from the pointer's absolute position and the grip, not from steps, so no
// error builds up and a pointer coming back from beyond the rail meets the scroller where it held
// it. Returns false if the held bar no longer shows, and the move then goes on to the content.
bool ScrollableBase::drag(State& st, const Bars& bars, Point c, Shell& shell) {
  Vector max = st.max_offset();
  auto follow = [&](const Bar& bar, BarAxis axis, float held) {
    if (auto f = fraction_at(along(c, axis), held, start(bar.rail, axis), extent(bar.rail, axis),
                             extent(bar.scroller, axis)))
      set_along(st, axis, *f * along(max, axis));
  };
  if (st.grab && bars.vertical) follow(*bars.vertical, BarAxis::Y, *st.grab);
  else if (st.grab_x && bars.horizontal) follow(*bars.horizontal, BarAxis::X, *st.grab_x);
  else return false;
  shell.request_redraw();
  notify(st, shell);
  return true;
}

EventStatus ScrollableBase::update(Tree& tree, const Event& event, Layout layout, Cursor cursor, TextSystem& text,
                                   Clipboard& clipboard, Shell& shell, const Rectangle& viewport) {
  State& st = tree.state_as<State>();
  Rectangle b = layout.bounds();
  st.origin = b.position();
  Vector max = st.max_offset();
  // Makes the clamp lasting: an offset of 500 under a new max of 300 becomes 300 and stays there
  // if the content grows again.
  st.offset = {std::clamp(st.offset.x, 0.f, max.x), std::clamp(st.offset.y, 0.f, max.y)};
  Bars bars = scrollbars(st, b);

  // A held bar takes moves and the left release ahead of the content, wherever the pointer is.
  // Other events go on as usual.
  if (st.grab || st.grab_x) {
    if (const auto* m = std::get_if<CursorMoved>(&event); m && drag(st, bars, m->position, shell))
      return EventStatus::Captured;
    if (const auto* r = std::get_if<ButtonReleased>(&event); r && r->button == MouseButton::Left) {
      st.grab.reset();
      st.grab_x.reset();
      shell.request_redraw();
      return EventStatus::Captured;
    }
  }

  bool over = cursor.is_over(b);
  bool over_bar = cursor.point && bars.contains(*cursor.point);
  // Any button counts here, while bars answer only to the left one.
  if (const auto* p = std::get_if<ButtonPressed>(&event); p && over && !over_bar) st.content_held = true;
  // A drag that began in the content keeps the pointer beyond the bounds, as a window's grab does.
  bool follows = st.content_held && cursor.point &&
                 (std::holds_alternative<CursorMoved>(event) || std::holds_alternative<ButtonReleased>(event));
  Vector at = st.translation();
  Cursor inner = (over && !over_bar) || follows ? cursor.translated(at) : Cursor::unavailable();
  // Cleared after follows is worked out, so the release that ends a drag still reaches the content
  // with a real position.
  if (std::holds_alternative<ButtonReleased>(event)) st.content_held = false;
  // Content out of view still gets the event, with an empty viewport.
  auto visible = b.intersection(viewport).value_or(Rectangle{b.x, b.y, 0, 0});
  // The content is asked first, so a scrollable nested in it can use the wheel before this one
  // does.
  EventStatus s = offer(content_, tree.children[0], event, layout.child(0), inner, text, clipboard, shell,
                        visible.translate(at));
  if (s == EventStatus::Captured) {
    notify(st, shell);
    return s;
  }

  if (const auto* w = std::get_if<WheelScrolled>(&event); w && over && wheel(st, *w, shell))
    return EventStatus::Captured;
  if (const auto* p = std::get_if<ButtonPressed>(&event);
      p && p->button == MouseButton::Left && over_bar && press_on_bars(st, bars, *cursor.point, shell))
    return EventStatus::Captured;
  // Even an event nobody wanted can report a viewport that layout or the clamp above changed.
  notify(st, shell);
  return EventStatus::Ignored;
}

Interaction ScrollableBase::mouse_interaction(const Tree& tree, Layout layout, Cursor cursor,
                                              const Rectangle& viewport) const {
  const State& st = tree.state_as<State>();
  Rectangle b = layout.bounds();
  if (st.grab || st.grab_x) return Interaction::Grabbing;
  // Idle rather than None: a Stack reads None as nothing there and would let layers below react
  // through the bar.
  if (cursor.point && scrollbars(st, b).contains(*cursor.point)) return Interaction::Idle;
  if (!cursor.is_over(b)) return Interaction::None;
  auto visible = b.intersection(viewport).value_or(Rectangle{b.x, b.y, 0, 0});
  Vector at = st.translation();
  return content_->mouse_interaction(tree.children[0], layout.child(0), cursor.translated(at), visible.translate(at));
}

std::unique_ptr<Overlay> ScrollableBase::overlay(Tree& tree, Layout layout, TextSystem& text, Vector translation) {
  if (!tree.children[0].may_overlay) return nullptr;
  const State& st = tree.state_as<State>();
  // Takes the scroll off the translation, as draw() does, so an overlay lines up with the content
  // as shown.
  return content_->overlay(tree.children[0], layout.child(0), text, translation - st.translation());
}

}  // namespace qirt::gui
