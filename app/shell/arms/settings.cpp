// The settings, AI and About sheets, the interface language, web pages and
// the command bar, whose rows run as the messages their buttons send.

#include "app/editing/command_actions.hpp"
#include "app/editing/palette.hpp"
#include "app/editing/typing.hpp"
#include "app/online/ai.hpp"
#include "app/online/updates.hpp"
#include "app/panels/overlays.hpp"
#include "app/readthrough/session.hpp"
#include "app/shell/arms.hpp"
#include "app/shell/update.hpp"
#include "app/state/messages/settings.hpp"

namespace qirt::arms {
namespace {

// The toast is dropped only when the language really changes, and then only if it has no action or
// its action is RenameVersion. The test compares against the old app.ui_urdu, so it has to run
// before the assignment.
Task set_interface_language(App& app, bool urdu) {
  // A notice is in the old language; toasts that offer something stay.
  if (app.toast && urdu != app.ui_urdu &&
      (!app.toast->action || std::holds_alternative<toast_action::RenameVersion>(*app.toast->action)))
    app.toast.reset();
  app.ui_urdu = urdu;
  return Task::none();
}

Task toggle_ai_settings(App& app) {
  if (!app.ai_settings_open) return ai::open_ai_settings(app);
  main::close_overlays(app);
  return Task::none();
}

Task toggle_about(App& app) {
  // Read before close_overlays, which may clear the flag; otherwise a second toggle would open the
  // sheet again instead of closing it.
  const bool was_open = app.about_open;
  main::close_overlays(app);
  app.command_query.reset();
  app.about_open = !was_open;
  using Phase = UpdateState::Phase;
  const Phase p = app.update_state.phase;
  // A check starts only when the sheet opens, and not while one is running, a download is under
  // way or a result is already held. Any other phase checks again on each opening.
  if (was_open || p == Phase::Checking || p == Phase::UpToDate || p == Phase::Available || p == Phase::Downloading)
    return Task::none();
  return updates::start_update_check(app, 0);
}

// Closes the sheet only when it is already open on tab 1. Open on tab 0, it stays open and moves
// to tab 1; closed, it opens there.
Task show_preferences(App& app) {
  const bool was_open = app.settings_open;
  const std::uint8_t tab = app.settings_tab;
  main::close_overlays(app);
  app.settings_open = !(was_open && tab == 1);
  app.settings_tab = 1;
  return Task::none();
}

Task toggle_command_bar(App& app) {
  if (app.command_query) {
    app.command_query.reset();
    return Task::none();
  }
  app.settings_open = false;
  // The optional itself marks the bar as open, so an empty string means open with nothing typed,
  // while nullopt means closed.
  app.command_query = std::string();
  app.command_selection = 0;
  return gui::task::focus<Message>(gui::WidgetId("command-input"));
}

Task move_command_selection(App& app, std::int32_t step) {
  if (!app.command_query) return Task::none();
  const std::size_t rows = palette::shown_command_count(palette::matching_commands(app));
  // With no rows the remainder below would divide by zero.
  if (rows == 0) return Task::none();
  const auto count = static_cast<std::int64_t>(rows);
  // Wraps at both ends. In C++ the remainder of a negative number is negative, hence the added
  // count: with 5 rows, row 0 and step -1 give -1, then 4; row 4 and step 1 give 0.
  const std::int64_t next = ((static_cast<std::int64_t>(app.command_selection) + step) % count + count) % count;
  app.command_selection = static_cast<std::uint32_t>(next);
  return Task::none();
}

// Runs the given row, or the selected one when none is given. The number is checked against a
// fresh ranking, and one past the shown rows leaves the bar open.
Task run_command_row(App& app, std::optional<std::uint64_t> row) {
  if (!app.command_query) return Task::none();
  const CommandRanking ranking = palette::matching_commands(app);
  const std::uint64_t at = row.value_or(app.command_selection);
  if (at >= palette::shown_command_count(ranking)) return Task::none();
  // Closed before the command runs, so a command that sets command_query itself is not undone. The
  // bar closes even if the row yields no message.
  app.command_query.reset();
  std::optional<Message> m = palette::command_message(app, ranking.entries[ranking.order[at]].action);
  return m ? main::update(app, std::move(*m)) : Task::none();
}

}  // namespace

Task settings(App& app, Message& message) {
  // The group's own tags, under the message tags' names: -Werror=switch-enum refuses one left out.
  using MessageTag = group_tags::Settings;
  switch (group_tag<MessageTag>(message)) {
    case MessageTag::SetInterfaceLanguage:
      if (const auto* m = message.get<msg::SetInterfaceLanguage>()) return set_interface_language(app, m->urdu != 0);
      return Task::none();
    case MessageTag::ToggleSettings:
      app.command_query.reset();
      app.ai_settings_open = app.about_open = false;
      // settings_tab is left alone, so the sheet reopens on the tab last set.
      app.settings_open = !app.settings_open;
      return Task::none();
    case MessageTag::ToggleAiSettings:
      return toggle_ai_settings(app);
    case MessageTag::ToggleAbout:
      return toggle_about(app);
    case MessageTag::SetSettingsTab:
      if (const auto* m = message.get<msg::SetSettingsTab>()) app.settings_tab = m->tab;
      return Task::none();
    case MessageTag::ShowPreferences:
      return show_preferences(app);
    case MessageTag::OpenAbout:
      // Does nothing when already open, since the toggle would close it. The full qualification is
      // needed because the local alias MessageTag hides the program-wide tags.
      return app.about_open ? Task::none() : main::update(app, qirt::MessageTag::ToggleAbout);
    case MessageTag::OpenWebPage:
      if (const auto* m = message.get<msg::OpenWebPage>()) updates::open_url(m->address, app.online.open_url);
      return Task::none();
    case MessageTag::CloseOverlays:
      main::close_overlays(app);
      return Task::none();
    case MessageTag::ToggleCommandBar:
      return toggle_command_bar(app);
    case MessageTag::CommandQueryChanged:
      // Text that arrives after the bar has closed is dropped; storing it would open the bar
      // again.
      if (const auto* m = message.get<msg::CommandQueryChanged>(); m && app.command_query) {
        app.command_query = editing::one_line_text(m->text);
        app.command_selection = 0;
      }
      return Task::none();
    case MessageTag::MoveCommandSelection:
      if (const auto* m = message.get<msg::MoveCommandSelection>()) return move_command_selection(app, m->step);
      return Task::none();
    case MessageTag::RunCommandRow:
      if (const auto* m = message.get<msg::RunCommandRow>()) return run_command_row(app, m->row);
      return Task::none();
  }
  return Task::none();  // never reached: update hands each arm its own group
}

}  // namespace qirt::arms
