#include "app/files/serial.hpp"
#include "app/files/autosave.hpp"
#include "app/files/save_failure.hpp"

#include <limits>

#include "app/files/atomic_write.hpp"
#include "app/files/document_file.hpp"
#include "app/files/open.hpp"
#include "app/files/path_escape.hpp"
#include "app/files/prefs_file.hpp"
#include "app/files/regular_file.hpp"
#include "app/reports/goals.hpp"
#include "app/files/recovery.hpp"
#include "app/files/session_lock.hpp"
#include "app/files/versions.hpp"
#include "app/files/write_ticket.hpp"
#include "app/files/install_document.hpp"
#include "app/state/geometry.hpp"
#include "app/state/jobs.hpp"
#include "app/state/messages/saving.hpp"
#include "app/state/path_text.hpp"
#include "app/state/toast.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/texts.hpp"

namespace qirt::files {

namespace {

// A sidecar holds a path and a line of numbers: far less than this.
constexpr std::size_t sidecar_limit = 64 << 10;

void show_failure_once(App& app, const std::string& error) {
  if (app.save_failure_shown) return;
  app.save_failure_shown = true;
  main::show_toast(app, save_failure_text(app.ui_urdu, error), ToastKind::Problem);
}

}  // namespace

std::filesystem::path sidecar_path(const std::filesystem::path& copy) {
  std::filesystem::path sidecar = copy;
  sidecar.replace_extension("origin");
  return sidecar;
}

// The sidecar names the document's file; without one it must not exist, or a
// restore would give the untitled text an unrelated file's path.
void update_sidecar(const std::filesystem::path& copy, const std::optional<std::filesystem::path>& document,
                    const std::optional<store::FileMark>& mark) {
  const std::filesystem::path sidecar = sidecar_path(copy);
  if (document) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(*document, error);
    std::string text = escape_path(error ? *document : absolute);
    if (mark) text += "\n" + store::file_mark_text(*mark);
    // Most autosaves find it already right.
    if (const auto now = read_regular_file(sidecar, sidecar_limit); now && now->bytes == text) return;
    (void)write_file_atomically_marked(sidecar, text, 0600);
  } else {
    std::error_code ignored;
    std::filesystem::remove(sidecar, ignored);
  }
}

std::optional<Origin> read_origin(const std::filesystem::path& copy) {
  auto read = read_regular_file(sidecar_path(copy), sidecar_limit);
  if (!read) return std::nullopt;
  const std::string& text = read->bytes;
  const std::size_t end = text.find('\n');
  const std::string line = text.substr(0, end);
  if (line.empty() || line.find('\r') != std::string::npos) return std::nullopt;
  auto path = unescape_path(line);
  if (!path || !path->is_absolute()) return std::nullopt;
  Origin origin{*path, std::nullopt};
  // An older run's sidecar is the path alone; a second line must be a mark.
  if (end != std::string::npos) {
    origin.mark = store::parse_file_mark(std::string_view(text).substr(end + 1));
    if (!origin.mark) return std::nullopt;
  }
  return origin;
}

std::optional<std::filesystem::path> read_sidecar(const std::filesystem::path& copy) {
  auto origin = read_origin(copy);
  if (!origin) return std::nullopt;
  return origin->path;
}

