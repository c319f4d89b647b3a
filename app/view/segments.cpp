/*
 * Draws a row of equal buttons on a tray from byte options, with the current one marked. The
 * general function asks picker_segments which option is selected, turns each value into a message
 * and lays the buttons out in reading direction; the three scope functions differ only in the
 * message they make. The choice is not kept here: the caller passes it in on each build.
 */
#include "app/view/segments.hpp"

#include "app/state/messages/export.hpp"
#include "app/state/messages/screens.hpp"
#include "app/state/messages/settings.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/view/icons.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/text_widget.hpp"

namespace qirt::view {
namespace {

gui::Element segment_button(const ui::PickerSegment<std::uint8_t>& s, Message message) {
  gui::Element label = s.selected ? gui::Element(ui::strong_text_str(s.label, 12.0f, palette_colour(8)))
                                  : gui::Element(ui::colored_text(s.label, 12.0f, palette_colour(9)));
  gui::Container inner(ui::nudge_text(s.label, std::move(label)));
  // Filling the button both ways gives the label room to be centred in it.
  inner.width(gui::Length::fill()).height(gui::Length::fill()).center();
  gui::Button<Message> b = gui::button<Message>(std::move(inner));
  b.width(gui::Length::fill()).height(gui::Length::fixed(28.0f)).padding(gui::Padding{5, 10, 5, 10});
  b.style(style::segment(s.selected)).on_press(std::move(message));  // the option buttons' look
  return b;
}

}  // namespace

gui::Element segments(bool rtl, const ByteOptions& options, std::uint8_t current,
                      const std::function<Message(std::uint8_t)>& message) {
  std::vector<gui::Element> buttons;
  // The callback runs here, once for each option while the row is built, not at the press. It
  // should only make the message and have no side effects.
  for (const ui::PickerSegment<std::uint8_t>& s : ui::picker_segments(options, current))
    buttons.push_back(segment_button(s, message(s.value)));
  gui::Container track(ui::mirrored_fill_row(rtl, 2.0f, std::move(buttons)));
  track.padding(2.0f).width(gui::Length::fill()).style(style::option_tray);
  return track;
}

gui::Element settings_scope_segments(bool rtl, const ByteOptions& options, std::uint8_t current) {
  return segments(rtl, options, current, [](std::uint8_t v) { return Message(msg::SetSettingsTab{v}); });
}

gui::Element export_scope_segments(bool rtl, const ByteOptions& options, std::uint8_t current) {
  // The message carries a bool: 0 gives false and any other value true, so a third option could
  // not be told from the second.
  return segments(rtl, options, current, [](std::uint8_t v) { return Message(msg::SetExportEveryEpisode{v != 0}); });
}

gui::Element episode_scope_segments(bool rtl, const ByteOptions& options, std::uint8_t current) {
  return segments(rtl, options, current, [](std::uint8_t v) { return Message(msg::SetBoardScope{v != 0}); });
}

}  // namespace qirt::view
