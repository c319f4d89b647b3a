#include "app/files/document_file.hpp"

#include "app/files/open.hpp"
#include "app/files/recovery.hpp"
#include "app/files/save.hpp"
#include "app/files/session_lock.hpp"
#include "app/files/write_ticket.hpp"
#include "app/state/jobs.hpp"
#include "app/state/messages/saving.hpp"
#include "app/state/path_text.hpp"
#include "app/state/toast.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/texts.hpp"

namespace qirt::files {

namespace {

std::string file_name(const std::string& path) { return main::path_text(std::filesystem::path(path).filename()); }

}  // namespace

std::optional<store::FileMark> current_mark(const std::filesystem::path& path) {
  if (file_kind(path) != FileKind::Qirt) return store::status_mark(path.string());
  auto mark = store::document_mark(path.string());
  // A file that no longer reads as a script is not the one this window knew.
  if (!mark) return store::status_mark(path.string());
  return *mark;
}

void adopt_document_file(App& app, const std::optional<store::FileMark>& mark) {
  app.known_file->set_mark(mark);
  app.file_conflict.reset();
  // The hold lives beside this run's copy; without a recovery folder there is none.
  if (!mark || !app.recovery_path || !app.path) return;
  const OpenFileHold hold = hold_open_file(app.recovery_path->parent_path(), *mark);
  if (hold.descriptor >= 0)
    app.known_file->keep_hold(std::shared_ptr<void>(new OpenFileHold(hold), [](void* held) {
      const auto* kept = static_cast<OpenFileHold*>(held);
      release_open_file(*kept);
      delete kept;
    }));
  if (!hold.elsewhere) return;
  const auto& t = ui::ui_text(app.ui_urdu);
  main::show_toast(app, i18n::fill(t[ui::slot::name_is_open_in_another_window], "{name}", file_name(app.path->string())),
                   ToastKind::Problem);
}

gui::MessageDialog changed_file_dialog(bool urdu, const std::string& name, bool missing) {
  const auto& t = ui::ui_text(urdu);
  namespace s = ui::slot;
  gui::MessageDialog dialog;
  dialog.title = i18n::fill(t[missing ? s::name_was_moved_or_deleted : s::name_was_changed_elsewhere], "{name}", name);
  if (missing) {
    dialog.text = std::string(t[s::your_changes_are_safe_save_again]);
    dialog.buttons = {std::string(t[s::save_as]), std::string(t[s::save_here_again]), std::string(t[s::not_now])};
  } else {
    dialog.text = std::string(t[s::your_changes_are_safe_keep_both]);
    dialog.buttons = {std::string(t[s::keep_both]), std::string(t[s::reload_theirs]), std::string(t[s::write_over_it])};
  }
  return dialog;
}

ConflictChoice conflict_choice(gui::MessageAnswer answer, bool missing) {
  switch (answer) {
    case gui::MessageAnswer::First:
      return ConflictChoice::KeepBoth;
    case gui::MessageAnswer::Second:
      return missing ? ConflictChoice::WriteOver : ConflictChoice::Reload;
    case gui::MessageAnswer::Third:
      return missing ? ConflictChoice::NotNow : ConflictChoice::WriteOver;
    case gui::MessageAnswer::Dismissed:
      break;
  }
  return ConflictChoice::NotNow;
}

Task ask_about_changed_file(App& app) {
  if (!app.path) return Task::none();
  std::error_code error;
  const bool missing = !std::filesystem::exists(*app.path, error);
  if (app.file_conflict && app.file_conflict->asking) return Task::none();
  app.file_conflict = FileConflict{app.path->string(), missing, true};
  const std::uint64_t generation = app.document_generation;
  return jobs::message_job(changed_file_dialog(app.ui_urdu, file_name(app.path->string()), missing),
                           [generation, missing](gui::MessageAnswer answer) -> Message {
                             return msg::FileConflictAnswered{
                                 generation, static_cast<std::uint8_t>(conflict_choice(answer, missing))};
                           });
}

Task answer_changed_file(App& app, std::uint64_t generation, ConflictChoice choice) {
  // An answer about a document that is no longer open, or a conflict settled meanwhile, does nothing.
  if (generation != app.document_generation || !app.file_conflict) return Task::none();
  app.file_conflict->asking = false;
  const std::filesystem::path path = app.file_conflict->path;
  switch (choice) {
    case ConflictChoice::KeepBoth:
      // Once saved under the new name that file is the document; the old one stays as the other side left it.
      return open_save_as_dialog(app, std::nullopt);
    case ConflictChoice::Reload:
      // The writer chose the file as it is now over this window's text.
    {
      Task opened = open_path(app, path);
      // Until it opens, the text stays where it is, in the copy too.
      if (app.document_generation == generation) return opened;
      app.daily_version_mark.reset();
      if (app.recovery_path) retire_recovery_copy(*app.recovery_path);
      return opened;
    }
    case ConflictChoice::WriteOver:
      (void)save_to_path(app, path, SaveCheck::WriteOver);
      return Task::none();
    case ConflictChoice::NotNow:
      break;
  }
  return Task::none();
}

}  // namespace qirt::files
