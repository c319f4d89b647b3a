/*
 * Builds the cards that start a new script, each with a miniature page, a name and a description.
 * `chooser_sizes` gives the sizes and the highlighted position, and `template_rows` cuts the kinds
 * into rows and has `new_script_templates` build the cards of each. The miniature is drawn from a
 * list of lines per kind and scales with the page width. A card is highlighted by its position in
 * the grid, but its press sends its kind.
 */
#include "app/view/chooser.hpp"

#include <algorithm>

#include "app/state/messages/open_home.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/theme.hpp"
#include "app/view/icons.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"

namespace qirt::view {
namespace {

struct TemplateTexts {
  std::string_view name_en, name_ur, description_en, description_ur;
};

// "اے فور" keeps its two words together with a no-break space.
constexpr TemplateTexts kTexts[kTemplateCount] = {
    {"Screenplay", "اسکرین پلے (انگریزی)", "English, US Letter", "انگریزی، یو ایس لیٹر"},
    {"Short film", "مختصر فلم (انگریزی)", "English, from FADE IN: to FADE OUT.", "انگریزی، فیڈ اِن سے فیڈ آؤٹ تک"},
    {"TV series", "ٹی وی سیریز (انگریزی)", "English episodes in one file, each a teaser and two acts",
     "انگریزی اقساط ایک فائل میں، ہر ایک میں ٹیزر اور دو ایکٹ"},
    {"Urdu script", "اردو اسکرپٹ", "Urdu, A4, Urdu numerals", "اردو، اے\u00A0فور، اردو ہندسے"},
    {"Urdu drama serial", "اردو ڈرامہ سیریل", "Urdu episodes in one file, A4, in the TV drama form",
     "اردو اقساط ایک فائل میں، اے\u00A0فور، ٹی وی ڈرامے کی طرز پر"},
    {"Bilingual script", "دو لسانی اسکرپٹ", "English and Urdu together, A4", "انگریزی اور اردو ساتھ ساتھ، اے\u00A0فور"}};

// The kind's number is the index into the table, so the order of the texts must match the enum. A
// number past the end falls back to entry 0, the screenplay.
const TemplateTexts& texts_of(TemplateKind kind) {
  const auto i = static_cast<std::size_t>(kind);
  return kTexts[i < kTemplateCount ? i : 0];
}

using Line = ui::ThumbnailLine;
// Each row gives a `ThumbnailLine` its first four values in order; the fourth is a small whole
// number, cast back from float. The mirrored flag is set on every line of the call, so a page with
// both directions needs two calls.
std::vector<Line> lines(std::initializer_list<std::array<float, 4>> rows, bool mirrored) {
  std::vector<Line> out;
  for (const auto& r : rows) out.push_back(Line{r[0], r[1], r[2], static_cast<std::uint8_t>(r[3]), mirrored});
  return out;
}

// Used as it stands for the screenplay and mirrored for the Urdu script, so a change here shows on
// both miniatures.
const std::initializer_list<std::array<float, 4>> kScreenplay = {
    {0, 0.5f, 0, 0}, {0, 1.0f, 5, 1}, {0, 0.72f, 0, 1}, {0.4f, 0.2f, 5, 0}, {0.22f, 0.55f, 0, 1},
    {0.22f, 0.36f, 0, 1}, {0, 0.94f, 5, 1}, {0, 0.5f, 0, 1}, {0.4f, 0.18f, 5, 0}, {0.22f, 0.5f, 0, 1}};

}  // namespace

std::string_view template_name(TemplateKind kind, bool urdu) {
  return urdu ? texts_of(kind).name_ur : texts_of(kind).name_en;
}
std::string_view template_description(TemplateKind kind, bool urdu) {
  return urdu ? texts_of(kind).description_ur : texts_of(kind).description_en;
}

std::vector<ui::ThumbnailLine> template_thumbnail_lines(TemplateKind kind) {
  switch (kind) {
    case TemplateKind::ShortFilm:
      return lines({{0, 0.22f, 0, 0}, {0, 0.5f, 5, 0}, {0, 1.0f, 5, 1}, {0, 0.66f, 0, 1}, {0.4f, 0.2f, 5, 0},
                    {0.22f, 0.52f, 0, 1}, {0, 0.86f, 5, 1}, {0.78f, 0.22f, 7, 0}},
                   false);
    case TemplateKind::TvSeries:
      return lines({{0.4f, 0.2f, 0, 0}, {0, 0.5f, 6, 0}, {0, 1.0f, 5, 1}, {0, 0.6f, 0, 1}, {0.4f, 0.2f, 5, 0},
                    {0.22f, 0.5f, 0, 1}, {0.3f, 0.4f, 7, 0}},
                   false);
    case TemplateKind::UrduScript: return lines(kScreenplay, true);
    case TemplateKind::UrduDramaSerial:
      return lines({{0.3f, 0.4f, 26, 0}, {0.38f, 0.24f, 8, 1}, {0.4f, 0.2f, 3, 1}, {0.42f, 0.16f, 9, 2}}, true);
    // Four unmirrored lines come first and five mirrored ones are added below them, as the
    // direction is kept per line and not per page.
    case TemplateKind::BilingualScript: {
      std::vector<Line> out = lines({{0, 0.5f, 0, 0}, {0, 1.0f, 5, 1}, {0, 0.6f, 0, 1}, {0.4f, 0.2f, 5, 0}}, false);
      for (Line l : lines({{0.22f, 0.55f, 0, 1}, {0.22f, 0.38f, 0, 1}, {0, 0.5f, 6, 0}, {0, 1.0f, 5, 1}, {0, 0.7f, 0, 1}},
                          true))
        out.push_back(l);
      return out;
    }
    // Leaves the switch for the return below, which also serves a value outside the enum.
    case TemplateKind::Screenplay: break;
  }
  return lines(kScreenplay, false);
}

gui::Element template_thumbnail(TemplateKind kind, float width) {
  // The gaps, thicknesses and spacing are given for a page 78 px wide.
  const float unit = width / 78.0f;
  const bool right_to_left = kind == TemplateKind::UrduScript || kind == TemplateKind::UrduDramaSerial;
  // Paper size and direction are separate choices: the bilingual page is A4 but has its binding on
  // the left.
  const bool a4 = kind == TemplateKind::UrduScript || kind == TemplateKind::UrduDramaSerial ||
                  kind == TemplateKind::BilingualScript;
  // The wider margin is the binding's, on the side a page starts from.
  const float binding = 0.18f * width, outer = 0.11f * width;
  // A page 100 px wide has margins of 18 and 11, which leaves 71 for the lines.
  const float text_width = width - binding - outer;
  const theme::PaperColours colours = theme::miniature_paper();
  gui::Container page(ui::thumbnail_lines(template_thumbnail_lines(kind), colours.ink, text_width, unit,
                                          right_to_left ? outer : binding, 2.5f * unit));
  // A4 is √2 times as high as it is wide, and US Letter is 11 / 8.5 = 22 / 17. A page 78 px wide
  // is therefore about 110 px high on A4 and 101 px on Letter.
  page.width(gui::Length::fixed(width)).height(gui::Length::fixed(width * (a4 ? 1.4142857f : 22.0f / 17.0f)));
  // Clipping cuts off lines that would run past the page's edge. The side margins are not padding
  // here, as they are passed with the lines.
  page.padding(gui::Padding{0.1f * width, 0, 0, 0}).clip(true);
  page.style(style::paper_sheet(colours.paper, 0.18f, 4));
  return page;
}

CardContext chooser_sizes(float viewport_height, bool urdu, std::size_t highlight) {
  CardContext c;
  // A low viewport gets a smaller page and area; from 900 up the defaults of `CardContext` stay.
  // At 62 px wide an A4 page is about 88 px high, so it fits the area of 112.
  if (viewport_height < 900) c.page_width = 62, c.area_height = 112;
  c.urdu = urdu;
  c.highlight = highlight;
  return c;
}

// `row_index` is the row's place in the whole grid, needed because `row` holds only its own kinds.
std::vector<gui::Element> new_script_templates(const std::vector<TemplateKind>& row, std::size_t row_index,
                                               const CardContext& ctx) {
  std::vector<gui::Element> cards;
  cards.reserve(row.size());
  for (std::size_t c = 0; c < row.size(); ++c) {
    const TemplateKind kind = row[c];
    gui::Container mini(template_thumbnail(kind, ctx.page_width));
    mini.width(gui::Length::fill()).height(gui::Length::fixed(ctx.area_height)).center_x();
    mini.style(style::sunken_panel);
    // Both lines start at the reading start of the interface.
    gui::Flex text = gui::column(
        ui::align_to_start(ctx.urdu, ui::strong_text_str(template_name(kind, ctx.urdu), 13.0f, palette_colour(8))),
        ui::align_to_start(ctx.urdu, ui::label_figtree(template_description(kind, ctx.urdu), 11.0f,
                                                       palette_colour(10), 150)));
    // The fixed height keeps the cards of a row equally tall even when their descriptions wrap to
    // different numbers of lines. Urdu text is given more room.
    text.spacing(3.0f).width(gui::Length::fill()).height(gui::Length::fixed(ctx.urdu ? 104.0f : 62.0f));
    text.padding(gui::Padding{0, 4, 0, 4});
    gui::Flex body = gui::column(std::move(mini), std::move(text));
    body.spacing(10.0f);
    // With 3 columns, card 2 of row 1 is at 1 × 3 + 2 = 5. The count comes from the context, so it
    // must equal the `columns` that `template_rows` cuts by, or the highlight falls on another
    // card.
    const bool selected = row_index * ctx.columns + c == ctx.highlight;
    gui::Button<Message> b = gui::button<Message>(std::move(body));
    b.padding(8).width(gui::Length::fill()).style(style::card_button(selected));
    // Sends the kind and not the position, so the cards can be reordered without changing what
    // each one starts.
    b.on_press(Message(msg::NewFromTemplate{static_cast<std::uint8_t>(kind)}));
    cards.push_back(std::move(b));
  }
  return cards;
}

gui::Element template_rows(const std::vector<TemplateKind>& kinds, std::size_t columns, const CardContext& ctx) {
  std::vector<gui::Element> rows;
  // At least 1, because a step of zero would never move `at` forward and the loop would not end.
  const std::size_t step = std::max<std::size_t>(columns, 1);
  for (std::size_t at = 0, r = 0; at < kinds.size(); at += step, ++r) {
    // The end is held to the list's size, so the last row may be shorter: 6 kinds in 4 columns
    // give groups of 4 and 2.
    std::vector<TemplateKind> group(kinds.begin() + at, kinds.begin() + std::min(kinds.size(), at + step));
    std::vector<gui::Element> cards = new_script_templates(group, r, ctx);
    gui::Flex row = ui::row_from_list(ctx.urdu, std::move(cards));
    row.spacing(12.0f).width(gui::Length::fill());
    rows.push_back(std::move(row));
  }
  gui::Flex column = gui::column(std::move(rows));
  column.spacing(12.0f).width(gui::Length::fill());
  return column;
}

}  // namespace qirt::view
