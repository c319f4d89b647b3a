/*
 * Builds a scene's card as a fixed-height button: a tag stripe beside a column with the number
 * line, heading, summary and characters. The interface direction orders the rows, while script
 * text is aligned by the direction of its own content, so an Urdu heading sits at the right even
 * in an English interface. Where a text is missing, a fallback or an empty element takes its
 * place.
 */
#include "app/view/scene_card.hpp"

#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/view/icons.hpp"
#include "app/view/number_pill.hpp"
#include "app/view/pieces.hpp"
#include "app/view/shorten.hpp"
#include "qirt/core/lang.hpp"
#include "qirt/core/text.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/layout/shaping.hpp"

namespace qirt::view {
namespace {

bool reads_rtl(std::string_view text) { return lang::base_direction(text) == BaseDirection::RightToLeft; }

const gui::SvgHandle& ribbon() {
  static const gui::SvgHandle h = stroked_icon("<path d=\"M6 3.5h8v13l-4-3-4 3z\"/>");
  return h;
}

// Without max_height the box still clips but sets no height limit of its own.
gui::Element clipped(gui::Element content, std::optional<float> max_height) {
  gui::Container box(std::move(content));
  box.width(gui::Length::fill()).clip(true);
  if (max_height) box.max_height(*max_height);
  return box;
}

// Takes the first that isn't blank: the heading in its page case, then the centred line, then a
// stock phrase. The phrase belongs to the interface, so it alone is aligned by rtl.
gui::Element heading_line(bool rtl, const Block& heading, const std::optional<std::string>& centred, bool nastaliq,
                          float width) {
  const std::string upper = typeset::page_case(BlockKind::SceneHeading, text::trim(heading.text));
  if (!upper.empty())
    return align_by_direction(reads_rtl(upper),
                              ui::script_face_text(upper, 13.0f, palette_colour(8), true, nastaliq, false, width));
  if (centred && !text::trim(*centred).empty())
    return align_by_direction(reads_rtl(*centred), ui::label(*centred, 13.0f, palette_colour(10), true));
  return ui::align_to_start(rtl, ui::colored_text(ui::ui_text(rtl)[ui::slot::scene_without_a_heading], 13.0f,
                                                  palette_colour(10)));
}

}  // namespace

gui::Element align_by_direction(bool rtl, gui::Element element) {
  gui::Container box(std::move(element));
  box.width(gui::Length::fill()).align_x(rtl ? gui::Alignment::End : gui::Alignment::Start);
  if (rtl) box.padding(gui::Padding{0, 4, 0, 0});
  return box;
}

gui::Element scene_list_item(bool rtl, std::string_view number, const Block& heading,
                             std::optional<std::string> centred_line, const stats::SceneCard& card, UrduFace face,
                             float width, bool selected, Message message) {
  const bool nastaliq = face == UrduFace::NotoNastaliq;
  std::vector<gui::Element> top;
  top.push_back(number_pill(rtl, number, selected));
  // The space pushes the bookmark ribbon to the far end of the line, away from the number.
  top.push_back(gui::horizontal_space());
  if (heading.bookmark) top.push_back(tinted_icon(ribbon(), 13.0f, 11));
  gui::Flex top_line = ui::mirrored_fill_row(rtl, 0, std::move(top));

  const std::string_view note = text::trim(heading.note);
  // A written note takes precedence over the synopsis, and the colour chosen below tells them
  // apart.
  const std::string second_text = std::string(note.empty() ? std::string_view(card.synopsis) : note);
  const bool second_rtl = reads_rtl(second_text);
  // The direction is read from the full text before it is cut, and it sets the limit: 90 for
  // right-to-left text, 160 otherwise.
  const std::string second = shorten_at_word(second_text, second_rtl ? 90 : 160);
  gui::Element second_line = gui::fixed_space(0, 0);
  if (!second.empty())
    second_line = align_by_direction(second_rtl, ui::script_face_text(second, 12.0f, palette_colour(note.empty() ? 10 : 9),
                                                                      false, nastaliq, false, width - 40.0f));

  gui::Element characters = gui::fixed_space(0, 0);
  if (!card.characters.empty()) {
    // The first name picks the separator, the Arabic comma or the Latin one; front() is valid here
    // only because the list was checked to be non-empty.
    const bool names_rtl = reads_rtl(card.characters.front());
    std::string joined;
    for (std::size_t i = 0; i < card.characters.size(); ++i)
      joined += (i ? (names_rtl ? "\u060C " : ", ") : "") + card.characters[i];
    characters = align_by_direction(reads_rtl(joined),
                                    ui::script_face_text(joined, 11.0f, palette_colour(10), false, nastaliq, false,
                                                         width - 40.0f));
  }

  gui::Flex column(gui::Axis::Vertical, {});
  column.push(std::move(top_line))
      .push(clipped(heading_line(rtl, heading, centred_line, nastaliq, width - 40.0f), 40.0f))
      .push(clipped(std::move(second_line), std::nullopt))
      .push(std::move(characters));
  column.spacing(6).width(gui::Length::fill());
  std::optional<ui::TagColour> tag;
  // The cast carries the number over unchanged, so the values of the tag's type and of TagColour
  // must stay in step.
  if (heading.tag) tag = static_cast<ui::TagColour>(*heading.tag);
  std::vector<gui::Element> parts;
  // The card is 150 high with 11 of padding above and below, leaving 128, so a stripe of 126 fits.
  parts.push_back(colour_stripe(tag, 126.0f));
  parts.push_back(std::move(column));
  gui::Flex row = ui::row_from_list(rtl, std::move(parts));
  row.spacing(10).width(gui::Length::fill());
  gui::Button<Message> button{gui::Element(std::move(row))};
  button.width(gui::Length::fixed(width)).height(gui::Length::fixed(150)).padding(gui::Padding{11, 12, 11, 12});
  button.style(style::choice_card_button(selected)).on_press(std::move(message));
  return button;
}

}  // namespace qirt::view
