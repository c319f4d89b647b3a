// Find and replace over the open script.

#include "app/editing/find.hpp"

#include <limits>

#include "app/editing/after_edit.hpp"
#include "app/reports/goals.hpp"
#include "app/shell/overlays.hpp"
#include "app/shell/toast.hpp"
#include "app/ui/formatters.hpp"
#include "qirt/editor/caret.hpp"

namespace qirt::find {
namespace {

constexpr std::uint32_t closed = 2;
constexpr std::size_t max_prefill_bytes = 80;

Task select_current(App& app) {
  const FindMatch& m = app.find_matches[*app.find_current];
  editor::select_range_in_block(app.editor, m.block, m.start, m.end);
  return editing::keep_caret_visible(app);
}

std::uint32_t count32(std::size_t n) {
  return static_cast<std::uint32_t>(std::min<std::size_t>(n, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

FindOptions options(const App& app) {
  FindOptions o;
  o.whole_word = app.find_whole_words;
  o.match_case = app.find_match_case;
  o.scope = app.find_scope <= 4 ? static_cast<FindScope>(app.find_scope) : FindScope::All;
  return o;
}

bool is_open(const App& app) { return app.find_mode != closed; }

Task open_find_bar(App& app, bool replace) {
  main::close_overlays(app);
  const std::string selected = editor::selected_text(app.editor);
  const bool prefill = !selected.empty() && selected.find('\n') == std::string::npos && selected.size() < max_prefill_bytes;
  if (!is_open(app)) {
    close_find_bar(app);
    app.find_whole_words = app.find_match_case = app.find_every_episode = false;
    app.find_scope = 0;
    app.find_mode = 0;
  }
  if (replace) app.find_mode = 1;
  app.find_focused = true;
  if (prefill) app.find_query = selected;
  Task shown = refresh_matches(app, true);
  return batch({std::move(shown), gui::task::focus<Message>(gui::WidgetId(replace ? "replace-input" : "find-input"))});
}

void close_find_bar(App& app) {
  app.find_mode = closed;
  app.find_query.clear();
  app.find_replacement.clear();
  app.find_matches.clear();
  app.find_episode_counts.clear();
  app.find_current.reset();
  app.find_focused = false;
}

Task refresh_matches(App& app, bool select) {
  if (!is_open(app)) return Task::none();
  app.find_matches = app.find_query.empty()
                         ? std::vector<FindMatch>{}
                         : editor_find::find_matches(app.editor.script, app.find_query, options(app));
  if (app.find_matches.empty()) {
    app.find_current.reset();
    return Task::none();
  }
  const TextPos s = app.editor.selection().start();
  std::size_t current = 0;
  for (std::size_t i = 0; i < app.find_matches.size(); ++i) {
    const FindMatch& m = app.find_matches[i];
    if (m.block > s.block || (m.block == s.block && m.start >= s.offset)) {
      current = i;
      break;
    }
  }
  app.find_current = current;
  return select ? select_current(app) : Task::none();
}

Task show_current_match(App& app) {
  if (!is_open(app) || !app.find_current || *app.find_current >= app.find_matches.size()) return Task::none();
  return select_current(app);
}

Task go_to_match(App& app, std::int32_t step) {
  if (!is_open(app) || app.find_matches.empty()) return Task::none();
  const auto count = static_cast<std::int64_t>(app.find_matches.size());
  std::int64_t next = 0;
  if (app.find_current) next = ((static_cast<std::int64_t>(*app.find_current) + step) % count + count) % count;
  app.find_current = static_cast<std::size_t>(next);
  return select_current(app);
}

Task replace_current(App& app) {
  if (!is_open(app) || !app.find_current || *app.find_current >= app.find_matches.size()) return Task::none();
  const editing::EditMark before = editing::mark(app);
  const FindMatch m = app.find_matches[*app.find_current];
  editor::replace_in_block(app.editor, m.block, m.start, m.end, app.find_replacement);
  Task edited = editing::after_edit(app, before);
  return batch({std::move(edited), refresh_matches(app, true)});
}

Task replace_all(App& app) {
  if (!is_open(app) || app.find_matches.empty()) return Task::none();
  const editing::EditMark before = editing::mark(app);
  const std::size_t n = app.find_matches.size();
  const std::int64_t words_before = goals::total_words(app);
  editor_find::replace_matches(app.editor, app.find_matches, app.find_replacement);
  // Words a replace-all brings in or takes out were not written today.
  goals::exclude_untyped_words(app, words_before);
  Task edited = editing::after_edit(app, before);
  main::show_toast(app, i18n::replaced_count(ui::ui_text(app.ui_urdu), app.ui_urdu, count32(n)), ToastKind::Success);
  return batch({std::move(edited), refresh_matches(app, false)});
}

}  // namespace qirt::find
