#include "qirt/gui/scrollable.hpp"

#include <cmath>

namespace qirt::gui {

namespace {
constexpr float kLinePixels = 60;  // one wheel step
constexpr float kMinScroller = 16;
}

Viewport ScrollableBase::State::viewport() const {
  Viewport v;
  float off = clamped();
  v.absolute = {0, off};
  v.relative = {0, max_offset() > 0 ? off / max_offset() : 0};
  v.bounds = Rectangle::from(origin, size);
  v.content_bounds = Rectangle::from(origin, content);
  return v;
}

Node ScrollableBase::layout(Tree& tree, TextSystem& text, const Limits& limits) {
  Limits l = limits.width(width_).height(height_);
  Node child = content_->layout(tree.children[0], text, Limits(Size{}, Size{l.max().width, kInfinity}));
  Size size = l.resolve(width_, height_, child.size);
  State& st = tree.state_as<State>();
  st.size = size;
  st.content = child.size;
  return Node(size, {std::move(child)});
}

std::optional<std::pair<Rectangle, Rectangle>> ScrollableBase::scrollbar(const State& st, const Rectangle& b) const {
  if (st.max_offset() <= 0 || b.height <= 0) return std::nullopt;
  Rectangle rail{b.right() - bar_.margin - bar_.width, b.y, bar_.width, b.height};
  float h = std::min(b.height, std::max(kMinScroller, b.height * b.height / st.content.height));
  float y = b.y + (st.clamped() / st.max_offset()) * (b.height - h);
  float w = std::min(bar_.scroller_width, bar_.width);
  Rectangle scroller{rail.x + (rail.width - w) / 2, y, w, h};
  return std::make_pair(rail, scroller);
}

void ScrollableBase::draw(const Tree& tree, WidgetRenderer& renderer, const Theme& theme, const TextStyle& style,
                          Layout layout, Cursor cursor, const Rectangle& viewport) const {
  const State& st = tree.state_as<State>();
  Rectangle b = layout.bounds();
  auto visible = b.intersection(viewport);
  if (!visible) return;
  auto bar = scrollbar(st, b);
  bool over_bar = bar && cursor.is_over(bar->first);
  ScrollableStatus status;
  if (st.grab) status.kind = ScrollableStatus::Kind::Dragged;
  else if (cursor.is_over(b)) status = {ScrollableStatus::Kind::Hovered, over_bar};
  ScrollableStyle s = style_(theme, status);
  if (s.container.background.kind != Background::Kind::None || s.container.border.width > 0)
    renderer.fill_quad(Quad{b, s.container.border, s.container.shadow}, s.container.background);

  float off = st.clamped();
  Cursor inner = cursor.is_over(b) && !over_bar && !st.grab ? cursor.translated({0, off}) : Cursor::unavailable();
  renderer.push_clip(*visible);
  renderer.push_translation({0, -off});
  content_->draw(tree.children[0], renderer, theme, style, layout.child(0), inner, visible->translate({0, off}));
  renderer.pop_translation();
  renderer.pop_clip();

  if (bar) {
    const Rail& rail = s.vertical_rail;
    if (rail.background.kind != Background::Kind::None || rail.border.width > 0)
      renderer.fill_quad(Quad{bar->first, rail.border, {}}, rail.background);
    renderer.fill_quad(Quad{bar->second, rail.scroller.border, {}}, rail.scroller.color);
  }
}

void ScrollableBase::operate(Tree& tree, Layout layout, TextSystem& text, Operation& operation) {
  State& st = tree.state_as<State>();
  st.origin = layout.position();
  Rectangle b = layout.bounds();
  operation.scrollable(st, id_ ? &*id_ : nullptr, b, Rectangle::from(b.position(), st.content), {0, st.clamped()});
  operation.container(id_ ? &*id_ : nullptr, b, [&](Operation& op) {
    content_->operate(tree.children[0], layout.child(0), text, op);
  });
}

void ScrollableBase::notify(State& st, Shell& shell) {
  Viewport v = st.viewport();
  if (st.last_notified ? *st.last_notified == v : v.absolute.y == 0) return;
  st.last_notified = v;
  scrolled(shell, v);
}

EventStatus ScrollableBase::update(Tree& tree, const Event& event, Layout layout, Cursor cursor, TextSystem& text,
                              Clipboard& clipboard, Shell& shell, const Rectangle& viewport) {
  State& st = tree.state_as<State>();
  Rectangle b = layout.bounds();
  st.origin = b.position();
  st.offset = st.clamped();
  auto bar = scrollbar(st, b);

  if (st.grab) {
    if (const auto* m = std::get_if<CursorMoved>(&event); m && bar) {
      float travel = b.height - bar->second.height;
      float ratio = travel > 0 ? (m->position.y - b.y - *st.grab) / travel : 0;
      if (!std::isnan(ratio)) st.offset = std::clamp(ratio, 0.f, 1.f) * st.max_offset();
      shell.request_redraw();
      notify(st, shell);
      return EventStatus::Captured;
    }
    if (const auto* r = std::get_if<ButtonReleased>(&event); r && r->button == MouseButton::Left) {
      st.grab.reset();
      shell.request_redraw();
      return EventStatus::Captured;
    }
  }

  bool over = cursor.is_over(b);
  bool over_bar = bar && cursor.is_over(bar->first);
  if (const auto* p = std::get_if<ButtonPressed>(&event); p && over && !over_bar) st.content_held = true;
  // A drag that began in the content keeps the pointer beyond the bounds, as a window's grab does.
  bool follows = st.content_held && cursor.point &&
                 (std::holds_alternative<CursorMoved>(event) || std::holds_alternative<ButtonReleased>(event));
  Cursor inner = (over && !over_bar) || follows ? cursor.translated({0, st.offset}) : Cursor::unavailable();
  if (std::holds_alternative<ButtonReleased>(event)) st.content_held = false;
  auto visible = b.intersection(viewport).value_or(Rectangle{b.x, b.y, 0, 0});
  EventStatus s = content_->update(tree.children[0], event, layout.child(0), inner, text, clipboard, shell,
                              visible.translate({0, st.offset}));
  if (s == EventStatus::Captured) {
    notify(st, shell);
    return s;
  }

  if (const auto* w = std::get_if<WheelScrolled>(&event); w && over && st.max_offset() > 0) {
    float delta = w->unit == WheelScrolled::Unit::Lines ? w->y * kLinePixels : w->y;
    float before = st.offset;
    if (std::isfinite(delta)) st.offset = std::clamp(st.offset - delta, 0.f, st.max_offset());
    if (st.offset != before) shell.request_redraw();
    notify(st, shell);
    return EventStatus::Captured;
  }
  if (const auto* p = std::get_if<ButtonPressed>(&event); p && p->button == MouseButton::Left && over_bar) {
    Point c = *cursor.point;
    if (bar->second.contains(Point{bar->second.x, c.y})) {
      st.grab = c.y - bar->second.y;
    } else {
      // A click on the rail brings the scroller's middle to the cursor and holds it there.
      float h = bar->second.height, travel = b.height - h;
      float ratio = travel > 0 ? (c.y - b.y - h / 2) / travel : 0;
      st.offset = std::clamp(ratio, 0.f, 1.f) * st.max_offset();
      st.grab = h / 2;
    }
    shell.request_redraw();
    notify(st, shell);
    return EventStatus::Captured;
  }
  notify(st, shell);
  return EventStatus::Ignored;
}

Interaction ScrollableBase::mouse_interaction(const Tree& tree, Layout layout, Cursor cursor,
                                              const Rectangle& viewport) const {
  const State& st = tree.state_as<State>();
  Rectangle b = layout.bounds();
  if (st.grab) return Interaction::Grabbing;
  auto bar = scrollbar(st, b);
  if (bar && cursor.is_over(bar->first)) return Interaction::Idle;
  if (!cursor.is_over(b)) return Interaction::None;
  auto visible = b.intersection(viewport).value_or(Rectangle{b.x, b.y, 0, 0});
  return content_->mouse_interaction(tree.children[0], layout.child(0), cursor.translated({0, st.clamped()}),
                                     visible.translate({0, st.clamped()}));
}

std::unique_ptr<Overlay> ScrollableBase::overlay(Tree& tree, Layout layout, TextSystem& text, Vector translation) {
  const State& st = tree.state_as<State>();
  return content_->overlay(tree.children[0], layout.child(0), text, translation + Vector{0, -st.clamped()});
}

}  // namespace qirt::gui
