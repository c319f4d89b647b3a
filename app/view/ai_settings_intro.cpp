/*
 * Builds the introduction shown in the Google AI group: a description and, on request, a link
 * below it. A press on the link only sends OpenAiKeyPage.
 */
#include "app/view/ai_settings_intro.hpp"

#include "app/state/message.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/ui/theme.hpp"
#include "app/view/icons.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/image.hpp"

namespace qirt::ai {

namespace {

gui::Element key_button(bool rtl) {
  const ui::Palette& p = theme::current_palette();
  std::vector<gui::Element> parts;
  parts.push_back(ui::label(ui::ui_text(rtl)[ui::slot::get_a_key], 12.0f, p.text_secondary, false));
  // The style callback captures nothing and reads the palette when it is called, so the icon takes
  // the colour in force at that moment rather than the one at build time.
  parts.push_back(ui::icon(view::icons::external_link(), 20.0f, [](const gui::Theme&, gui::SvgStatus) {
    return gui::SvgStyle{theme::current_palette().text_secondary};
  }));
  gui::Flex row = ui::mirrored_row(rtl, 4.0f, std::move(parts));
  gui::Button<Message> b = gui::button<Message>(std::move(row));
  b.padding(gui::Padding{2, 0, 2, 0}).style(style::link_button).on_press(Message(MessageTag::OpenAiKeyPage));
  return b;
}

}  // namespace

gui::Element settings_intro_view(bool rtl, bool show_key_button) {
  std::vector<gui::Element> items;
  // The text is broken at 319 px, the 343 px row less the 12 px that the container below adds on
  // each side; that padding and intro_text_width must change together.
  items.push_back(ui::align_to_start(
      rtl, ui::label_figtree(ui::ui_text(rtl)[ui::slot::turn_roman_urdu_into_urdu], 12.0f,
                             theme::current_palette().text_muted, intro_text_width)));
  if (show_key_button) items.push_back(ui::align_to_start(rtl, key_button(rtl)));
  gui::Flex column = gui::column(std::move(items));
  column.spacing(6.0f);
  gui::Container padded(std::move(column));
  padded.padding(gui::Padding{8, 12, 8, 12});
  return padded;
}

}  // namespace qirt::ai
