/*
 * Builds the small visual pieces of the views by composing text, containers, rows and stacks.
 * Direction is handled in two ways: single elements are aligned to one side of a filled width, and
 * rows have their element order reversed in row_from_list, through which the other row helpers go.
 * Colours come from the palette when an element is built, so the helpers keep no state between
 * calls. Thumbnails are made in two steps, first the geometry of each bar as plain numbers, then
 * the elements placed from it.
 */
#include "app/ui/primitives.hpp"

#include <algorithm>

#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "qirt/core/lang.hpp"
#include "qirt/core/text.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/stack.hpp"

namespace qirt::ui {
namespace {

gui::Container aligned(bool rtl, gui::Element element) {
  gui::Container c(std::move(element));
  // The container has to fill the width first; at its content's own width there would be no slack
  // for the horizontal alignment to act on.
  c.width(gui::Length::fill()).align_x(rtl ? gui::Alignment::End : gui::Alignment::Start).align_y(gui::Alignment::Start);
  return c;
}

gui::Element filled_box(gui::Length width, gui::Length height, gui::ContainerStyleFn style) {
  // The empty space gives the box its extent and the container paints it, so both get the same
  // lengths.
  gui::Container c(gui::space(width, height));
  c.width(width).height(height).style(std::move(style));
  return c;
}

}  // namespace

// Stacks the visible label over a transparent bold copy, so selecting an option changes its weight
// without moving its neighbours.
gui::Element stable_label(std::string_view content, float size, bool selected, gui::Color colour) {
  gui::Element visible =
      selected ? gui::Element(strong_text_str(content, size, colour)) : gui::Element(colored_text(content, size, colour));
  // Right-to-left text needs no hidden copy: strong_setting keeps the plain face for it, so both
  // forms are equally wide.
  if (lang::base_direction(content) == BaseDirection::RightToLeft) return visible;
  return gui::stack(strong_text_str(content, size, gui::Color::transparent), std::move(visible));
}

gui::Element icon(const gui::SvgHandle& svg, float size, gui::SvgStyleFn style) {
  gui::SvgIcon i = gui::svg(svg);
  i.width(gui::Length::fixed(size)).height(gui::Length::fixed(size)).style(std::move(style));
  return i;
}

gui::Element badge(std::string_view content) {
  gui::Text t = colored_text(content, 11.0f, theme::current_palette().text_secondary);
  // A key cap never breaks: "Alt Shift Ctrl J" is one key press.
  t.font(figtree(gui::Font::Weight::Medium)).wrapping(gui::Wrapping::None);
  gui::Container c(std::move(t));
  c.padding(gui::Padding{1, 6, 1, 6}).style(style::key_cap);
  return c;
}

gui::Element rule_horizontal() { return filled_box(gui::Length::fill(), gui::Length::fixed(1), style::rule_fill); }
gui::Element rule_vertical() { return filled_box(gui::Length::fixed(1), gui::Length::fill(), style::rule_fill); }

gui::Element align_to_start(bool rtl, gui::Element element) { return aligned(rtl, std::move(element)); }
gui::Element aligned_block(bool rtl, gui::Element content) { return aligned(rtl, std::move(content)); }

std::vector<gui::Element> keycap_chip_parts(std::string_view content) {
  std::vector<gui::Element> parts;
  for (std::size_t at = 0;;) {
    // Only a double space separates caps, so "Alt Shift" stays on one cap. With three spaces, as
    // in "Ctrl   S", the cut is at 4, the next part starts at 6 as " S", and trimming removes the
    // space left over. Four spaces yield an empty part, which is dropped.
    const std::size_t cut = content.find("  ", at);
    const std::string_view part =
        text::trim(content.substr(at, cut == std::string_view::npos ? std::string_view::npos : cut - at));
    if (!part.empty()) {
      gui::Text t = colored_text(part, 12.0f, theme::current_palette().text_secondary);
      t.font(figtree(gui::Font::Weight::Medium)).line_height(gui::LineHeight::relative(1.3f));
      gui::Container cap(std::move(t));
      cap.height(gui::Length::fixed(22.0f)).center_y().padding(gui::Padding{0, 7, 0, 7}).style(style::key_cap);
      parts.push_back(std::move(cap));
    }
    // The last part has no separator after it, so the loop ends here, after that part has been
    // added.
    if (cut == std::string_view::npos) break;
    at = cut + 2;
  }
  return parts;
}

gui::Element spaced_parts_row(std::string_view content, bool rtl) {
  gui::Flex row = row_from_list(rtl, keycap_chip_parts(content));
  row.spacing(4.0f);
  return row;
}

gui::Flex row_from_list(bool rtl, std::vector<gui::Element> elements) {
  // This is where the order is reversed, so callers pass elements in reading order whatever the
  // direction; reversing them beforehand would undo it.
  if (rtl) std::reverse(elements.begin(), elements.end());
  return gui::row(std::move(elements));
}

gui::Flex mirrored_row(bool rtl, float spacing, std::vector<gui::Element> parts) {
  gui::Flex row = row_from_list(rtl, std::move(parts));
  row.spacing(spacing).align(gui::Alignment::Center);
  return row;
}

gui::Flex mirrored_fill_row(bool rtl, float spacing, std::vector<gui::Element> parts) {
  gui::Flex row = mirrored_row(rtl, spacing, std::move(parts));
  row.width(gui::Length::fill());
  return row;
}

std::vector<gui::Span> highlight_spans(const std::vector<HighlightPiece>& pieces, gui::Color colour) {
  const gui::Color accent = theme::current_palette().accent_text;
  std::vector<gui::Span> spans;
  // Every piece is set in Figtree at 13, whatever its script; highlighting changes the colour but
  // not the weight, so it does not alter the text's width.
  for (const HighlightPiece& p : pieces) spans.push_back({p.text, figtree(), 13.0f, p.highlighted ? accent : colour});
  return spans;
}

ThumbnailBar thumbnail_bar(const ThumbnailLine& line, float width, float pitch, float left_offset) {
  // Mirroring reflects the bar within the width: start 0.1 and length 0.6 become start 0.3. At
  // width 100 and offset 5 the bar then begins at 35 and is 60 wide. The offset is added after the
  // reflection, so it always moves bars to the right.
  const float start = line.mirrored ? 1.0f - line.start - line.length : line.start;
  // Any kind other than 0 and 1 gets the faintest alpha.
  const float alpha = line.kind == 0 ? 0.72f : line.kind == 1 ? 0.26f : 0.16f;
  return {line.gap * pitch, start * width + left_offset, line.length * width, line.kind == 0 ? 2.5f : 2.0f, alpha};
}

gui::Element thumbnail_lines(const std::vector<ThumbnailLine>& lines, gui::Color colour, float width, float pitch,
                             float left_offset, float spacing) {
  std::vector<gui::Element> items;
  for (const ThumbnailLine& line : lines) {
    const ThumbnailBar bar = thumbnail_bar(line, width, pitch, left_offset);
    // An empty space as wide as the left edge pushes the bar into place. A negative edge is held
    // at 0, which leaves the bar's width as it is.
    gui::Element placed = gui::row(gui::elements(gui::fixed_space(std::max(bar.left, 0.0f), bar.height),
                                                 filled_box(gui::Length::fixed(bar.width), gui::Length::fixed(bar.height),
                                                            style::colour_fill(colour.with_alpha(bar.alpha)))));
    // A bar with a gap is wrapped in a column under an empty space; one without needs no wrapper.
    // The gap comes on top of the column's own spacing: gap 0.5 at pitch 6 puts 3 above the bar
    // besides `spacing`.
    items.push_back(bar.gap > 0 ? gui::Element(gui::column(gui::elements(gui::fixed_space(0, bar.gap), std::move(placed))))
                                : std::move(placed));
  }
  gui::Flex column = gui::column(std::move(items));
  column.spacing(spacing);
  return column;
}

}  // namespace qirt::ui
