// Find and replace messages: the bar's fields and options, stepping and replacing.

#include "app/editing/find.hpp"
#include "app/editing/typing.hpp"
#include "app/shell/arms.hpp"
#include "app/state/geometry.hpp"
#include "app/state/messages/find.hpp"
#include "app/state/raster_cache.hpp"

namespace qirt::arms {
namespace {

// Opens the find bar over the script pages. Scope 2 is the one in which the board is not shown, so
// a search started on the board first switches to the pages, draws them and scrolls them back to
// their stored position.
Task open_find(App& app, bool replace) {
  // Has to be read before the next line overwrites the scope.
  const bool board_shown = app.board_scope != 2;
  app.board_scope = 2;
  Task pages = Task::none();
  if (board_shown) {
    main::render_visible_pages(app);
    pages = main::scroll_pages_to(std::max(app.scroll_y, 0.0f));
  }
  // When the pages were already showing, the first task is none and only the bar's own task does
  // anything.
  return batch({std::move(pages), find::open_find_bar(app, replace)});
}

// The options are stored only while the bar is open, but the matches are refreshed and the input
// is focused in either case.
Task set_options(App& app, const msg::SetFindOptions& m) {
  if (find::is_open(app)) {
    app.find_whole_words = m.whole_words != 0;
    app.find_match_case = m.match_case != 0;
    // Scopes run up to 4 and anything larger falls back to 0, so 7 is stored as 0.
    app.find_scope = m.scope <= 4 ? m.scope : 0;
    app.find_focused = true;
  }
  return batch({find::refresh_matches(app, true), gui::task::focus<Message>(gui::WidgetId("find-input"))});
}

}  // namespace

Task find(App& app, Message& message) {
  // The group's own tags, under the message tags' names: -Werror=switch-enum refuses one left out.
  using MessageTag = group_tags::Find;
  switch (group_tag<MessageTag>(message)) {
    case MessageTag::OpenFind:
      // Any value other than 1 opens the bar without asking for replace.
      if (const auto* m = message.get<msg::OpenFind>()) return open_find(app, m->replace == 1);
      return Task::none();
    case MessageTag::FindQueryChanged:
      if (auto* m = message.get<msg::FindQueryChanged>(); m && find::is_open(app)) {
        // Pasted text may hold line breaks, while the query is a single line, so it is reduced
        // before the matches are refreshed from it.
        app.find_query = editing::one_line_text(m->text);
        app.find_focused = true;
      }
      return find::refresh_matches(app, true);
    case MessageTag::SetFindOptions:
      if (const auto* m = message.get<msg::SetFindOptions>()) return set_options(app, *m);
      return Task::none();
    case MessageTag::ReplaceTextChanged:
      if (auto* m = message.get<msg::ReplaceTextChanged>(); m && find::is_open(app)) {
        // The replacement has no part in what matches, so unlike a changed query it needs no
        // refresh.
        app.find_replacement = editing::one_line_text(m->text);
        app.find_focused = true;
      }
      return Task::none();
    case MessageTag::GoToMatch:
      if (const auto* m = message.get<msg::GoToMatch>()) return find::go_to_match(app, m->step);
      return Task::none();
    case MessageTag::ReplaceMatch:
      return find::replace_current(app);
    case MessageTag::ReplaceAll:
      return find::replace_all(app);
    case MessageTag::CloseFind:
      find::close_find_bar(app);
      return Task::none();
  }
  return Task::none();  // never reached: update hands each arm its own group
}

}  // namespace qirt::arms
