/*
 * Builds the voice picker's filtered list and gender chips, and the read-through's progress bars,
 * from the arguments alone. Nothing is kept between calls: a press only sends a message, so a chip
 * or bar looks different only once it is built again with a new filter or current line.
 */
#include "app/view/voice_lists.hpp"

#include "app/state/messages/read_playback.hpp"
#include "app/state/messages/read_voices.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/view/icons.hpp"
#include "app/view/progress_lines.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/space.hpp"

namespace qirt::readthrough {

// The pointers refer into `voices`, so they hold only while that vector lives and is not resized.
// A filter set to an empty string is not the same as none: it keeps only voices whose label is
// empty.
std::vector<const Voice*> collect_filtered_voices(const std::vector<Voice>& voices,
                                                  const std::optional<std::string>& gender,
                                                  const std::optional<std::string>& style) {
  std::vector<const Voice*> out;
  for (const Voice& v : voices)
    if ((!gender || *gender == v.gender) && (!style || *style == v.descriptive)) out.push_back(&v);
  return out;
}

gui::Element filter_chip(std::string_view label, bool chosen, Message message) {
  gui::Button<Message> chip = gui::button<Message>(ui::label(label, 11.0f, view::palette_colour(chosen ? 8 : 9), chosen));
  chip.padding(gui::Padding{3, 9, 3, 9}).style(style::option_button(chosen)).on_press(std::move(message));
  return chip;
}

std::vector<gui::Element> gender_filter_chips(const std::optional<std::string>& current, bool urdu) {
  const ui::UiText& t = ui::ui_text(urdu);
  struct Chip { std::optional<std::string> value; std::size_t label; };
  // An unset filter equals the first chip's nullopt, so "Any" is lit then; "female" lights the
  // second alone, and a value not listed here lights no chip.
  const Chip chips[] = {{std::nullopt, ui::slot::any}, {"female", ui::slot::female}, {"male", ui::slot::male}};
  std::vector<gui::Element> out;
  for (const Chip& c : chips) out.push_back(filter_chip(t[c.label], current == c.value, msg::SetVoiceGenderFilter{c.value}));
  return out;
}

std::vector<gui::Element> progress_segments(std::uint32_t first_line, std::uint32_t lines, std::uint32_t n,
                                            std::optional<std::uint32_t> current) {
  std::vector<gui::Element> out;
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::optional<SegmentLines> covered = progress_segment_lines(first_line, lines, n, i);
    // The first segment without lines ends the strip, so fewer than n buttons may come back.
    if (!covered) break;
    const SegmentState state = progress_segment_state(*covered, current);
    // The bar's fills: 0 already read, 1 current, 2 not yet read.
    const std::uint8_t fill = state == SegmentState::Read ? 0 : state == SegmentState::Current ? 1 : 2;
    gui::Container bar(gui::space(gui::Length::fill(), gui::Length::fill()));
    bar.width(gui::Length::fill()).height(gui::Length::fixed(4.0f)).style(style::indicator_bar(fill));
    gui::Button<Message> b = gui::button<Message>(std::move(bar));
    // The padding makes the thin bar easier to hit: 7 + 4 + 7 gives a button 18 high.
    b.width(gui::Length::fill()).padding(gui::Padding{7, 0, 7, 0}).style(style::ghost_button);
    b.on_press(Message(msg::PlayFromLine{covered->first}));
    out.push_back(std::move(b));
  }
  return out;
}

}  // namespace qirt::readthrough
