// Find and replace over the open script.

#include "app/editing/find.hpp"

#include <array>
#include <limits>

#include "app/editing/after_edit.hpp"
#include "app/files/serial.hpp"
#include "app/files/serial_edits.hpp"
#include "app/files/serial_summary.hpp"
#include "app/panels/overlays.hpp"
#include "app/reports/goals.hpp"
#include "app/state/toast.hpp"
#include "app/ui/formatters.hpp"
#include "qirt/editor/caret.hpp"

namespace qirt::find {
namespace {

// Searches the open script and, when asked, the other episodes of its serial, then steps through
// or replaces what it found. All state lives in App: refresh_matches rebuilds the match list and
// picks the current match, and stepping and replacing work from that list. Its offsets fit only
// the script it was made from, so both replace functions end by refreshing. The other episodes'
// scripts and counts are cached separately, and go_to_match and replace_all look at those counts
// to tell whether to reach beyond the open script.
constexpr std::uint32_t closed = 2;
// Counted in bytes, with the limit itself excluded: 79 still pre-fills. An Urdu letter takes two
// bytes in UTF-8, so 40 of them are already too many.
constexpr std::size_t max_prefill_bytes = 80;

// Needs find_current to be set and within find_matches. It does not check this itself; its callers
// do.
Task select_current(App& app) {
  const FindMatch& m = app.find_matches[*app.find_current];
  editor::select_range_in_block(app.editor, m.block, m.start, m.end);
  return editing::keep_caret_visible(app);
}

// Caps instead of wrapping round: 4294967296 becomes 4294967295.
std::uint32_t count32(std::uint64_t n) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(n, std::numeric_limits<std::uint32_t>::max()));
}

// Every-episode find reaches the other episodes of a serial of two or more.
bool serial_wide(const App& app) {
  return app.find_every_episode && app.serial && app.serial->episode_count() >= 2;
}

std::array<std::uint8_t, 3> option_bytes(const App& app) {
  return {std::uint8_t(app.find_whole_words), std::uint8_t(app.find_match_case), app.find_scope};
}

void forget_other_episodes(App& app) {
  app.find_episode_counts.clear();
  app.find_episode_scripts.reset();
  app.find_counted_query.reset();
}

// The other episodes' counts, recounted only when the query, an option or
// the loaded episodes changed, so typing here searches only the open script.
void refresh_episode_counts(App& app) {
  // The scripts are gathered once and then kept. A fresh set forgets the counted query, which
  // forces the recount below.
  if (serial_wide(app) && !app.find_episode_scripts) {
    app.find_episode_scripts = serial::collect_episodes(app);
    app.find_counted_query.reset();
  }
  // The counts go but the gathered scripts stay, so emptying the query and typing a new one does
  // not gather them again here.
  if (!serial_wide(app) || app.find_query.empty() || !app.find_episode_scripts) {
    app.find_episode_counts.clear();
    app.find_counted_query.reset();
    return;
  }
  if (app.find_counted_query == app.find_query && app.find_counted_options == option_bytes(app)) return;
  app.find_episode_counts.clear();
  for (const auto& [position, script] : *app.find_episode_scripts) {
    // Episodes without a match are left out, so an empty list is what tells stepping and
    // replace_all to stay in the open script.
    const std::size_t n = editor_find::find_matches(script, app.find_query, options(app)).size();
    if (n > 0) app.find_episode_counts.emplace_back(position, n);
  }
  app.find_counted_query = app.find_query;
  app.find_counted_options = option_bytes(app);
}

bool has_matches_in(const App& app, std::uint64_t position) {
  for (const auto& [at, n] : app.find_episode_counts)
    if (at == position && n > 0) return true;
  return false;
}

// Past the first or last match here: the next episode round the serial with
// matches, entered at its first (forward) or last match.
std::optional<Task> step_into_other_episode(App& app, bool forward) {
  // nullopt tells go_to_match to step within the open script; a returned task means the step has
  // been dealt with.
  if (app.find_episode_counts.empty() || !app.serial) return std::nullopt;
  const std::size_t count = app.find_matches.size();
  const bool at_edge = count == 0 || (app.find_current && *app.find_current == (forward ? count - 1 : 0));
  if (!at_edge) return std::nullopt;
  const std::uint64_t n = app.serial->episode_count();
  const std::uint64_t c = app.serial->open_position();
  for (std::uint64_t k = 1; k < n; ++k) {
    // With 4 episodes and position 2 open, forward tries 3, 0, 1 and backward tries 1, 0, 3. As k
    // stays below n, the open episode is never a candidate, and adding n before taking k away
    // keeps the unsigned value from dropping below zero.
    const std::uint64_t candidate = forward ? (c + k) % n : (c + n - k) % n;
    if (!has_matches_in(app, candidate)) continue;
    Task switched = serial::switch_episode(app, candidate);
    Task refreshed = refresh_matches(app, false);
    if (!is_open(app)) return Task::none();
    std::vector<Task> tasks{std::move(switched), std::move(refreshed)};
    if (!app.find_matches.empty()) {
      // refresh_matches chose a match by the selection; entering from another episode calls for
      // the first or last one instead, so that choice is overwritten before the match is shown.
      app.find_current = forward ? 0 : app.find_matches.size() - 1;
      tasks.push_back(show_current_match(app));
    }
    return batch(std::move(tasks));
  }
  return std::nullopt;
}

}  // namespace

