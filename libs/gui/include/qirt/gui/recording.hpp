#pragma once
// Test support: a renderer that records what a frame draws, in window
// coordinates, and an inspection pass over a laid-out widget tree. Tests of
// views check bounds, texts, fonts and clips with these instead of pixels.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "qirt/gui/widget.hpp"

namespace qirt::gui {

struct RecordedQuad {
  Rectangle bounds;  // in window coordinates
  Background background;
  Border border;
  Shadow shadow;
  Rectangle clip;  // the clip in force
  bool operator==(const RecordedQuad&) const = default;
};

struct RecordedParagraph {
  std::string text;
  Font font;
  float size = 0;
  std::vector<Span> spans;
  Point origin;  // the paragraph's top left, in window coordinates
  Color color;
  Rectangle clip;  // the renderer's clip in force met with the one passed
  Rectangle ink;   // where the glyphs' ink falls, in window coordinates
  bool operator==(const RecordedParagraph&) const = default;
};

struct RecordedSvg {
  Rectangle bounds;
  std::optional<Color> tint;
  bool operator==(const RecordedSvg&) const = default;
};

class RecordingRenderer final : public WidgetRenderer {
 public:
  explicit RecordingRenderer(Size window, float scale = 1);
  void fill_quad(const Quad& quad, const Background& background) override;
  void fill_paragraph(const Paragraph& paragraph, Point origin, Color color, const Rectangle& clip) override;
  void draw_image(const Image&, const Rectangle&, float) override {}
  void draw_svg(const SvgHandle& svg, std::optional<Color> tint, const Rectangle& bounds) override;
  void draw_frame(const canvas::Frame&, Point) override {}
  void draw_page(uint64_t, const std::shared_ptr<const PageRaster>&, const Rectangle&) override {}
  void push_clip(const Rectangle& bounds) override;
  void pop_clip() override;
  void push_translation(Vector v) override;
  void pop_translation() override;
  float scale_factor() const override { return scale_; }

  const std::vector<RecordedQuad>& quads() const { return quads_; }
  const std::vector<RecordedParagraph>& paragraphs() const { return paragraphs_; }
  const std::vector<RecordedSvg>& svgs() const { return svgs_; }
  // The first paragraph whose text is `text`, or null.
  const RecordedParagraph* paragraph(std::string_view text) const;

 private:
  Rectangle to_window(const Rectangle& r) const { return r.translate(translation_); }
  float scale_;
  Vector translation_;
  std::vector<Vector> translations_;
  std::vector<Rectangle> clips_;
  std::vector<RecordedQuad> quads_;
  std::vector<RecordedParagraph> paragraphs_;
  std::vector<RecordedSvg> svgs_;
};

// The ink box of a paragraph relative to its origin.
Rectangle paragraph_ink(const Paragraph& paragraph);

struct InspectedParagraph {
  std::string text;
  Font font;
  float size = 0;
  bool operator==(const InspectedParagraph&) const = default;
};

// A widget that takes a press: a button, a toggler, a mouse area with a
// press or release message.
struct InspectedControl {
  bool enabled = false;  // it acts on a press (a button without a message does not)
  bool held = false;     // a button pressed and not yet released
  bool operator==(const InspectedControl&) const = default;
};

struct InspectedWidget {
  std::string kind;  // the widget's class name without namespaces or template arguments
  std::optional<std::string> id;
  Rectangle bounds;  // in window coordinates, where the scrollables around it have scrolled it
  // The part of the bounds inside the scrollables around it; empty when they hide all of it.
  Rectangle visible;
  size_t depth = 0;
  std::optional<InspectedParagraph> paragraph;  // for text widgets
  std::optional<InspectedControl> control;
  bool operator==(const InspectedWidget&) const = default;
};
std::ostream& operator<<(std::ostream&, const InspectedWidget&);

// Every widget of a laid-out tree in depth-first order (parents first). Run
// after layout: `node` is what `root.layout` gave.
std::vector<InspectedWidget> inspect(Element& root, Tree& tree, const Node& node, TextSystem& text);

}  // namespace qirt::gui
