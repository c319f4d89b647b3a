/*
 * Provides a separator line and a container whose content depends on its size. Rule fills one axis
 * and is fixed on the other. Responsive settles its own size first and then builds content for it,
 * so its content exists only after layout.
 */
#include "qirt/gui/space.hpp"

#include "single_child.hpp"

namespace qirt::gui {

Sizing Rule::size() const {
  if (axis_ == Axis::Horizontal) return {Length::fill(), Length::fixed(thickness_)};
  return {Length::fixed(thickness_), Length::fill()};
}

Node Rule::layout(Tree&, TextSystem&, const Limits& limits) {
  Sizing s = size();
  return Node(limits.width(s.width).height(s.height).resolve(s.width, s.height, {}));
}

void Rule::draw(const Tree&, WidgetRenderer& renderer, const Theme& theme, const TextStyle&, Layout layout, Cursor,
                const Rectangle&) const {
  Color c = color_.value_or(theme.extended.background.strong.color);
  // Snapped by the renderer before filling, as the line may be thin.
  renderer.fill_quad(Quad{renderer.snap(layout.bounds()), {}, {}}, c);
}

Node Responsive::layout(Tree& tree, TextSystem& text, const Limits& limits) {
  Limits l = limits.width(width_).height(height_);
  // The maximum stands in for a content size, since the content isn't built yet.
  Size size = l.resolve(width_, height_, l.max());
  content_ = builder_(size);
  // The child tree must match the new content before that content is laid out with it.
  if (tree.children.empty()) tree.children.push_back(Tree::of(content_.widget()));
  else tree.children[0].diff(content_.widget());
  Node child = content_->layout(tree.children[0], text, Limits(Size{}, size));
  return node_with_child(size, std::move(child));
}

void Responsive::draw(const Tree& tree, WidgetRenderer& renderer, const Theme& theme, const TextStyle& style, Layout layout,
                      Cursor cursor, const Rectangle& viewport) const {
  if (!tree.children.empty() && layout.child_count() > 0)
    content_->draw(tree.children[0], renderer, theme, style, layout.child(0), cursor, viewport);
}

}  // namespace qirt::gui
