// Save, export and save-prompt messages. Saving, exporting and recovery join
// here with the file commands; the prompt guards closing and new scripts.

#include "app/files/autosave.hpp"
#include "app/files/document_file.hpp"
#include "app/files/export.hpp"
#include "app/files/pdf_export.hpp"
#include "app/files/reveal.hpp"
#include "app/files/serial_export.hpp"
#include "app/files/save.hpp"
#include "app/files/save_prompt.hpp"
#include "app/shell/arms.hpp"
#include "app/state/messages/saving.hpp"
#include "app/panels/overlays.hpp"

namespace qirt::arms {

namespace {

// The export panel's Export button: the whole serial (one PDF or a folder of
// files) when every episode is asked for, else the open script in the format.
Task export_script(App& app) {
  if (app.export_every_episode && files::serial_has_several_episodes(app)) {
    if (app.export_format == 0 && app.export_as_one_pdf) return serial::choose_serial_pdf_path(app);
    return serial::choose_episode_folder(app);
  }
  if (app.export_format == 0) return main::choose_pdf_path(app);
  if (app.export_format > 4) return Task::none();
  const auto kind = files::export_kind(static_cast<files::ExportFormat>(app.export_format));
  return kind ? files::choose_export_path(app, *kind) : Task::none();
}

}  // namespace

Task saving(App& app, Message& message) {
  // The group's own tags, under the message tags' names: -Werror=switch-enum refuses one left out.
  using MessageTag = group_tags::Saving;
  switch (group_tag<MessageTag>(message)) {
    case MessageTag::NewScript:
      main::close_overlays(app);
      return files::prompt_save_changes(app, PendingAction{pending::NewBlank{}});
    case MessageTag::CloseRequested:
      if (const auto* m = message.get<msg::CloseRequested>())
        return files::prompt_save_changes(app, PendingAction{pending::Close{m->window}});
      return Task::none();
    case MessageTag::AutosaveTick:
      return files::autosave(app);
    case MessageTag::BackgroundSaveFinished:
      if (const auto* m = message.get<msg::BackgroundSaveFinished>())
        return files::finish_autosave(app, m->document_generation, m->saved_revision, m->copy, m->error);
      return Task::none();
    case MessageTag::FileConflictAnswered:
      if (const auto* m = message.get<msg::FileConflictAnswered>(); m && m->choice <= 3)
        return files::answer_changed_file(app, m->generation, static_cast<files::ConflictChoice>(m->choice));
      return Task::none();
    case MessageTag::RecoverSession:
      // Restoring replaces the open document, so its unsaved changes are asked about first.
      if (const auto* m = message.get<msg::RecoverSession>())
        return files::prompt_save_changes(app, PendingAction{pending::Recover{m->file.path}});
      return Task::none();
    case MessageTag::ExportAs:
      if (const auto* m = message.get<msg::ExportAs>()) {
        main::close_overlays(app);
        return files::choose_export_path(app, static_cast<FileKind>(m->format));
      }
      return Task::none();
    case MessageTag::ExportPathChosen:
      if (const auto* m = message.get<msg::ExportPathChosen>(); m && m->file)
        main::export_to_path(app, static_cast<FileKind>(m->format), m->file->path);
      return Task::none();
    case MessageTag::SaveImportAs:
      return files::save_as_to_keep_versions(app);
    case MessageTag::Save:
      return files::save(app);
    case MessageTag::SaveAs:
      return files::open_save_as_dialog(app, std::nullopt);
    case MessageTag::SaveAsPathChosen:
      if (auto* m = message.get<msg::SaveAsPathChosen>()) {
        std::optional<std::filesystem::path> path;
        if (m->file) path = std::filesystem::path(m->file->path);
        return files::save_as_chosen(app, path, std::move(m->then));
      }
      return Task::none();
    case MessageTag::SaveChangesAnswered:
      if (auto* m = message.get<msg::SaveChangesAnswered>())
        return files::save_and_continue(app, std::move(m->action), m->answer);
      return Task::none();
    case MessageTag::ExportScript:
      main::close_overlays(app);
      return export_script(app);
    case MessageTag::PdfPathChosen:
      if (const auto* m = message.get<msg::PdfPathChosen>(); m && m->file) main::export_pdf_to_path(app, m->file->path);
      return Task::none();
    case MessageTag::ShowInFolder:
      if (const auto* m = message.get<msg::ShowInFolder>()) {
        app.toast.reset();
        return files::show_in_folder(m->file.path);
      }
      return Task::none();
    case MessageTag::FolderShown:
      if (const auto* m = message.get<msg::FolderShown>()) files::note_folder_shown(m->path, m->error);
      return Task::none();
  }
  return Task::none();  // never reached: update hands each arm its own group
}

}  // namespace qirt::arms
