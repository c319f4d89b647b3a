/*
 * Builds the miniature first page shown on a recent card. card_page picks one of three contents (a
 * title block, opening lines, or a warning with a caption), lays it on a paper sheet of fixed
 * size, and for a card with episodes slides a blank second sheet behind it. Credit, author and
 * opening lines pass through clip_preview, which estimates how many characters fit from the width
 * instead of measuring glyphs.
 */
#include "app/files/home_page.hpp"

#include <cmath>

#include "app/files/home_icons.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/ui/theme.hpp"
#include "app/view/icons.hpp"
#include "app/view/pieces.hpp"
#include "qirt/core/lang.hpp"
#include "qirt/core/text.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/stack.hpp"

namespace qirt::home {

namespace {

// The margins follow the sheet: a width of 124 gives 11.16 above and 16.12 at each side, which
// leaves 91.76 for text.
constexpr float kPadTop = kSheetWidth * 0.09f, kPadSide = kSheetWidth * 0.13f;
constexpr float kTextWidth = kSheetWidth - 2 * kPadSide;

gui::Color faded(gui::Color c, float opacity) { return gui::Color{c.r, c.g, c.b, c.a * opacity}; }

// Width and indent are shares of the text width, not pixels. For each kind below they add up to at
// most 1, so an indented line stays inside the column.
struct LineGeometry {
  float width, indent;
  bool bold;
};

LineGeometry geometry_of(BlockKind kind) {
  switch (kind) {
    case BlockKind::SceneHeading: return {1.0f, 0, true};
    case BlockKind::Character: return {0.6f, 0.38f, false};
    case BlockKind::Parenthetical: return {0.5f, 0.28f, false};
    case BlockKind::Dialogue: return {0.62f, 0.17f, false};
    case BlockKind::Transition: return {0.38f, 0.62f, false};
    default: return {1.0f, 0, false};
  }
}

bool nastaliq(UrduFace face) { return face == UrduFace::NotoNastaliq; }

gui::Element sheet(gui::Element content, Paper paper, gui::Color colour) {
  gui::Container c(std::move(content));
  c.width(gui::Length::fixed(kSheetWidth)).height(gui::Length::fixed(sheet_height(paper)));
  // The height is fixed whatever the content, so clipping is what stops a long opening from
  // drawing past the paper's edge.
  c.padding(gui::Padding{kPadTop, kPadSide, kPadTop, kPadSide}).clip(true);
  c.style(style::paper_sheet(colour, 0.12f, 3));
  return c;
}

// Characters that would look stray before the ellipsis, among them the Arabic comma (U+060C) and
// the Arabic full stop (U+06D4).
bool is_clip_end(char32_t c) {
  return c == U' ' || c == U',' || c == U'.' || c == U':' || c == U';' || c == U'\u060C' || c == U'\u06D4';
}

}  // namespace

// The float width comes first, so neither ratio is cut to an integer: A4 gives about 175.4 and the
// other paper about 160.5.
float sheet_height(Paper paper) { return paper == Paper::A4 ? kSheetWidth * 297 / 210 : kSheetWidth * 11 / 8.5f; }

std::string clip_preview(std::string_view content, float width, std::size_t lines) {
  const bool rtl = lang::base_direction(content) == BaseDirection::RightToLeft;
  // Allows 3.9 pixels a character, or 3.36 in right-to-left text: a width of 91.76 holds 23 or 27
  // characters.
  const double quotient = std::floor(width / (rtl ? 3.36 : 3.9));
  // A NaN or a value below 1 becomes 1 before the cast, which is undefined for NaN and for large
  // negative numbers.
  const std::size_t per_line = std::isnan(quotient) || quotient < 1 ? 1 : static_cast<std::size_t>(quotient);
  const std::size_t limit = lines * per_line;
  std::u32string chars;
  for (std::size_t at = 0; at < content.size();) chars.push_back(text::decode(content, at));
  if (chars.size() <= limit) return std::string(content);
  // One place is kept for the ellipsis; the test for 0 keeps the unsigned subtraction from
  // wrapping when no lines are asked for.
  chars.resize(limit == 0 ? 0 : limit - 1);
  // Backs up to the last space so that no word is shown in part. With a limit of 12, "The old
  // house stands" is cut to "The old hou" and then to "The old…". Text without a space is cut
  // where it stands.
  if (const auto space = chars.rfind(U' '); space != std::u32string::npos) chars.resize(space);
  while (!chars.empty() && is_clip_end(chars.back())) chars.pop_back();
  return text::take_chars(chars) + "…";
}

gui::Element card_preview_lines(const std::vector<PreviewLine>& lines, float width, gui::Color ink, UrduFace face) {
  std::vector<gui::Element> rows;
  for (const PreviewLine& line : lines) {
    const LineGeometry g = geometry_of(line.kind);
    const float line_width = g.width * width;
    // Two lines at most: dialogue gets 0.62 of 91.76, about 56.9 pixels, so 14 characters a line,
    // and left-to-right text over 28 is cut.
    const std::string shown = clip_preview(line.text, line_width, 2);
    const bool rtl = lang::base_direction(line.text) == BaseDirection::RightToLeft;
    gui::Container text(ui::script_face_text(shown, 6.5f, faded(ink, 0.85f), g.bold, nastaliq(face), true, line_width));
    text.width(gui::Length::fixed(line_width)).align_x(rtl ? gui::Alignment::End : gui::Alignment::Start);
    gui::Container place{gui::Element(std::move(text))};
    place.width(gui::Length::fill());
    // The indent counts from the side where reading starts, so right-to-left lines take it as
    // right padding and the others as left padding.
    if (rtl) place.align_x(gui::Alignment::End).padding(gui::Padding{0, g.indent * width, 0, 0});
    else place.padding(gui::Padding{0, 0, 0, g.indent * width});
    rows.push_back(std::move(place));
  }
  gui::Flex column = gui::column(std::move(rows));
  column.spacing(4.0f);
  return column;
}

gui::Element card_page(bool urdu, const RecentCard& card) {
  const theme::PaperColours colours = theme::miniature_paper();
  const float height = sheet_height(card.paper);
  gui::Element content = gui::space(gui::Length::shrink(), gui::Length::shrink());
  if (const auto* titled = std::get_if<card_content::Titled>(&card.content)) {
    std::vector<gui::Element> parts;
    parts.push_back(gui::fixed_space(1, 0.3f * height));
    parts.push_back(ui::script_face_text(titled->title, 8.5f, colours.ink, true, nastaliq(card.urdu_face), true,
                                         kTextWidth));
    // Credit and author may each be absent; a missing one adds no row, so the column leaves no gap
    // for it.
    for (const auto& [line, opacity] : {std::pair{titled->credit, 0.7f}, std::pair{titled->author, 0.85f}})
      if (line)
        parts.push_back(ui::script_face_text(clip_preview(*line, kTextWidth, 1), 6.5f, faded(colours.ink, opacity),
                                             false, nastaliq(card.urdu_face), false, kTextWidth));
    gui::Flex column = gui::column(std::move(parts));
    column.spacing(5.0f).width(gui::Length::fill()).align(gui::Alignment::Center);
    content = std::move(column);
  } else if (const auto* opening = std::get_if<card_content::Opening>(&card.content)) {
    content = card_preview_lines(opening->lines, kTextWidth, colours.ink, card.urdu_face);
  } else {
    gui::Flex column = gui::column(
        gui::fixed_space(1, 0.32f * height), ui::icon(icons::warning(), 16, [ink = faded(colours.ink, 0.45f)](const gui::Theme&, gui::SvgStatus) { return gui::SvgStyle{ink}; }),
        view::role_text(view::TextRole::Caption, ui::ui_text(urdu)[ui::slot::can_t_be_read], faded(colours.ink, 0.6f)));
    column.spacing(6.0f).width(gui::Length::fill()).align(gui::Alignment::Center);
    content = std::move(column);
  }
  gui::Element front = sheet(std::move(content), card.paper, colours.paper);
  if (!card.episodes) return front;
  gui::Container back(sheet(gui::space(gui::Length::shrink(), gui::Length::shrink()), card.paper, colours.paper));
  // The two layers are padded on opposite sides by the same 5 pixels, so their outer sizes match
  // while the sheets sit apart diagonally. The back one shows at the top right, or at the top left
  // in Urdu.
  back.padding(urdu ? gui::Padding{0, 5, 5, 0} : gui::Padding{0, 0, 5, 5});
  gui::Container top(std::move(front));
  top.padding(urdu ? gui::Padding{5, 0, 0, 5} : gui::Padding{5, 5, 0, 0});
  return gui::stack(std::move(back), std::move(top));
}

}  // namespace qirt::home
