/*
 * Builds the About side panel from the app's state and turns its buttons into messages.
 * view_about_panel stacks the blocks made by the local helpers, and the version row goes through
 * version_control, which draws what version_line decides from the update check's phase. That
 * decision is a plain value, so it can be compared without drawing a widget. The interface
 * language picks the texts and the side the blocks are aligned to.
 */
#include "app/view/about_panel.hpp"

#include "app/online/updates.hpp"
#include "app/state/messages/settings.hpp"
#include "app/state/messages/updates.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/ui/theme.hpp"
#include "app/view/aligned_header.hpp"
#include "app/view/button_content.hpp"
#include "app/view/command_icons.hpp"
#include "app/view/icons.hpp"
#include "app/view/panel_frame.hpp"
#include "app/view/pieces.hpp"
#include "app/view/settings_rows.hpp"
#include "app/view/status_icons.hpp"
#include "app/view/switches.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/online/endpoints.hpp"

namespace qirt::view {
namespace {

// Palette slots as palette_colour and tinted_icon take them, so they must follow the palette's
// order. The first equals VersionLine's default status_slot: a status that sets no slot gets the
// same colour as the maker link's icon.
constexpr std::size_t muted_slot = 10, accent_text_slot = 19, danger_slot = 21;
constexpr const char* maker_name = "Qirt";
constexpr const char* maker_site = "https://qirt.app";
constexpr const char* copyright_line = "© 2026 Qirt";

// The name and its pill form a row inside the column of texts. mirrored_row orders a row for the
// language, but a column gets its side only from align, so Urdu needs both.
gui::Element header(bool rtl, const ui::UiText& t) {
  const ui::Palette& p = theme::current_palette();
  std::vector<gui::Element> name;
  name.push_back(role_text(TextRole::Title, "Qirt", p.text));
  name.push_back(pill_label(t[ui::slot::free_beta], false));
  gui::Flex texts = gui::column(ui::mirrored_row(rtl, 8, std::move(name)),
                                role_text(TextRole::Small, t[ui::slot::screenwriting_in_english_and_urdu], p.text_secondary));
  texts.spacing(2).align(rtl ? gui::Alignment::End : gui::Alignment::Start);
  std::vector<gui::Element> parts;
  parts.push_back(gui::image(cached_handle()).width(gui::Length::fixed(72)).height(gui::Length::fixed(72)));
  parts.push_back(std::move(texts));
  return ui::mirrored_row(rtl, 12, std::move(parts));
}

// The version number is shown in every phase; status and button follow only when version_line set
// them. An idle check gives the number and a button, a running one the number and a status.
gui::Element version_control(const App& app) {
  const bool rtl = app.ui_urdu;
  const ui::Palette& p = theme::current_palette();
  const VersionLine line = version_line(app);
  std::vector<gui::Element> parts;
  parts.push_back(ui::colored_text(build::version, 13, p.text_secondary));
  // The dot is added together with the status, so a line without one has no separator left hanging
  // before the button.
  if (line.status) {
    parts.push_back(ui::colored_text("·", 12, p.text_muted));
    parts.push_back(ui::colored_text(*line.status, 12, palette_colour(line.status_slot)));
  }
  if (line.button) {
    ButtonContent b = ButtonContent::make(rtl, line.primary ? ButtonTone::Primary : ButtonTone::Secondary,
                                          line.button->first);
    b.large = false;
    parts.push_back(button_content(b.press(line.button->second)));
  }
  return ui::mirrored_row(rtl, 10, std::move(parts));
}

// Name, icon and the line below are the content of one button, so a press anywhere on the block
// opens the site.
gui::Element maker_link(bool rtl, const ui::UiText& t) {
  const ui::Palette& p = theme::current_palette();
  std::vector<gui::Element> top;
  top.push_back(role_text(TextRole::Caption, t[ui::slot::powered_by], p.text_muted));
  top.push_back(ui::strong_text_str(maker_name, 15, p.text));
  top.push_back(tinted_icon(icons::external_link(), 14, muted_slot));
  gui::Flex content = gui::column(ui::mirrored_row(rtl, 6, std::move(top)),
                                  role_text(TextRole::Caption, t[ui::slot::maker_line], p.text_muted));
  content.spacing(4).align(rtl ? gui::Alignment::End : gui::Alignment::Start);
  gui::Button<Message> b = gui::button<Message>(std::move(content));
  b.padding(12).style(style::ghost_button).on_press(Message(msg::OpenWebPage{maker_site}));
  return b;
}

gui::Element credits(bool rtl, const ui::UiText& t) {
  const ui::Palette& p = theme::current_palette();
  std::vector<gui::Element> row;
  row.push_back(role_text(TextRole::Caption, t[ui::slot::made_in_pakistan], p.text_muted));
  // The space takes the free width and drives the two texts to opposite ends, which works only in
  // a row that fills its line.
  row.push_back(gui::horizontal_space());
  row.push_back(role_text(TextRole::Caption, copyright_line, p.text_muted));
  gui::Flex line = ui::mirrored_fill_row(rtl, 0, std::move(row));
  gui::Flex column =
      gui::column(ui::label_figtree(t[ui::slot::pages_set_in_courier_prime], 11, p.text_muted, 384), std::move(line));
  column.spacing(6).width(gui::Length::fill());
  return column;
}

}  // namespace

// Starts from an empty line and fills in what the phase needs. Checking and Downloading set no
// button, which keeps a second check from being started here while one runs.
VersionLine version_line(const App& app) {
  const bool u = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(u);
  // Built before the switch because Idle, UpToDate and Failed share it.
  const auto check_now = std::make_pair(std::string(t[ui::slot::check_now]), Message(msg::CheckForUpdates{1}));
  VersionLine line;
  switch (app.update_state.phase) {
    case UpdateState::Phase::Idle:
      line.button = check_now;
      break;
    case UpdateState::Phase::Checking:
      line.status = std::string(t[ui::slot::checking_150]);
      break;
    case UpdateState::Phase::UpToDate:
      line.status = std::string(t[ui::slot::up_to_date]);
      line.button = check_now;
      break;
    case UpdateState::Phase::Available:
      // A Linux copy never installs an update itself, so there is never a
      // prepared installer to restart into: the found version and its button.
      if (app.update_state.release) {
        // Available without a release leaves the line empty, and the row then shows the version
        // alone. With one, label and message come as a pair from update_action_message, and
        // `primary` makes version_control use the Primary tone.
        line.status = i18n::version_out(t, u, app.update_state.release->version);
        line.status_slot = accent_text_slot;
        line.button = updates::update_action_message(u, *app.update_state.release);
        line.primary = true;
      }
      break;
    case UpdateState::Phase::Downloading:
      line.status = std::string(t[ui::slot::downloading]);
      break;
    case UpdateState::Phase::Failed:
      line.status = std::string(t[ui::slot::couldn_t_check_for_a]);
      line.status_slot = danger_slot;
      line.button = check_now;
      break;
  }
  return line;
}

gui::Element view_about_panel(const App& app) {
  const bool rtl = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(rtl);
  const ui::Palette& p = theme::current_palette();
  ButtonContent learn = ButtonContent::make(rtl, ButtonTone::Secondary, t[ui::slot::learn_qirt]);
  learn.icon = icons::information();
  learn.large = false;
  learn.press(Message(MessageTag::ToggleGuide));
  std::vector<gui::Element> rows;
  rows.push_back(setting_row(rtl, t[ui::slot::version_148], version_control(app)));
  rows.push_back(setting_row(rtl, t[ui::slot::check_for_new_versions_daily], toggle_daily_update_check(app.check_updates)));
  gui::Flex body = gui::column(header(rtl, t),
                               ui::label_figtree(t[ui::slot::made_for_urdu_nastaliq_on], 13, p.text_secondary, 384),
                               view::aligned_header(rtl, learn), settings_group(rtl, t[ui::slot::updates], std::move(rows)),
                               maker_link(rtl, t), credits(rtl, t));
  body.spacing(16).width(gui::Length::fill());
  SidePanel panel = SidePanel::make(rtl);
  panel.title = std::string(t[ui::slot::about]);
  panel.width = 420;
  panel.body.push_back(std::move(body));
  return placed_side_panel(app, std::move(panel));
}

}  // namespace qirt::view
