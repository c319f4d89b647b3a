/*
 * Assembles the settings side panel: a scope switch on top and, below it, either the script's own
 * column or the preferences built here. The byte in app.settings_tab decides which, and the same
 * byte marks the switch. Preference values come from App rather than from the script, and the
 * controls receive them just to show the current state. Rows are gathered into titled groups, and
 * the finished panel is handed to placed_side_panel.
 */
#include "app/view/settings_panel.hpp"

#include "app/ui/numbers.hpp"
#include "app/ui/pickers.hpp"
#include "app/ui/texts.hpp"
#include "app/view/panel_frame.hpp"
#include "app/view/script_settings.hpp"
#include "app/view/segments.hpp"
#include "app/view/settings_rows.hpp"
#include "app/view/switches.hpp"
#include "app/view/tooltip.hpp"
#include "qirt/core/lang.hpp"
#include "qirt/gui/flex.hpp"

namespace qirt::view {
namespace {

// Options over a free value type, since ByteOptions would not hold the daily goals: 500 and more
// do not fit a byte.
template <class T>
using Options = std::vector<ui::OptionItem<T>>;

gui::Element look_group(const App& app) {
  const bool u = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(u);
  // The numbers are compared with what app.appearance holds, so a new look needs the same number
  // in both places.
  const Options<std::uint8_t> appearance = {
      {0, std::string(t[ui::slot::auto_text_108])}, {1, std::string(t[ui::slot::light])}, {2, std::string(t[ui::slot::dark])},
      {3, std::string(t[ui::slot::sepia])}};
  // Each language is named in its own script whatever the interface language, so its readers can
  // recognise it from either one.
  const Options<std::uint8_t> language = {{0, "English"}, {1, "اردو"}};
  const Options<std::uint16_t> sizes = {
      {100, std::string(t[ui::slot::default_text])}, {115, std::string(t[ui::slot::large])}, {130, std::string(t[ui::slot::larger])}};
  std::vector<gui::Element> rows;
  rows.push_back(setting_row(u, t[ui::slot::appearance],
                             ui::appearance_picker(u, appearance, app.appearance)));
  // The interface language is a bool in App, so it is turned into the option's number: 1 for Urdu,
  // 0 for English.
  rows.push_back(setting_row(u, t[ui::slot::interface],
                             ui::interface_language_picker(u, language, u ? 1 : 0)));
  rows.push_back(setting_row(u, t[ui::slot::dark_page_in_the_dark],
                             toggle_dark_page(app.night_page)));
  rows.push_back(setting_row(u, t[ui::slot::interface_size],
                             ui::interface_size_picker(u, sizes, app.ui_scale)));
  rows.push_back(setting_row(u, t[ui::slot::increase_contrast], toggle_contrast(app.contrast)));
  return settings_group(u, t[ui::slot::look], std::move(rows));
}

gui::Element writing_group(const App& app) {
  const bool u = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(u);
  // Made on each pass: the digits follow the interface language.
  const Options<std::uint32_t> goals = {{0, std::string(t[ui::slot::none])},
                                        {250, lang::format_number(u, 250)},
                                        {500, lang::format_number(u, 500)},
                                        {1000, i18n::thousands_count(u, 1000)},
                                        {2000, i18n::thousands_count(u, 2000)}};
  std::vector<gui::Element> rows;
  rows.push_back(setting_row(u, t[ui::slot::daily_goal],
                             ui::daily_goal_picker(u, goals, app.daily_goal)));
  rows.push_back(setting_row(u, t[ui::slot::typewriter_scrolling],
                             toggle_typewriter(app.typewriter)));
  return settings_group(u, t[ui::slot::writing_103], std::move(rows));
}

gui::Element keyboard_group(const App& app) {
  const bool u = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(u);
  const Options<std::uint8_t> layouts = {{0, "CRULP"}, {1, "InPage"}};
  std::vector<gui::Element> rows;
  rows.push_back(setting_row(u, t[ui::slot::urdu_phonetic_keyboard],
                             toggle_phonetic_keyboard(app.urdu_keys)));
  // This row does not depend on the switch above: the layout can be chosen while the phonetic
  // keyboard is off.
  rows.push_back(setting_row(u, t[ui::slot::urdu_keyboard_layout],
                             ui::urdu_layout_picker(u, layouts, app.urdu_layout)));
  // The key hint is passed as the row's value, so it stands just before the chevron.
  rows.push_back(settings_link_row(u, t[ui::slot::keyboard_shortcuts], ctrl_hint("/"),
                                   Message(MessageTag::ToggleShortcuts)));
  return settings_group(u, t[ui::slot::keyboard], std::move(rows));
}

gui::Element preferences(const App& app) {
  gui::Flex column = gui::column(look_group(app), writing_group(app), keyboard_group(app));
  column.spacing(18).width(gui::Length::fill());
  return column;
}

}  // namespace

gui::Element view_settings_panel(const App& app) {
  const bool u = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(u);
  SidePanel panel = SidePanel::make(u);
  panel.title = std::string(t[ui::slot::settings]);
  panel.width = 420;
  const ByteOptions scopes = {{0, std::string(t[ui::slot::this_script])}, {1, std::string(t[ui::slot::preferences])}};
  // The switch goes in first because the body is shown in the order of its entries, and it has to
  // stay on top of either half.
  panel.body.push_back(settings_scope_segments(u, scopes, app.settings_tab));
  // Only 1 opens the preferences; any other tab value falls back to the script's settings. Just
  // the chosen half is built.
  panel.body.push_back(app.settings_tab == 1 ? preferences(app) : script_settings_column(app));
  return placed_side_panel(app, std::move(panel));
}

}  // namespace qirt::view
