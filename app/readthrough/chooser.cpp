/*
 * Builds two pieces of voice interface: a pill button that names a voice and opens the picker for
 * its target, and the text that introduces the key. The button's wording comes from chooser_label,
 * which prefers the caller's name and otherwise reads the state of the account's voices; the
 * target passes through untouched into the button's message.
 */
#include "app/readthrough/chooser.hpp"

#include "app/readthrough/view_parts.hpp"
#include "app/view/aligned_header.hpp"
#include "app/ui/online_errors.hpp"
#include "app/view/ai_settings_intro.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/view/button_content.hpp"
#include "app/view/icons.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"

namespace qirt::readthrough {
namespace {

std::string chooser_label(const App& app, const std::optional<std::string>& label) {
  if (label) return *label;
  const ui::UiText& t = ui::ui_text(app.ui_urdu);
  const auto& voices = app.readthrough.account_voices;
  switch (voices.kind) {
    case LoadState<std::vector<Voice>>::Kind::Loading: return std::string(t[ui::slot::getting_your_voices]);
    case LoadState<std::vector<Voice>>::Kind::Failed: return i18n::eleven_error_text(t, app.ui_urdu, voices.error);
    // Neither state has progress or an error to report, so both get the same text, which says the
    // voice is chosen for them.
    case LoadState<std::vector<Voice>>::Kind::NotLoaded:
    case LoadState<std::vector<Voice>>::Kind::Loaded: break;
  }
  return std::string(t[ui::slot::chosen_for_them]);
}

}  // namespace

gui::Element narrator_voice_picker_view(const App& app, const std::optional<std::string>& label,
                                        const std::optional<std::string>& target) {
  std::vector<gui::Element> parts;
  parts.push_back(ui::label(chooser_label(app, label), 12.0f, view::palette_colour(8), false));
  parts.push_back(view::tinted_icon(view::icons::chevron_down(), 12.0f, 10));
  gui::Button<Message> b = gui::button<Message>(mirrored_row(app.ui_urdu, 6.0f, std::move(parts)));
  b.padding(gui::Padding{4, 10, 4, 10}).style(style::outlined_pill_button).on_press(picker_message(target));
  return b;
}

gui::Element key_prompt_view(bool urdu, bool with_button) {
  const ui::UiText& t = ui::ui_text(urdu);
  gui::Container text(
      ui::label_figtree(t[ui::slot::hear_the_script_read_aloud], 12.0f, view::palette_colour(10), ai::intro_text_width));
  // The label and its box take the same width limit, so the text wraps there instead of spreading
  // over the column, which fills what it is given.
  text.max_width(ai::intro_text_width);
  gui::Flex column = gui::column(ui::align_to_start(urdu, std::move(text)));
  column.spacing(6.0f).width(gui::Length::fill()).padding(gui::Padding{8, 12, 8, 12});
  if (with_button) {
    view::ButtonContent get = view::ButtonContent::make(urdu, view::ButtonTone::Link, t[ui::slot::get_a_key]);
    get.icon = view::icons::external_link();
    get.press(Message(MessageTag::OpenElevenLabsKeyPage));
    column.push(view::aligned_header(urdu, get));
  }
  return column;
}

}  // namespace qirt::readthrough
