// Screens, panels and navigation: which screen covers the pages, the panels
// without further logic, and moves to a place in the script. Leaving a screen
// always goes back to the pages at the scroll offset the writer left them at.

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/files/version_compare.hpp"
#include "app/files/versions_panel.hpp"
#include "app/files/serial.hpp"
#include "app/files/serial_summary.hpp"
#include "app/editing/caret_scroll.hpp"
#include "app/editing/help.hpp"
#include "app/editing/jumps.hpp"
#include "app/editing/notes.hpp"
#include "app/editing/title_page.hpp"
#include "app/panels/board.hpp"
#include "app/reports/comparison.hpp"
#include "app/shell/arms.hpp"
#include "app/state/geometry.hpp"
#include "app/state/messages/pages_view.hpp"
#include "app/state/messages/screens.hpp"
#include "app/panels/overlays.hpp"
#include "app/state/raster_cache.hpp"
#include "app/shell/update.hpp"

namespace qirt::arms {
namespace {

constexpr std::uint8_t board_hidden = 2;

// Hides the board; true when it was shown.
bool leave_board(App& app) {
  const bool shown = app.board_scope != board_hidden;
  app.board_scope = board_hidden;
  app.hovered_board_card.reset();
  return shown;
}

// The pages come back from under another screen: redraw what shows and
// scroll "pages" to where the writer was.
Task resync_pages(App& app) {
  main::render_visible_pages(app);
  return main::scroll_pages_to(app.scroll_y);
}

Task show_pages(App& app) {
  const bool board_was_shown = leave_board(app);
  const bool screen_closed = main::leave_screens(app);
  if (!board_was_shown && !screen_closed) return Task::none();
  return resync_pages(app);
}

// The panels that close every other overlay before they open.
void toggle_alone(App& app, bool App::*flag) {
  const bool was_open = app.*flag;
  main::close_overlays(app);
  app.*flag = !was_open;
}

Task toggle_guide(App& app) {
  const bool was_open = app.guide_open;
  main::close_overlays(app);
  app.guide_open = !was_open;
  app.guide_chapter = 0;
  if (!was_open) app.tutorial_seen = true;
  return Task::none();
}

// The open episode's place in the serial: the number of episodes before it.
std::uint64_t open_episode_index(const App& app) { return app.serial ? app.serial->before.size() : 0; }

Task go_to_episode_scene(App& app, const msg::GoToEpisodeScene& m) {
  app.board_scope = board_hidden;
  app.board_episodes.clear();
  app.board_images.clear();
  std::vector<Task> tasks;
  if (m.episode != open_episode_index(app)) tasks.push_back(serial::switch_episode(app, m.episode));
  tasks.push_back(main::update(app, msg::GoToScene{m.scene}));
  return batch(std::move(tasks));
}

Task set_board_scope(App& app, const msg::SetBoardScope& m) {
  app.board_episodes.clear();
  app.board_images.clear();
  if (m.every_episode) serial::load_board_episodes(app);
  if (app.board_scope != board_hidden) app.board_scope = m.every_episode ? 1 : 0;
  return gui::task::scroll_to<Message>(gui::WidgetId("board"), gui::AbsoluteOffset{std::nullopt, 0.0f});
}

Task next_line_of(App& app, std::string_view character) {
  const bool screen_closed = main::leave_screens(app);
  const bool board_was_shown = leave_board(app);
  Task move = main::go_to_next_line_of(app, character);
  if (!board_was_shown && !screen_closed) return move;
  return batch({main::scroll_pages_to(std::max(app.scroll_y, 0.0f)), std::move(move)});
}

// A note row of the report: the pages, the block's scene when it is a
// heading, then the block's note.
Task go_to_note_block(App& app, std::size_t block) {
  Task go = Task::none();
  if (const auto scene = notes::leave_report_for(app, block)) go = main::update(app, msg::GoToScene{*scene});
  Task note = notes::open_scene_note(app, block);
  return batch({std::move(go), std::move(note)});
}

}  // namespace

Task screens(App& app, Message& message) {
  // The group's own tags, under the message tags' names: -Werror=switch-enum refuses one left out.
  using MessageTag = group_tags::Screens;
  switch (group_tag<MessageTag>(message)) {
    case MessageTag::ShowPages:
      return show_pages(app);
    case MessageTag::EditTitlePage:
      return title_page::start_editing(app);
    case MessageTag::ToggleChecks:
      toggle_alone(app, &App::checks_open);
      return Task::none();
    case MessageTag::ToggleShortcuts:
      toggle_alone(app, &App::shortcuts_open);
      return Task::none();
    case MessageTag::ToggleGuide:
      return toggle_guide(app);
    case MessageTag::OpenGuideChapter:
      if (const auto* m = message.get<msg::OpenGuideChapter>()) {
        app.guide_open = true;
        app.guide_chapter = m->chapter;
      }
      return Task::none();
    case MessageTag::OpenGuideTopic:
      if (const auto* m = message.get<msg::OpenGuideTopic>())
        return main::carry_out(app, help::open_guide_topic(app, m->topic));
      return Task::none();
    case MessageTag::OpenSettings:
      main::close_overlays(app);
      app.settings_open = true;
      app.settings_tab = 0;
      return Task::none();
    case MessageTag::GoToPage:
      if (const auto* m = message.get<msg::GoToPage>()) return main::go_to_page(app, m->page);
      return Task::none();
    case MessageTag::FitPageWidth: {
      // With no zoom of its own the effective zoom is the fit width (at
      // least 0.5, which the zoom's own clamp would give anyway); infinite
      // while the window or the page has no width.
      const float fit = main::effective_zoom(std::numeric_limits<float>::quiet_NaN(), app.window_width,
                                             app.layout.page_width);
      if (!std::isfinite(fit)) return Task::none();
      return main::set_zoom(app, fit);
    }
    case MessageTag::GoToReportScene:
      if (const auto* m = message.get<msg::GoToReportScene>()) {
        app.report_open = false;
        return main::update(app, msg::GoToScene{m->scene});
      }
      return Task::none();
    case MessageTag::OpenBoardCard:
      if (const auto* m = message.get<msg::OpenBoardCard>()) {
        leave_board(app);
        return main::update(app, msg::GoToScene{m->scene});
      }
      return Task::none();
    case MessageTag::GoToComparedBlock:
      if (const auto* m = message.get<msg::GoToComparedBlock>()) return compare::go_to_compared_block(app, m->block);
      return Task::none();
    case MessageTag::ToggleVersions:
      if (!app.versions_panel) return versions::open_versions_panel(app);
      app.versions_panel.reset();
      app.version_rename_id.reset();
      return Task::none();
    case MessageTag::CompareWithVersion:
      if (const auto* m = message.get<msg::CompareWithVersion>())
        return versions::compare_with_version(app, static_cast<std::int64_t>(m->version));
      return Task::none();
    case MessageTag::ToggleReport:
      if (!app.report_open) return main::open_report_screen(app);
      return main::leave_report_screen(app);
    case MessageTag::GoToNoteBlock:
      if (const auto* m = message.get<msg::GoToNoteBlock>()) return go_to_note_block(app, m->block);
      return Task::none();
    case MessageTag::CloseReport:
      return main::leave_report_screen(app);
    case MessageTag::GoToFinding:
      if (const auto* m = message.get<msg::GoToFinding>()) {
        leave_board(app);
        app.report_open = false;
        app.home.reset();
        return editing::go_to_block(app, m->block);
      }
      return Task::none();
    case MessageTag::ReportNextLineOf:
      if (const auto* m = message.get<msg::ReportNextLineOf>()) {
        app.report_open = false;
        main::render_visible_pages(app);
        return main::go_to_next_line_of(app, m->character);
      }
      return Task::none();
    case MessageTag::CloseComparison:
      return compare::close_comparison(app);
    case MessageTag::GoToCharacterLine:
      if (const auto* m = message.get<msg::GoToCharacterLine>()) {
        main::close_overlays(app);
        return editing::go_to_block(app, m->block);
      }
      return Task::none();
    case MessageTag::OpenBoard:
      return main::carry_out(app, board::open_board(app));
    case MessageTag::SetBoardScope:
      if (const auto* m = message.get<msg::SetBoardScope>()) return set_board_scope(app, *m);
      return Task::none();
    case MessageTag::GoToEpisodeScene:
      if (const auto* m = message.get<msg::GoToEpisodeScene>()) return go_to_episode_scene(app, *m);
      return Task::none();
    case MessageTag::NextLineOf:
      if (const auto* m = message.get<msg::NextLineOf>()) return next_line_of(app, m->character);
      return Task::none();
    case MessageTag::BackToCaret:
      return editing::center_caret(app);
  }
  return Task::none();  // never reached: update hands each arm its own group
}

}  // namespace qirt::arms
