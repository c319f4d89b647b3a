/*
 * Keeps copies of the open script inside its own ".qirt" document, and deletes them or puts them
 * back on request. The actions first ask `store_path` for the file and stop when there is none.
 * Their changes to the store run inside `files::keep_known_across`, which holds the path's write
 * lock and renews the window's mark of the file, so its own change is not later taken for another
 * program's. The panel's rows are then reloaded from the store. The daily request writes nothing
 * itself: it only describes what a save should keep, and `app.daily_version_mark` remembers that
 * it was handed out.
 */
#include "app/files/versions.hpp"
#include "app/files/save_failure.hpp"

#include <limits>

#include "app/files/open.hpp"
#include "app/files/prefs_file.hpp"
#include "app/files/unix_time.hpp"
#include "app/files/write_ticket.hpp"
#include "app/files/install_document.hpp"
#include "app/reports/comparison.hpp"
#include "app/state/geometry.hpp"
#include "app/state/toast.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/numbers.hpp"
#include "app/ui/texts.hpp"
#include "app/view/date_label.hpp"
#include "qirt/editor/editor.hpp"
#include "qirt/store/versions.hpp"

namespace qirt::versions {

namespace {

std::int64_t now_seconds() { return static_cast<std::int64_t>(files::unix_seconds()); }
std::string today() { return view::local_date(now_seconds()); }

void show_save_failure(App& app, const std::string& error) {
  main::show_toast(app, files::save_failure_text(app.ui_urdu, error), ToastKind::Problem);
}

void show_open_failure(App& app, const std::string& error) {
  main::show_toast(app, i18n::open_failed(ui::ui_text(app.ui_urdu), error), ToastKind::Problem);
}

// A toast without expiry: it stays until another replaces it.
void show_staying_toast(App& app, std::string text, ToastAction action) {
  main::show_toast_with_action(app, std::move(text), std::move(action), true);
}

}  // namespace

std::string today_label(bool urdu) { return view::date_label(urdu, today(), today()); }

std::optional<std::filesystem::path> store_path(const App& app) {
  if (!app.path || files::file_kind(*app.path) != FileKind::Qirt) return std::nullopt;
  // With an error code, a file system failure reads as "not a regular file" instead of throwing,
  // so an unreachable document counts as having no store.
  std::error_code error;
  if (!std::filesystem::is_regular_file(*app.path, error)) return std::nullopt;
  return app.path;
}

std::int64_t current_episode(const App& app) { return app.serial ? app.serial->current_id : 0; }

namespace {

// The request with the local day it belongs to.
std::optional<std::pair<DailyVersionRequest, std::string>> daily_request_of_today(const App& app,
                                                                                 const std::filesystem::path& path) {
  // Only a write to the open document's own path is due a daily version; a save to another path
  // gets none.
  if (!app.path || !prefs::same_path(app.path->string(), path.string())) return std::nullopt;
  std::error_code error;
  // A file not yet on disk has no earlier text to keep.
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  // The clock is read once, so the day and its midnight agree even when midnight passes during the
  // call.
  const std::int64_t now = now_seconds();
  const std::string day = view::local_date(now);
  const std::int64_t episode = current_episode(app);
  // The mark must match in path, episode and day; a difference in one of them, such as the next
  // morning, makes a version due again.
  if (app.daily_version_mark && std::get<0>(*app.daily_version_mark) == path.string() &&
      std::get<1>(*app.daily_version_mark) == episode && std::get<2>(*app.daily_version_mark) == day)
    return std::nullopt;
  const std::string date = view::date_label(app.ui_urdu, day, day);
  // `since` is now less the seconds elapsed today: at 09:30 on an ordinary day that takes off
  // 34200 and lands on midnight.
  DailyVersionRequest request{path.string(), i18n::start_of_day(ui::ui_text(app.ui_urdu), date), episode,
                              now - view::seconds_since_local_midnight(now)};
  return std::make_pair(std::move(request), day);
}

}  // namespace

std::optional<DailyVersionRequest> daily_version_due(const App& app, const std::filesystem::path& path) {
  auto due = daily_request_of_today(app, path);
  if (!due) return std::nullopt;
  return std::move(due->first);
}

std::optional<DailyVersionRequest> daily_version_request(App& app, const std::filesystem::path& path) {
  auto due = daily_request_of_today(app, path);
  if (!due) return std::nullopt;
  // The mark is set as the request is handed out, before any write, so a caller should ask only
  // when it is about to pass the request to a save.
  app.daily_version_mark = std::make_tuple(path.string(), due->first.episode, due->second);
  return std::move(due->first);
}

void refresh_version_list(App& app, const std::filesystem::path& path) {
  // An unset list means the panel is closed, and filling it here would open it.
  if (!app.versions_panel) return;
  auto listed = store::list_versions(path.string(), current_episode(app));
  if (listed) app.versions_panel = std::move(*listed);
}

void record_export_version(App& app, const std::string& format_name) {
  const auto path = store_path(app);
  if (!path) return;
  const std::string date = today_label(app.ui_urdu);
  const std::string label = i18n::exported_version(ui::ui_text(app.ui_urdu), format_name, date);
  // The callback runs with the path's lock held, and that mutex is not recursive: it must not
  // commit the document or call `keep_known_across` for the same path.
  files::keep_known_across(*path, *app.known_file, [&] {
    (void)store::add_version(path->string(), app.editor.script, label, current_episode(app), store::VersionKind::Export);
  });
  refresh_version_list(app, *path);
}

Task save_named_version(App& app) {
  const auto path = store_path(app);
  if (!path) {
    show_staying_toast(app, std::string(ui::ui_text(app.ui_urdu)[ui::slot::versions_are_kept_inside_a]),
                       toast_action::SaveImportAs{});
    return Task::none();
  }
  const std::int64_t episode = current_episode(app);
  std::uint32_t named = 0;
  // Only named versions are counted, so two named ones among five rows give the label number 3. A
  // listing that fails leaves the count at 0 and the label at number 1.
  if (auto listed = store::list_versions(path->string(), episode))
    for (const auto& entry : *listed) named += entry.kind == store::VersionKind::Named ? 1 : 0;
  const std::string label = i18n::draft_label(ui::ui_text(app.ui_urdu), app.ui_urdu, named + 1, today_label(app.ui_urdu));
  // The starting error is only a placeholder: `keep_known_across` runs the callback whether or not
  // the file is still the known one, and the callback assigns the real result.
  store::Result<std::int64_t> added = store::StoreError::not_a_script();
  files::keep_known_across(*path, *app.known_file,
                           [&] { added = store::add_named_version(path->string(), app.editor.script, label, episode); });
  if (!added) {
    show_save_failure(app, added.error().text());
    return Task::none();
  }
  refresh_version_list(app, *path);
  main::show_toast_with_action(app,
                               i18n::version_saved(ui::ui_text(app.ui_urdu), label),
                               toast_action::RenameVersion{static_cast<std::uint64_t>(*added)}, false);
  return Task::none();
}

Task delete_version(App& app, std::int64_t id) {
  const auto path = store_path(app);
  if (!path) return Task::none();
  // The Compare screen of this version goes first: its Restore and marking would find nothing.
  Task back = app.comparison && app.comparison->version_id == id ? compare::close_comparison(app) : Task::none();
  store::Result<store::StoredVersion> deleted = store::StoreError::not_a_script();
  files::keep_known_across(*path, *app.known_file, [&] { deleted = store::delete_version(path->string(), id); });
  // The comparison may already be closed here, so its task is returned on failure as well.
  if (!deleted) {
    show_save_failure(app, deleted.error().text());
    return back;
  }
  // The label is copied out before the whole row moves into `app.deleted_version`, which holds one
  // deletion: a later one replaces it.
  const std::string label = deleted->label;
  app.deleted_version = std::move(*deleted);
  refresh_version_list(app, *path);
  show_staying_toast(app, i18n::version_deleted(ui::ui_text(app.ui_urdu), label), toast_action::UndoDeleteVersion{});
  return back;
}

Task undo_delete_version(App& app) {
  // The undo toast has no expiry, so it is taken down here even when there is nothing to put back.
  app.toast.reset();
  if (!app.deleted_version) return Task::none();
  // The row is taken out and the slot cleared before the write, so a repeated undo does nothing.
  const store::StoredVersion version = std::move(*app.deleted_version);
  app.deleted_version.reset();
  // The row goes back into the open file; a deletion from another file was dropped when it closed.
  const auto path = store_path(app);
  if (!path) return Task::none();
  const Status put = [&]() -> Status {
    store::Status result;
    files::keep_known_across(*path, *app.known_file, [&] { result = store::put_version(path->string(), version); });
    if (!result) return result.error().to_error();
    return {};
  }();
  if (!put) show_save_failure(app, put.error().text);
  refresh_version_list(app, *path);
  return Task::none();
}

std::string version_label(const App& app, std::int64_t id) {
  if (app.versions_panel)
    for (const auto& entry : *app.versions_panel)
      if (entry.id == id) return entry.label;
  if (app.comparison && app.comparison->version_id == id) return app.comparison->label;
  return {};
}

// Loads the version, stores the open text as a version of its own, and only then installs the
// loaded one. A failure in either of the first two steps returns with the open text untouched.
Task restore_version(App& app, std::int64_t id) {
  const auto path = store_path(app);
  if (!path) return Task::none();
  const std::string label = version_label(app, id);
  auto loaded = store::load_version(path->string(), id);
  if (!loaded) {
    show_open_failure(app, loaded.error().text());
    return Task::none();
  }
  const std::int64_t episode = current_episode(app);
  store::Result<std::optional<std::int64_t>> safety = store::StoreError::not_a_script();
  files::keep_known_across(*path, *app.known_file, [&] {
    safety = store::add_version(path->string(), app.editor.script, i18n::before_restoring(ui::ui_text(app.ui_urdu), label),
                                episode, store::VersionKind::Restore);
  });
  // Only an error stops the restore; a success that carries no id goes on.
  if (!safety) {
    show_save_failure(app, safety.error().text());
    return Task::none();
  }
  Script restored = std::move(*loaded);
  // Measured before the install replaces the open script. The casts keep the result signed: 900
  // restored words against 1200 open ones give -300.
  const std::int64_t delta = static_cast<std::int64_t>(restored.word_count()) -
                             static_cast<std::int64_t>(app.editor.script.word_count());
  // The writing record stays the open document's, so going back to an older text does not lose the
  // days recorded since. In a serial the profiles stay as they are too, while a single script
  // takes those of the version.
  restored.writing = app.editor.script.writing;
  if (app.serial) restored.profiles = app.editor.script.profiles;
  // Installing drops the episode waiting to be restored; a version restore keeps it.
  std::vector<serial::PendingEpisode> kept_pending;  // a vector: GCC 12 misreads an optional's copy here
  if (app.pending_episode) kept_pending.push_back(*app.pending_episode);
  const auto versions_panel = app.versions_panel;
  // From here until the install takes it back, `app.serial` is moved from and must not be read,
  // not even through `current_episode`.
  auto serial = std::move(app.serial);
  if (serial) {
    serial->edit_images.clear();  // the open episode's history goes with its text
    // Only the open episode's summaries describe the replaced text; the
    // stored episodes' still hold.
    serial->summaries.erase(serial->current_id);
    serial->summary_cache.reset();
  }
  // The same file stays open: what this window knows of it stays too.
  auto known = app.known_file;
  auto conflict = app.file_conflict;
  main::install_opened_document(app, std::move(restored), app.path, std::move(serial));
  app.known_file = std::move(known);
  app.file_conflict = std::move(conflict);
  if (!kept_pending.empty()) app.pending_episode = kept_pending.front();
  app.versions_panel = versions_panel;
  const std::string day = today();
  // The difference goes to today's entry only, and only when the record already ends with one.
  if (!app.editor.script.writing.empty() && app.editor.script.writing.back().day == day)
    editor::shift_day_word_counts(app.editor, day, delta);
  // The largest value stands for no real revision, so the restored text does not pass for saved:
  // the file still holds the replaced text until the next save.
  app.editor.saved_revision = std::numeric_limits<std::uint64_t>::max();
  // Needs the panel list put back above, since it skips a closed panel; the reload adds the
  // version stored before restoring.
  refresh_version_list(app, *path);
  main::show_toast(app, i18n::version_restored(ui::ui_text(app.ui_urdu), label), ToastKind::Success);
  return main::scroll_pages_to(0);
}

}  // namespace qirt::versions
