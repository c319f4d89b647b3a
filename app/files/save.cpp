#include "app/files/serial.hpp"
#include "app/files/save.hpp"
#include "app/files/save_failure.hpp"

#include "app/files/autosave.hpp"
#include "app/files/dialog_folder.hpp"
#include "app/files/document_file.hpp"
#include "app/files/open.hpp"
#include "app/files/prefs_file.hpp"
#include "app/files/recovery.hpp"
#include "app/files/save_prompt.hpp"
#include "app/files/unix_time.hpp"
#include "app/files/versions.hpp"
#include "app/files/write.hpp"
#include "app/files/write_ticket.hpp"
#include "app/reports/goals.hpp"
#include "app/files/install_document.hpp"
#include "app/state/jobs.hpp"
#include "app/state/messages/saving.hpp"
#include "app/state/path_text.hpp"
#include "app/state/toast.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/texts.hpp"

// GCC 12 reports moving the pending action's variant as maybe-uninitialized; it is not.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

namespace qirt::files {

namespace {

bool same_file(const std::optional<std::filesystem::path>& open, const std::filesystem::path& path) {
  if (!open) return false;
  std::error_code error;
  if (std::filesystem::equivalent(*open, path, error)) return true;
  return prefs::same_path(open->string(), path.string());
}

}  // namespace

bool serial_has_several_episodes(const App& app) {
  return app.serial && app.serial->before.size() + app.serial->after.size() >= 1;
}

std::optional<std::filesystem::path> savable_path(const App& app) {
  if (!app.path) return std::nullopt;
  switch (file_kind(*app.path)) {
    case FileKind::Qirt:
      return app.path;
    case FileKind::Fountain:
    case FileKind::Fdx:
      if (serial_has_several_episodes(app)) return std::nullopt;
      return app.path;
    default:
      return std::nullopt;
  }
}

Task save(App& app) {
  const auto path = savable_path(app);
  if (!path) return open_save_as_dialog(app, std::nullopt);
  save_to_path(app, *path);
  return Task::none();
}

Task open_save_as_dialog(const App& app, std::optional<PendingAction> then) {
  gui::SaveFileDialog dialog;
  dialog.title = std::string(ui::ui_text(app.ui_urdu)[ui::slot::save_as_title]);
  dialog.filters = {gui::FileFilter{"Qirt", {"*.qirt"}}, gui::FileFilter{"Final Draft", {"*.fdx"}},
                    gui::FileFilter{"Fountain", {"*.fountain"}}};
  dialog.suggested_name = file_stem_for_title(main::document_display_name(app)) + ".qirt";
  dialog.folder = dialog_folder(app);
  return jobs::save_file_job(std::move(dialog), [then = std::move(then)](std::optional<std::filesystem::path> path) -> Message {
    msg::SaveAsPathChosen chosen;
    if (path) chosen.file = msg::FileChoice{path->string(), static_cast<std::uint8_t>(file_kind(*path))};
    chosen.then = then;
    return chosen;
  });
}

Task save_as_chosen(App& app, const std::optional<std::filesystem::path>& chosen, std::optional<PendingAction> then) {
  if (!chosen) return Task::none();
  std::filesystem::path path = *chosen;
  // A name typed without an extension is kept whole as a Qirt file, which holds everything.
  if (!path.has_extension() || path.extension() == ".") path += ".qirt";
  if (!save_to_path(app, path) || !then) return Task::none();
  return continue_pending_action(app, std::move(*then));
}

Task save_as_to_keep_versions(App& app) {
  app.toast.reset();
  return open_save_as_dialog(app, PendingAction{pending::SaveVersion{}});
}

namespace {

// What a write over a changed ".qirt" file keeps of the text it replaces.
std::optional<store::KeptVersion> replaced_text_version(const App& app, const std::filesystem::path& path) {
  if (file_kind(path) != FileKind::Qirt || !store::status_mark(path.string())) return std::nullopt;
  const std::string label = i18n::fill(ui::ui_text(app.ui_urdu)[ui::slot::changed_elsewhere_version], "{date}",
                                     versions::today_label(app.ui_urdu));
  return store::KeptVersion{versions::current_episode(app), label, store::VersionKind::Named, std::nullopt};
}

}  // namespace

bool save_to_path(App& app, const std::filesystem::path& path, SaveCheck check) {
  const std::string name = main::path_text(path.filename());
  const FileKind kind = file_kind(path);
  if (serial_has_several_episodes(app) && kind != FileKind::Qirt) {
    main::show_toast(app, std::string(ui::ui_text(app.ui_urdu)[ui::slot::a_serials_episodes_are_kept]),
                     ToastKind::Problem);
    return false;
  }
  // Today's tally first, so the file written holds it (a serial's counts every episode).
  goals::tally_words_this_hour(app);
  const WriteTarget target = same_file(app.path, path) ? WriteTarget::OwnFile : WriteTarget::OtherFile;
  CommitGuard guard;
  // The document's own file is checked against what this window knows of it;
  // another path becomes a file of its own to know.
  guard.known = target == WriteTarget::OwnFile ? app.known_file : std::make_shared<KnownFile>();
  guard.unchecked = check == SaveCheck::WriteOver;
  if (guard.unchecked) {
    guard.keep = replaced_text_version(app, path);
  } else if (kind == FileKind::Qirt) {
    // The day's first save of the open ".qirt" file keeps the text it replaces as a version.
    if (auto request = versions::daily_version_request(app, path))
      guard.keep = store::KeptVersion{request->episode, request->label, store::VersionKind::Daily, request->since};
  }
  // Waits for an autosave of the same file in flight; its older text never lands after this.
  const auto written =
      commit_document(path, std::make_shared<const Script>(app.editor.script), serial::stored_parts(app), target,
                      take_write_ticket(), guard);
  if (written && *written == CommitOutcome::ChangedElsewhere) {
    // Someone else's file is never written over unasked: the text waits in the copy.
    if (auto kept = keep_in_recovery_copy(app); !kept)
      main::show_toast(app, save_failure_text(app.ui_urdu, kept.error().text), ToastKind::Problem);
    app.queued_tasks.push_back(ask_about_changed_file(app));
    return false;
  }
  if (!written) {
    main::show_toast(app, save_failure_text(app.ui_urdu, written.error().text), ToastKind::Problem);
    return false;
  }
  app.editor.saved_revision = app.editor.revision;
  if (target == WriteTarget::OtherFile) {
    app.path = path;
    app.known_file = guard.known;
    adopt_document_file(app, guard.known->mark());
  }
  app.file_conflict.reset();
  const std::string path_string = path.string();
  home::push_recent_file(app.recent, path_string);
  home::stamp_opened(app.opened, app.recent, path_string, unix_seconds());
  if (app.recovery_path) retire_recovery_copy(*app.recovery_path);
  main::show_toast(app, i18n::saved_note(ui::ui_text(app.ui_urdu), app.ui_urdu, name), ToastKind::Success);
  return true;
}

}  // namespace qirt::files
