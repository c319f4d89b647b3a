#include "app/view/navigator_rows.hpp"

#include "app/state/messages/pages_view.hpp"
#include "app/ui/numbers.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/view/icons.hpp"
#include "qirt/core/heading.hpp"
#include "qirt/core/text.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/stack.hpp"
#include "qirt/layout/shaping.hpp"

namespace qirt::view {

gui::Element caption_text(bool urdu_digits, std::string_view text, bool highlighted) {
  // As wide as the wider of the text and a 20 px floor, and as tall as the
  // text, so a row centres it on its line (a stack would take the floor's
  // zero height and hang the text below the middle). A marked number takes
  // the primary text colour: the marked rows and cards are filled with the
  // light hover shade, on which the text-on-accent white vanishes.
  gui::Flex column(gui::Axis::Vertical, {});
  column.push(gui::fixed_space(20.0f, 0.0f));
  column.push(ui::colored_text(i18n::localise_digits(urdu_digits, text), 11.0f, palette_colour(highlighted ? 8 : 9)));
  column.align(gui::Alignment::Center);
  return column;
}

std::string scene_row_title(std::string_view heading_text, const Vocabulary& vocabulary) {
  const std::optional<HeadingParts> parts = heading::parse(heading_text, &vocabulary);
  return typeset::page_case(BlockKind::SceneHeading,
                            parts && !parts->place.empty() ? std::string_view(parts->place) : text::trim(heading_text));
}

std::vector<gui::Element> scene_navigator_rows(const std::vector<SceneRef>& scenes,
                                               std::optional<std::size_t> highlighted, const Vocabulary& vocabulary,
                                               std::string_view fallback, const std::vector<std::string>& scene_numbers,
                                               bool urdu) {
  std::vector<gui::Element> rows;
  for (std::size_t e = 0; e < scenes.size(); ++e) {
    const bool on = highlighted && *highlighted == e;
    const std::string title = scene_row_title(scenes[e].text, vocabulary);
    gui::Element name = title.empty() ? ui::label(fallback, 13.0f, palette_colour(10), false)
                                      : ui::label(title, 13.0f, palette_colour(on ? 8 : 9), on);
    gui::Container name_box(std::move(name));
    name_box.width(gui::Length::fill()).align_x(urdu ? gui::Alignment::End : gui::Alignment::Start).clip(true);
    std::vector<gui::Element> parts;
    parts.push_back(caption_text(urdu, e < scene_numbers.size() ? scene_numbers[e] : std::string(), on));
    parts.push_back(std::move(name_box));
    gui::Flex row = ui::mirrored_fill_row(urdu, 10.0f, std::move(parts));
    gui::Container box(std::move(row));
    box.width(gui::Length::fill()).height(gui::Length::fixed(32.0f)).center_y();
    gui::Button<Message> b = gui::button<Message>(std::move(box));
    b.width(gui::Length::fill()).padding(gui::Padding{0, 8, 0, 8}).style(style::list_row_button(on));
    b.on_press(Message(msg::GoToScene{e}));
    rows.push_back(std::move(b));
  }
  return rows;
}

}  // namespace qirt::view