namespace {

// What one autosave writes, decided on the main thread.
struct AutosaveWrite {
  std::filesystem::path target;
  bool in_place = false;
  // This run's copy, which takes the text when the ".qirt" file itself cannot.
  std::optional<std::filesystem::path> fallback;
  // The document's file and its mark as the window knows it: what the copy's sidecar records.
  std::optional<std::filesystem::path> document;
  std::shared_ptr<KnownFile> known;
  std::optional<versions::DailyVersionRequest> daily;
  WriteTicket ticket;
};

// What came of it: an error text, or the document's file changed elsewhere.
struct AutosaveOutcome {
  std::optional<std::string> error;
  bool changed_elsewhere = false;
};

// The copy and its sidecar, written together under the copy's lock.
Result<CommitOutcome> write_copy(const std::filesystem::path& copy, std::shared_ptr<const Script> script,
                                 const std::optional<store::StoredSerial>& serial, WriteTicket ticket,
                                 const std::optional<std::filesystem::path>& document,
                                 const std::optional<store::FileMark>& mark) {
  CommitGuard guard;
  guard.first = [&] { update_sidecar(copy, document, mark); };
  guard.then = [&] { make_private(copy); };
  return commit_document(copy, std::move(script), serial, WriteTarget::RecoveryCopy, ticket, guard);
}

// None when nothing protects the document (no recovery folder for a file
// that is not a ".qirt").
std::optional<AutosaveWrite> plan_autosave(const App& app) {
  AutosaveWrite plan;
  // While the file's change waits for the writer's answer, the text goes to the copy.
  plan.in_place = app.path && file_kind(*app.path) == FileKind::Qirt && !app.file_conflict;
  if (!plan.in_place && !app.recovery_path) return std::nullopt;
  plan.target = plan.in_place ? *app.path : *app.recovery_path;
  if (plan.in_place) plan.fallback = app.recovery_path;
  plan.document = app.path;
  plan.known = app.known_file;
  plan.ticket = take_write_ticket();
  return plan;
}

std::optional<store::KeptVersion> daily_keep(const std::optional<versions::DailyVersionRequest>& daily) {
  if (!daily) return std::nullopt;
  return store::KeptVersion{daily->episode, daily->label, store::VersionKind::Daily, daily->since};
}

// The write itself: on the writer's worker, or on the main thread as the run ends.
AutosaveOutcome write_autosave(const AutosaveWrite& plan, const std::shared_ptr<const Script>& script,
                               const std::optional<store::StoredSerial>& serial) {
  const auto mark = plan.known ? plan.known->mark() : std::nullopt;
  if (!plan.in_place) {
    auto written = write_copy(plan.target, script, serial, plan.ticket, plan.document, mark);
    if (!written) return {written.error().text, false};
    return {};
  }
  CommitGuard guard;
  guard.known = plan.known;
  guard.keep = daily_keep(plan.daily);
  const auto written = commit_document(plan.target, script, serial, WriteTarget::OwnFile, plan.ticket, guard);
  if (written && *written != CommitOutcome::ChangedElsewhere) return {};
  // The file cannot take the text, or is no longer the one this window
  // knew: the copy keeps it, its sidecar naming the file as last known.
  if (plan.fallback) (void)write_copy(*plan.fallback, script, serial, plan.ticket, plan.target, mark);
  if (written) return {std::nullopt, true};
  return {written.error().text, false};
}

bool has_unwritten_changes(const App& app) {
  const std::uint64_t revision = app.editor.revision;
  return revision != app.editor.saved_revision && app.last_background_save != revision;
}

std::string no_recovery_folder(bool urdu) {
  return std::string(ui::ui_text(urdu)[ui::slot::no_folder_for_recovery_copies]);
}

}  // namespace

Task autosave(App& app) {
  if (app.saving || !has_unwritten_changes(app)) return Task::none();
  auto plan = plan_autosave(app);
  if (!plan) {
    // Unprotected work is said once rather than left to be lost in silence.
    show_failure_once(app, no_recovery_folder(app.ui_urdu));
    return Task::none();
  }
  goals::tally_words_this_hour(app);
  app.saving = true;
  if (plan->in_place) plan->daily = versions::daily_version_request(app, plan->target);
  const std::uint64_t generation = app.document_generation;
  const std::uint64_t revision = app.editor.revision;
  const std::uint8_t copy = plan->in_place ? 0 : 1;
  // On the writer's own worker: the home screen's reads or an export on the pool never hold it up.
  return jobs::writer_job(
      [plan = std::move(*plan), script = std::make_shared<const Script>(app.editor.script),
       serial = serial::stored_parts(app)] {
        return write_autosave(plan, script, serial);
      },
      [generation, revision, copy](AutosaveOutcome outcome) -> Message {
        const std::uint8_t written_to = outcome.changed_elsewhere ? 2 : copy;
        return msg::BackgroundSaveFinished{std::move(outcome.error), generation, revision, written_to};
      },
      msg::BackgroundSaveFinished{std::string("the save stopped unexpectedly"), generation, revision, copy});
}

Status autosave_before_exit(const App& app) {
  if (!has_unwritten_changes(app)) return {};
  auto plan = plan_autosave(app);
  if (!plan) return make_error(no_recovery_folder(false));
  if (plan->in_place) plan->daily = versions::daily_version_due(app, plan->target);
  const AutosaveOutcome outcome =
      write_autosave(*plan, std::make_shared<const Script>(app.editor.script), serial::stored_parts(app));
  if (outcome.error) return make_error(*outcome.error);
  if (plan->in_place && !outcome.changed_elsewhere && app.recovery_path) retire_recovery_copy(*app.recovery_path);
  return {};
}

