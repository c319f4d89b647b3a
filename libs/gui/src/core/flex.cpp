/*
 * Lays out children in a row or a column and draws them, clipped if asked. Layout runs in passes:
 * children that do not fill the main axis take their size first, filling ones share what remains,
 * and children that fill the cross axis of a shrinking flex are laid out again once the others
 * have set its size. A last loop positions them all. The code speaks of main and cross sizes so
 * one path serves both axes.
 */
#include "qirt/gui/flex.hpp"

#include <array>
#include <cmath>
#include <span>
#include <vector>

namespace qirt::gui {

namespace {

// Main runs along the axis and cross at right angles to it; make() turns such a pair back into
// width and height.
float main_of(Axis a, Size s) { return a == Axis::Horizontal ? s.width : s.height; }
float cross_of(Axis a, Size s) { return a == Axis::Horizontal ? s.height : s.width; }
Size make(Axis a, float main, float cross) { return a == Axis::Horizontal ? Size{main, cross} : Size{cross, main}; }
Length main_len(Axis a, Sizing s) { return a == Axis::Horizontal ? s.width : s.height; }
Length cross_len(Axis a, Sizing s) { return a == Axis::Horizontal ? s.height : s.width; }

}  // namespace

Sizing Flex::size_hint() const {
  Sizing s{width_, height_};
  for (const Element& c : children_) {
    Sizing h = c->size_hint();
    // The first filling child decides, since a length that already fills is not changed by later
    // ones.
    s.width = s.width.fluid_with(h.width);
    s.height = s.height.fluid_with(h.height);
  }
  // Only an explicit length decides; Fill propagates from a child when ours is Shrink.
  if (width_.kind != Length::Kind::Shrink) s.width = width_;
  if (height_.kind != Length::Kind::Shrink) s.height = height_;
  return s;
}

// Needs one tree per child, in the same order: trees[i] holds the state of children[i].
Node flex_layout(Axis axis, TextSystem& text, const Limits& limits, Length width, Length height, Padding padding,
                 float spacing, Alignment align, std::span<Element> children, std::span<Tree> trees) {
  Limits outer = limits.width(width).height(height);
  Limits l = outer.shrink(padding);
  size_t n = children.size();
  float total_spacing = n > 1 ? spacing * static_cast<float>(n - 1) : 0;
  float max_main = main_of(axis, l.max());
  float max_cross = cross_of(axis, l.max());
  // A filling or fixed cross length knows its cross size; only a shrinking one learns it from the children.
  bool cross_fills = (axis == Axis::Horizontal ? height : width).kind != Length::Kind::Shrink;
  // An unbounded cross size cannot be filled, so it starts at 0 and grows with the children.
  float cross = cross_fills && std::isfinite(max_cross) ? max_cross : 0;
  float used = 0;
  uint32_t portions = 0;
  NodeList list = NodeList::sized(n);
  std::span<Node> nodes = list.places();
  // A child's hint walks its subtree: asked once a pass. A row's few are kept
  // on the stack; a long column's in an allocation of their own.
  struct Asked {
    Sizing hint;
    bool fills_cross = false;
  };
  std::array<Asked, 16> few;
  std::vector<Asked> many;
  // Stays empty for up to 16 children, which use the stack array instead.
  if (n > few.size()) many.resize(n);
  const std::span<Asked> asked = n > few.size() ? std::span<Asked>(many) : std::span<Asked>(few.data(), n);

  for (size_t i = 0; i < n; ++i) {
    const Sizing hint = asked[i].hint = children[i]->size_hint();
    uint16_t factor = main_len(axis, hint).fill_factor();
    asked[i].fills_cross = cross_len(axis, hint).is_fill();
    // Along an unbounded main axis there is nothing to share, so filling children are laid out
    // here at the size they ask for.
    if (main_len(axis, hint).is_fill() && std::isfinite(max_main)) {  // a portion of 0 shares nothing
      portions += factor;
      continue;
    }
    // Earlier children take room first: with 300 in all, 20 of spacing and 100 used, the next may
    // have up to 180.
    float room = std::max(0.f, max_main - total_spacing - used);
    Limits cl(Size{}, make(axis, room, max_cross));
    nodes[i] = children[i]->layout(trees[i], text, cl);
    used += main_of(axis, nodes[i].size);
    // A cross-filling child would stretch a shrinking flex to its limit, so it is left out until
    // the others have decided.
    if (!asked[i].fills_cross || cross_fills) cross = std::max(cross, cross_of(axis, nodes[i].size));
  }

  if (std::isfinite(max_main)) {
    float remaining = std::max(0.f, max_main - total_spacing - used);
    // With 300 in all, 20 of spacing and 80 used, 200 remain; portions 1 and 3 make a unit of 50
    // and shares of 50 and 150.
    float unit = portions > 0 ? remaining / static_cast<float>(portions) : 0;
    for (size_t i = 0; i < n; ++i) {
      const Sizing& hint = asked[i].hint;
      if (!main_len(axis, hint).is_fill()) continue;
      uint16_t factor = main_len(axis, hint).fill_factor();
      float share = unit * factor;
      // The share is an upper bound with no minimum, so a child may come out smaller than its
      // share.
      Limits cl(make(axis, 0, 0), make(axis, share, max_cross));
      nodes[i] = children[i]->layout(trees[i], text, cl);
      used += main_of(axis, nodes[i].size);
      if (!asked[i].fills_cross || cross_fills) cross = std::max(cross, cross_of(axis, nodes[i].size));
    }
  }

  // Children that fill the cross axis of a shrinking flex take the cross size the others decided.
  if (!cross_fills) {
    float decided = cross;
    for (size_t i = 0; i < n; ++i) {
      if (!asked[i].fills_cross) continue;
      // When the others decided nothing, as when every child fills the cross axis, the first
      // layout stands and its cross size counts below.
      if (decided > 0) {
        float main = main_of(axis, nodes[i].size);
        // Equal minimum and maximum on the main axis hold the size from the earlier pass, so
        // `used` stays right.
        Limits cl(make(axis, main, 0), make(axis, main, decided));
        nodes[i] = children[i]->layout(trees[i], text, cl);
      }
      cross = std::max(cross, cross_of(axis, nodes[i].size));
    }
  }

  Size intrinsic = make(axis, used + total_spacing + main_of(axis, Size{padding.horizontal(), padding.vertical()}),
                        cross + cross_of(axis, Size{padding.horizontal(), padding.vertical()}));
  Size size = outer.resolve(width, height, intrinsic);
  // Alignment works in the final size, which limits may have made larger or smaller than the
  // children need.
  float cross_space = cross_of(axis, size) - cross_of(axis, Size{padding.horizontal(), padding.vertical()});
  float pos = axis == Axis::Horizontal ? padding.left : padding.top;
  for (size_t i = 0; i < n; ++i) {
    float off = aligned_offset(align, cross_space, cross_of(axis, nodes[i].size));
    if (axis == Axis::Horizontal) nodes[i].move_to({pos, padding.top + off});
    else nodes[i].move_to({padding.left + off, pos});
    // The spacing added after the last child is not used; the size above counted only the gaps
    // between children.
    pos += main_of(axis, nodes[i].size) + spacing;
  }
  return Node(size, std::move(list));
}

Node Flex::layout(Tree& tree, TextSystem& text, const Limits& limits) {
  return flex_layout(axis_, text, limits, width_, height_, padding_, spacing_, align_, children_, tree.children);
}

void Flex::draw(const Tree& tree, WidgetRenderer& renderer, const Theme& theme, const TextStyle& style, Layout layout,
                Cursor cursor, const Rectangle& viewport) const {
  if (clip_) {
    auto visible = layout.bounds().intersection(viewport);
    if (!visible) return;
    renderer.push_clip(*visible);
    draw_children(children_, tree, renderer, theme, style, layout, cursor, *visible);
    renderer.pop_clip();
    return;
  }
  draw_children(children_, tree, renderer, theme, style, layout, cursor, viewport);
}

}  // namespace qirt::gui
