/*
 * Lays children out left to right, or right to left, and starts a new line when the next child
 * would pass the available width. The layout first measures each child, then groups the sizes into
 * lines, and places the children only once the total size is known. Drawing is handed on to the
 * shared child drawing.
 */
#include "qirt/gui/wrap.hpp"

#include <algorithm>
#include <cmath>

namespace qirt::gui {

Node Wrap::layout(Tree& tree, TextSystem& text, const Limits& limits) {
  const Limits outer = limits.width(width_);
  const float max_width = outer.max().width;
  const std::size_t n = children_.size();
  NodeList list = NodeList::sized(n);
  std::span<Node> nodes = list.places();
  // Each child may take the whole width and any height, whatever its neighbours need.
  for (std::size_t i = 0; i < n; ++i)
    nodes[i] = children_[i]->layout(tree.children[i], text, Limits(Size{}, Size{max_width, kInfinity}));

  // Lines as [first, end) ranges; a child wider than the width has a line of its own.
  struct Line {
    std::size_t first = 0, end = 0;
    float width = 0, height = 0;
  };
  std::vector<Line> lines;
  for (std::size_t i = 0; i < n; ++i) {
    const Size s = nodes[i].size;
    // With a width of 100, spacing 10 and children of 40, 40 and 30, the second gives 90 and fits;
    // the third would give 130 and starts a line.
    if (lines.empty() || lines.back().width + spacing_ + s.width > max_width) {
      lines.push_back(Line{i, i + 1, s.width, s.height});
      continue;
    }
    Line& line = lines.back();
    line.end = i + 1;
    line.width += spacing_ + s.width;
    line.height = std::max(line.height, s.height);
  }

  float widest = 0, total = 0;
  for (const Line& line : lines) widest = std::max(widest, line.width);
  for (std::size_t l = 0; l < lines.size(); ++l) total += lines[l].height + (l > 0 ? line_spacing_ : 0);
  const Size size = outer.resolve(width_, Length::shrink(), Size{widest, total});

  float y = 0;
  for (const Line& line : lines) {
    // Right to left, x starts at the resolved width, so short lines sit against the right edge.
    float x = rtl_ ? size.width : 0;
    for (std::size_t i = line.first; i < line.end; ++i) {
      const Size s = nodes[i].size;
      // Centres the child in its line: a height of 20 in a line of 30 starts 5 down.
      const float top = y + (line.height - s.height) / 2;
      if (rtl_) {
        x -= s.width;
        nodes[i].move_to({x, top});
        x -= spacing_;
      } else {
        nodes[i].move_to({x, top});
        x += s.width + spacing_;
      }
    }
    y += line.height + line_spacing_;
  }
  return Node(size, std::move(list));
}

void Wrap::draw(const Tree& tree, WidgetRenderer& renderer, const Theme& theme, const TextStyle& style, Layout layout,
                Cursor cursor, const Rectangle& viewport) const {
  draw_children(children_, tree, renderer, theme, style, layout, cursor, viewport);
}

}  // namespace qirt::gui