Task finish_autosave(App& app, std::uint64_t generation, std::uint64_t revision, std::uint8_t copy,
                     const std::optional<std::string>& error) {
  app.saving = false;
  if (error) {
    show_failure_once(app, *error);
    return Task::none();
  }
  // After a success a later failure is news again.
  app.save_failure_shown = false;
  if (generation != app.document_generation) return Task::none();
  app.last_background_save = revision;
  // The text is safe in the copy; the writer decides about the file.
  if (copy == 2) return ask_about_changed_file(app);
  // The file itself holds the text now: a copy an earlier failure left is stale.
  const bool to_recovery = copy != 0;
  if (!to_recovery && app.recovery_path) retire_recovery_copy(*app.recovery_path);
  if (to_recovery || app.editor.revision < revision) return Task::none();
  // A manual save of newer text in between keeps its mark; the restore marker always yields.
  const std::uint64_t saved = app.editor.saved_revision;
  if (saved == std::numeric_limits<std::uint64_t>::max() || revision > saved) app.editor.saved_revision = revision;
  return Task::none();
}

Status keep_in_recovery_copy(const App& app) {
  if (!app.recovery_path) return make_error(no_recovery_folder(app.ui_urdu));
  auto written = write_copy(*app.recovery_path, std::make_shared<const Script>(app.editor.script),
                            serial::stored_parts(app), take_write_ticket(),
                            app.path, app.known_file->mark());
  if (!written) return written.error();
  return {};
}

namespace {

// Whether the file at the sidecar's path is still the one the copy came
// from: the very file and state its mark records; for an older run's
// sidecar, without a mark, a file not changed since the copy was written.
bool still_the_origin(const Origin& origin, const std::filesystem::path& copy,
                      const std::optional<store::FileMark>& now) {
  if (!now) return false;
  if (origin.mark) return *now == *origin.mark;
  const auto file = store::status_mark(origin.path.string()), written = store::status_mark(copy.string());
  return file && written && file->modified_ns <= written->modified_ns;
}

std::string restored_untitled_text(bool urdu, const std::filesystem::path& origin, bool gone) {
  const auto& t = ui::ui_text(urdu);
  return i18n::fill(t[gone ? ui::slot::name_is_gone_since_the_copy : ui::slot::name_changed_since_the_copy], "{name}",
                  main::path_text(origin.filename()));
}

}  // namespace

Task recover_session(App& app, const std::filesystem::path& copy) {
  const std::optional<Origin> origin = read_origin(copy);
  auto loaded = store::load_serial(copy.string());
  if (!loaded) {
    // Set aside once refused, so that it never hides an older copy that loads.
    set_aside_recovery_copy(copy);
    std::string text = i18n::open_failed(ui::ui_text(app.ui_urdu), loaded.error().text());
    const auto next = find_leftover_session(app.recovery_path, copy.parent_path());
    if (!next) {
      main::show_toast(app, std::move(text), ToastKind::Problem);
      return Task::none();
    }
    text += " " + std::string(ui::ui_text(app.ui_urdu)[ui::slot::older_unsaved_changes_too]);
    main::show_toast_with_action(app, std::move(text), toast_action::RecoverSession{next->string()}, true);
    return Task::none();
  }
  // Restored into its file only while that is still the file it came from.
  const std::optional<store::FileMark> now = origin ? current_mark(origin->path) : std::nullopt;
  const bool into_origin = origin && still_the_origin(*origin, copy, now);
  std::optional<std::filesystem::path> path;
  if (into_origin) path = origin->path;
  // The copy is a store file: its settings are the writer's, whatever the origin's format.
  main::install_opened_document(app, std::move(loaded->script), path, serial::from_parts(std::move(loaded->serial)),
                                main::SettingsOrigin::Script);
  app.toast.reset();  // the offer; what follows may say more
  if (into_origin) adopt_document_file(app, now);
  goals::tally_words_this_hour(app);
  app.editor.saved_revision = std::numeric_limits<std::uint64_t>::max();
  // The restored text becomes this run's copy at once, so a crash right after
  // the restore still finds it; the leftover itself is gone either way.
  const bool own = app.recovery_path && prefs::same_path(copy.string(), app.recovery_path->string());
  if (!own) {
    std::error_code error;
    bool moved = false;
    if (app.recovery_path) {
      std::filesystem::rename(copy, *app.recovery_path, error);
      moved = !error;
    }
    if (moved) {
      update_sidecar(*app.recovery_path, path, now);
      make_private(*app.recovery_path);
      std::filesystem::remove(sidecar_path(copy), error);
    } else {
      remove_recovery_copy(copy);
    }
  }
  if (origin && !into_origin)
    main::show_toast(app, restored_untitled_text(app.ui_urdu, origin->path, !now), ToastKind::Problem);
  return main::scroll_pages_to(0);
}

}  // namespace qirt::files