FindOptions options(const App& app) {
  FindOptions o;
  o.whole_word = app.find_whole_words;
  o.match_case = app.find_match_case;
  // A scope byte above 4 falls back to All instead of being cast to an enumerator that may not
  // exist.
  o.scope = app.find_scope <= 4 ? static_cast<FindScope>(app.find_scope) : FindScope::All;
  return o;
}

bool is_open(const App& app) { return app.find_mode != closed; }

Task open_find_bar(App& app, bool replace) {
  main::close_overlays(app);
  const std::string selected = editor::selected_text(app.editor);
  const bool prefill = !selected.empty() && selected.find('\n') == std::string::npos && selected.size() < max_prefill_bytes;
  if (!is_open(app)) {
    // Opening from closed clears the query and sets the options back. A bar that is already open
    // keeps them, and stays in replace mode even when called without `replace`.
    close_find_bar(app);
    app.find_whole_words = app.find_match_case = app.find_every_episode = false;
    app.find_scope = 0;
    app.find_mode = 0;
  }
  if (replace) app.find_mode = 1;
  app.find_focused = true;
  if (prefill) app.find_query = selected;
  Task shown = refresh_matches(app, true);
  // With nothing to look for yet, the writer types that first.
  const bool to_replacement = replace && !app.find_query.empty();
  return batch({std::move(shown), gui::task::focus<Message>(gui::WidgetId(to_replacement ? "replace-input" : "find-input"))});
}

void close_find_bar(App& app) {
  forget_other_episodes(app);
  app.find_mode = closed;
  app.find_query.clear();
  app.find_replacement.clear();
  app.find_matches.clear();
  app.find_current.reset();
  app.find_focused = false;
}

Task refresh_matches(App& app, bool select) {
  if (!is_open(app)) return Task::none();
  refresh_episode_counts(app);
  app.find_matches = app.find_query.empty()
                         ? std::vector<FindMatch>{}
                         : editor_find::find_matches(app.editor.script, app.find_query, options(app));
  if (app.find_matches.empty()) {
    app.find_current.reset();
    return Task::none();
  }
  const TextPos s = app.editor.selection().start();
  // Stays 0 when no match lies at or after the selection, which wraps round to the first. With
  // matches in blocks 2 and 7, a selection in block 4 gives index 1 and one in block 9 gives index
  // 0.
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
  if (!is_open(app)) return Task::none();
  // Asked before the check for an empty list, so that a script with no matches of its own can
  // still lead on to another episode.
  if (auto entered = step_into_other_episode(app, step > 0)) return std::move(*entered);
  if (app.find_matches.empty()) return Task::none();
  const auto count = static_cast<std::int64_t>(app.find_matches.size());
  std::int64_t next = 0;
  // A C++ remainder keeps the sign of its left side, hence the added count: from match 0 of 5 with
  // step -1, -1 % 5 is -1, and (-1 + 5) % 5 gives 4.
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
  // A replacement of another length shifts the later offsets in the block, so the list is rebuilt.
  // Which match comes next depends on where the selection starts after the edit.
  return batch({std::move(edited), refresh_matches(app, true)});
}

Task replace_all(App& app) {
  if (!is_open(app)) return Task::none();
  const bool across = !app.find_episode_counts.empty() && app.serial;
  if (app.find_matches.empty() && !across) return Task::none();
  const editing::EditMark before = editing::mark(app);
  const std::size_t here = app.find_matches.size();
  // Has to be taken before the first replacement, since exclude_untyped_words is given the total
  // from before the change.
  const std::int64_t words_before = goals::total_words(app);
  if (here > 0) editor_find::replace_matches(app.editor, app.find_matches, app.find_replacement);
  // Words a replace-all brings in or takes out were not written today.
  goals::exclude_untyped_words(app, words_before);
  serial::StoredEdits others;
  if (across) {
    // Copies, so that each stored episode is searched with the same query and given the same
    // replacement, whatever happens to app during the call.
    const std::string query = app.find_query, replacement = app.find_replacement;
    const FindOptions how = options(app);
    others = serial::edit_stored_episodes(
        app,
        [&](Editor& e) {
          const auto matches = editor_find::find_matches(e.script, query, how);
          if (!matches.empty()) editor_find::replace_matches(e, matches, replacement);
          return matches.size();
        },
        before.revision);
  }
  Task edited = editing::after_edit(app, before);
  // The changed episodes are loaded afresh by the next refresh.
  app.find_episode_scripts.reset();
  const auto& t = ui::ui_text(app.ui_urdu);
  // With 3 replaced here and 4 in 2 stored episodes, the toast speaks of 7 in 3 episodes. With
  // none replaced here, the open episode is not counted.
  std::string text = others.episodes > 0
                         ? ui::shortcut_label(i18n::replaced_in_episodes(t, app.ui_urdu, count32(others.replaced + here),
                                                                         count32(others.episodes + (here > 0 ? 1 : 0))))
                         : i18n::replaced_count(t, app.ui_urdu, count32(here));
  text += serial::left_unchanged_note(app.ui_urdu, others.left_unchanged);
  main::show_toast(app, text, others.left_unchanged.empty() ? ToastKind::Success : ToastKind::Problem);
  return batch({std::move(edited), refresh_matches(app, false)});
}

}  // namespace qirt::find
