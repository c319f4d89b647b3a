#include "app/files/serial.hpp"
#include "app/files/autosave.hpp"
#include "app/files/save_failure.hpp"

#include <fstream>
#include <limits>
#include <sstream>

#include "app/files/atomic_write.hpp"
#include "app/files/open.hpp"
#include "app/files/path_escape.hpp"
#include "app/files/prefs_file.hpp"
#include "app/reports/goals.hpp"
#include "app/files/recovery.hpp"
#include "app/files/versions.hpp"
#include "app/files/write_ticket.hpp"
#include "app/files/install_document.hpp"
#include "app/state/geometry.hpp"
#include "app/state/jobs.hpp"
#include "app/state/messages/saving.hpp"
#include "app/state/toast.hpp"

namespace qirt::files {

namespace {

void show_failure_once(App& app, const std::string& error) {
  if (app.save_failure_shown) return;
  app.save_failure_shown = true;
  main::show_toast(app, save_failure_text(app.ui_urdu, error), ToastKind::Problem);
}

// The sidecar names the document's file; without one it must not exist, or a
// restore would give the untitled text an unrelated file's path.
void update_sidecar(const std::filesystem::path& copy, const std::optional<std::filesystem::path>& document) {
  const std::filesystem::path sidecar = sidecar_path(copy);
  if (document) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(*document, error);
    (void)write_file_atomically(sidecar, escape_path(error ? *document : absolute));
  } else {
    std::error_code ignored;
    std::filesystem::remove(sidecar, ignored);
  }
}

}  // namespace

std::filesystem::path sidecar_path(const std::filesystem::path& copy) {
  std::filesystem::path sidecar = copy;
  sidecar.replace_extension("origin");
  return sidecar;
}

std::optional<std::filesystem::path> read_sidecar(const std::filesystem::path& copy) {
  std::ifstream in(sidecar_path(copy), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  const std::string line = text.str();
  if (line.empty() || line.find('\n') != std::string::npos || line.find('\r') != std::string::npos)
    return std::nullopt;
  auto path = unescape_path(line);
  if (!path || !path->is_absolute()) return std::nullopt;
  return path;
}

namespace {

// What one autosave writes, decided on the main thread.
struct AutosaveWrite {
  std::filesystem::path target;
  bool in_place = false;
  // This run's copy, which takes the text when the ".qirt" file itself cannot.
  std::optional<std::filesystem::path> fallback;
  std::optional<versions::DailyVersionRequest> daily;
  WriteTicket ticket;
};

// None when nothing protects the document (no recovery folder for a file
// that is not a ".qirt"). Writes the sidecar now, before the copy.
std::optional<AutosaveWrite> plan_autosave(const App& app) {
  AutosaveWrite plan;
  plan.in_place = app.path && file_kind(*app.path) == FileKind::Qirt;
  if (!plan.in_place && !app.recovery_path) return std::nullopt;
  plan.target = plan.in_place ? *app.path : *app.recovery_path;
  if (plan.in_place) plan.fallback = app.recovery_path;
  else update_sidecar(plan.target, app.path);
  plan.ticket = take_write_ticket();
  return plan;
}

// The write itself: on the executor, or on the main thread as the run ends.
std::optional<std::string> write_autosave(const AutosaveWrite& plan, const Script& script,
                                          const std::optional<store::StoredSerial>& serial) {
  if (plan.daily) versions::add_daily_version(*plan.daily);
  const auto written = commit_document(plan.target, script, serial,
                                       plan.in_place ? WriteTarget::OwnFile : WriteTarget::OtherFile, plan.ticket);
  if (written) return std::nullopt;
  if (plan.fallback) {
    update_sidecar(*plan.fallback, plan.target);
    (void)commit_document(*plan.fallback, script, serial, WriteTarget::OtherFile, plan.ticket);
  }
  return written.error().text;
}

bool has_unwritten_changes(const App& app) {
  const std::uint64_t revision = app.editor.revision;
  return revision != app.editor.saved_revision && app.last_background_save != revision;
}

const char* no_recovery_folder(bool urdu) {
  return urdu ? "بحالی کی نقل کا فولڈر نہیں ملا" : "there is no folder for recovery copies";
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
  return jobs::executor_job(
      [plan = std::move(*plan), script = app.editor.script, serial = serial::stored_parts(app)] {
        return write_autosave(plan, script, serial);
      },
      [generation, revision, copy](std::optional<std::string> error) -> Message {
        return msg::BackgroundSaveFinished{std::move(error), generation, revision, copy};
      },
      msg::BackgroundSaveFinished{std::string("the save stopped unexpectedly"), generation, revision, copy});
}

Status autosave_before_exit(const App& app) {
  if (!has_unwritten_changes(app)) return {};
  auto plan = plan_autosave(app);
  if (!plan) return make_error(no_recovery_folder(false));
  if (plan->in_place) plan->daily = versions::daily_version_due(app, plan->target);
  if (auto error = write_autosave(*plan, app.editor.script, serial::stored_parts(app))) return make_error(*error);
  if (plan->in_place && app.recovery_path) retire_recovery_copy(*app.recovery_path);
  return {};
}

void finish_autosave(App& app, std::uint64_t generation, std::uint64_t revision, bool to_recovery,
                     const std::optional<std::string>& error) {
  app.saving = false;
  if (error) {
    show_failure_once(app, *error);
    return;
  }
  // After a success a later failure is news again.
  app.save_failure_shown = false;
  if (generation != app.document_generation) return;
  app.last_background_save = revision;
  // The file itself holds the text now: a copy an earlier failure left is stale.
  if (!to_recovery && app.recovery_path) retire_recovery_copy(*app.recovery_path);
  if (to_recovery || app.editor.revision < revision) return;
  // A manual save of newer text in between keeps its mark; the restore marker always yields.
  const std::uint64_t saved = app.editor.saved_revision;
  if (saved == std::numeric_limits<std::uint64_t>::max() || revision > saved) app.editor.saved_revision = revision;
}

Task recover_session(App& app, const std::filesystem::path& copy) {
  const std::optional<std::filesystem::path> origin = read_sidecar(copy);
  auto loaded = store::load_serial(copy.string());
  if (!loaded) {
    main::show_toast(app, (app.ui_urdu ? "فائل نہیں کھل سکی: " : "Couldn’t open that file: ") + loaded.error().text(),
                     ToastKind::Problem);
    return Task::none();
  }
  // The copy is a store file: its settings are the writer's, whatever the origin's format.
  main::install_opened_document(app, std::move(loaded->script), origin, serial::from_parts(std::move(loaded->serial)),
                                main::SettingsOrigin::Script);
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
      update_sidecar(*app.recovery_path, origin);
      std::filesystem::remove(sidecar_path(copy), error);
    } else {
      remove_recovery_copy(copy);
    }
  }
  app.toast.reset();
  return main::scroll_pages_to(0);
}

}  // namespace qirt::files
