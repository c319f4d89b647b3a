#pragma once
// Text and rich text: paragraphs laid out through the shared paragraph cache.

#include "qirt/gui/widget.hpp"

namespace qirt::gui {

class Text : public Widget {
 public:
  explicit Text(std::string content) : content_(std::move(content)) {}
  Text& size(float px) { size_ = px; return *this; }
  Text& font(Font f) { font_ = std::move(f); return *this; }
  Text& line_height(LineHeight lh) { line_height_ = lh; return *this; }
  Text& color(Color c) { color_ = c; return *this; }
  Text& width(Length w) { width_ = w; return *this; }
  Text& height(Length h) { height_ = h; return *this; }
  Text& align_x(Alignment a) { align_x_ = a; return *this; }
  Text& align_y(Alignment a) { align_y_ = a; return *this; }
  Text& wrapping(Wrapping w) { wrapping_ = w; return *this; }
  // At most `n` wrapped lines, the last ending in "…" where the text goes on.
  Text& max_lines(std::size_t n) { max_lines_ = n; return *this; }
  // The direction its lines take whatever letter they open with (none: the text's first strong letter's).
  Text& direction(std::optional<Direction> d) { direction_ = d; return *this; }

  Sizing size() const override { return {width_, height_}; }
  EventKinds reads() const override { return EventKinds::none(); }
  Node layout(Tree& tree, TextSystem& text, const Limits& limits) override;
  void draw(const Tree& tree, WidgetRenderer& renderer, const Theme& theme, const TextStyle& style, Layout layout,
            Cursor cursor, const Rectangle& viewport) const override;
  const Paragraph* paragraph() const { return paragraph_.get(); }

 protected:
  virtual ParagraphSpec spec(TextSystem& text, Size bounds) const;
  std::string content_;
  std::optional<float> size_;
  std::optional<Font> font_;
  LineHeight line_height_;
  std::optional<Color> color_;
  Length width_ = Length::shrink(), height_ = Length::shrink();
  Alignment align_x_ = Alignment::Start, align_y_ = Alignment::Start;
  Wrapping wrapping_ = Wrapping::Word;
  std::size_t max_lines_ = 0;
  std::optional<Direction> direction_;
  std::shared_ptr<const Paragraph> paragraph_;
};

class RichText : public Text {
 public:
  explicit RichText(std::vector<Span> spans) : Text(""), spans_(std::move(spans)) {}

 protected:
  ParagraphSpec spec(TextSystem& text, Size bounds) const override;

 private:
  std::vector<Span> spans_;
};

inline Text text(std::string content) { return Text(std::move(content)); }
inline RichText rich_text(std::vector<Span> spans) { return RichText(std::move(spans)); }

// Draws a laid-out paragraph inside `bounds` by its alignments.
void draw_paragraph(WidgetRenderer& renderer, const Paragraph& p, const Rectangle& bounds, Color color,
                    const Rectangle& clip);

}  // namespace qirt::gui
