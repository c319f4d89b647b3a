/*
 * Places one content widget inside padding, with optional size caps, alignment, background and
 * clipping. The size is settled from the limits and the content, and the content is then aligned
 * in what the padding leaves. Drawing, events and cursor shape pass through to the content; with
 * clipping on, the parts outside the bounds are neither drawn nor reachable by the cursor.
 */
#include "qirt/gui/container.hpp"

#include "single_child.hpp"

namespace qirt::gui {

Container::Container(Element content) : content_(std::move(content)) {}

Sizing Container::size_hint() const {
  Sizing inner = content_->size_hint();
  return {width_.fluid_with(inner.width), height_.fluid_with(inner.height)};
}

Node Container::layout(Tree& tree, TextSystem& text, const Limits& limits) {
  Limits l = limits.width(width_).height(height_).max_width(max_width_).max_height(max_height_);
  // Without a minimum, the content keeps its own size and there is room left to align it in.
  Limits inner = l.shrink(padding_).loose();
  Node child = content_->layout(tree.children[0], text, inner);
  Size content_size = child.size.expand(padding_.horizontal(), padding_.vertical());
  Size size = l.resolve(width_, height_, content_size);
  Padding p = padding_.fit(child.size, size);
  Size space{size.width - p.horizontal(), size.height - p.vertical()};
  // align() sets the position outright, so the padding offset has to be added after it. In a width
  // of 200 with padding 10, a centred child 80 wide gets (180 - 80) / 2 = 50, then 60.
  child.align(align_x_, align_y_, space);
  child.translate({p.left, p.top});
  return node_with_child(size, std::move(child));
}

void draw_background(WidgetRenderer& renderer, const ContainerStyle& s, const Rectangle& bounds) {
  // A border or a shadow alone is enough to need the quad, even with no background.
  bool visible = s.background.kind != Background::Kind::None || s.border.width > 0 || s.shadow.color.a > 0;
  if (!visible) return;
  renderer.fill_quad(Quad{s.snap ? renderer.snap(bounds) : bounds, s.border, s.shadow}, s.background);
}

void Container::draw(const Tree& tree, WidgetRenderer& renderer, const Theme& theme, const TextStyle& style, Layout layout,
                     Cursor cursor, const Rectangle& viewport) const {
  Rectangle bounds = layout.bounds();
  TextStyle inner = style;
  if (style_) {
    ContainerStyle s = style_(theme);
    draw_background(renderer, s, bounds);
    // A style without a text colour leaves the inherited one in force for the content.
    if (s.text_color) inner.color = *s.text_color;
  }
  if (clip_) {
    auto visible = bounds.intersection(viewport);
    // Returning here, before the push, keeps the clip stack balanced.
    if (!visible) return;
    renderer.push_clip(*visible);
    content_->draw(tree.children[0], renderer, theme, inner, layout.child(0), cursor, *visible);
    renderer.pop_clip();
  } else {
    content_->draw(tree.children[0], renderer, theme, inner, layout.child(0), cursor, viewport);
  }
}

void Container::operate(Tree& tree, Layout layout, TextSystem& text, Operation& operation) {
  // The content is reached only if the operation calls the function it is handed, so the operation
  // decides whether to descend. A container without an id passes null.
  operation.container(id_ ? &*id_ : nullptr, layout.bounds(), [&](Operation& op) {
    content_->operate(tree.children[0], layout.child(0), text, op);
  });
}

EventStatus Container::update(Tree& tree, const Event& event, Layout layout, Cursor cursor, TextSystem& text,
                         Clipboard& clipboard, Shell& shell, const Rectangle& viewport) {
  // A clipped container hides its content from a cursor outside it.
  Cursor c = clip_ && !cursor.is_over(layout.bounds()) ? Cursor::unavailable() : cursor;
  // The event is still offered when the cursor is hidden, so the content sees key presses and
  // releases outside the bounds.
  return offer(content_, tree.children[0], event, layout.child(0), c, text, clipboard, shell, viewport);
}

Interaction Container::mouse_interaction(const Tree& tree, Layout layout, Cursor cursor, const Rectangle& viewport) const {
  // Matches update(): clipped content must not set the cursor shape from outside.
  if (clip_ && !cursor.is_over(layout.bounds())) return Interaction::None;
  return content_->mouse_interaction(tree.children[0], layout.child(0), cursor, viewport);
}

}  // namespace qirt::gui
