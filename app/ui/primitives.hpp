#pragma once
// Small building blocks of the views, with the conventions of both reading
// directions: stable option labels, icons, key-cap badges, rules, alignment
// to the reading start, reversible rows, highlighted spans and the bars of a
// template's miniature page. Pure functions of their arguments and the
// palette in force.

#include <string>
#include <string_view>
#include <vector>

#include "qirt/gui/flex.hpp"
#include "qirt/gui/image.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::ui {

// A label whose width is that of its bold form, selected or not (left to right).
gui::Element stable_label(std::string_view text, float size, bool selected, gui::Color colour);
gui::Element icon(const gui::SvgHandle& svg, float size, gui::SvgStyleFn style);
gui::Element badge(std::string_view text);
gui::Element rule_horizontal();
gui::Element rule_vertical();
// Fills the width, content at the left (right when `rtl`), at the top.
gui::Element align_to_start(bool rtl, gui::Element element);
gui::Element aligned_block(bool rtl, gui::Element content);
// One key cap per part of `text` split at double spaces, each part trimmed
// and empty parts dropped ("Ctrl  S" gives Ctrl and S).
std::vector<gui::Element> keycap_chip_parts(std::string_view text);
// Those key caps in a row 4 apart, reversed for right to left.
gui::Element spaced_parts_row(std::string_view text, bool rtl);
// The elements in a plain row, reversed for right to left.
gui::Flex row_from_list(bool rtl, std::vector<gui::Element> elements);
// The parts in a row `spacing` apart, centred vertically, reversed for right to left.
gui::Flex mirrored_row(bool rtl, float spacing, std::vector<gui::Element> parts);
// That row filling the width.
gui::Flex mirrored_fill_row(bool rtl, float spacing, std::vector<gui::Element> parts);

struct HighlightPiece {
  std::string text;
  bool highlighted = false;
  bool operator==(const HighlightPiece&) const = default;
};
std::vector<gui::Span> highlight_spans(const std::vector<HighlightPiece>& pieces, gui::Color colour);

struct ThumbnailLine {
  float start = 0, length = 0;  // fractions of the width
  float gap = 0;                // line pitches above the bar
  std::uint8_t kind = 0;        // 0 strong, 1 medium, 2 faint
  bool mirrored = false;
  bool operator==(const ThumbnailLine&) const = default;
};
// Where one bar goes: its left edge, width, height and colour alpha.
struct ThumbnailBar {
  float gap = 0, left = 0, width = 0, height = 0, alpha = 0;
  bool operator==(const ThumbnailBar&) const = default;
};
ThumbnailBar thumbnail_bar(const ThumbnailLine& line, float width, float pitch, float left_offset);
// The bars one under another, `spacing` apart, each below its own gap.
gui::Element thumbnail_lines(const std::vector<ThumbnailLine>& lines, gui::Color colour, float width, float pitch,
                             float left_offset, float spacing);

}  // namespace qirt::ui
