#include "qirt/gui/text_widget.hpp"

#include <cmath>

namespace qirt::gui {

ParagraphSpec Text::spec(TextSystem& text, Size bounds) const {
  ParagraphSpec s = ParagraphSpec::plain(content_, font_.value_or(text.default_font()), size_.value_or(text.default_size()));
  s.line_height = line_height_;
  s.bounds = bounds;
  s.horizontal = align_x_;
  s.vertical = align_y_;
  s.wrapping = wrapping_;
  s.max_lines = max_lines_;
  s.direction = direction_;
  return s;
}

ParagraphSpec RichText::spec(TextSystem& text, Size bounds) const {
  ParagraphSpec s = Text::spec(text, bounds);
  s.spans = spans_;
  return s;
}

Node Text::layout(Tree&, TextSystem& text, const Limits& limits) {
  Limits l = limits.width(width_).height(height_);
  // Pango never reads the height; leaving it out keeps the cache key stable.
  ParagraphSpec s = spec(text, Size{l.max().width, kInfinity});
  paragraph_.reset();
  if (s.wrapping != Wrapping::None && std::isfinite(s.bounds.width)) {
    // Text that fits unwrapped looks the same at any wider width: share that layout.
    ParagraphSpec unbounded = s;
    unbounded.bounds.width = kInfinity;
    auto p = text.cached(unbounded);
    if (p->min_width() <= s.bounds.width) paragraph_ = std::move(p);
  }
  if (!paragraph_) paragraph_ = text.cached(s);
  return Node(l.resolve(width_, height_, paragraph_->min_bounds()));
}

void draw_paragraph(WidgetRenderer& renderer, const Paragraph& p, const Rectangle& bounds, Color color,
                    const Rectangle& clip) {
  float x = bounds.x + p.box_offset_x(bounds.width);
  // A line too long for its widget is cut; a reader needs its start, which
  // for right-to-left text is its right end.
  if (p.spec().wrapping == Wrapping::None && p.direction() == Direction::RightToLeft && p.min_width() > bounds.width) {
    x = bounds.x + bounds.width - p.box_width();
  }
  float y = bounds.y + aligned_offset(p.spec().vertical, bounds.height, p.min_height());
  renderer.fill_paragraph(p, {x, y}, color, clip);
}

void Text::draw(const Tree&, WidgetRenderer& renderer, const Theme&, const TextStyle& style, Layout layout, Cursor,
                const Rectangle& viewport) const {
  if (!paragraph_) return;
  draw_paragraph(renderer, *paragraph_, layout.bounds(), color_.value_or(style.color), viewport);
}

}  // namespace qirt::gui
