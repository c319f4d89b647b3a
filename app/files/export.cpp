/*
 * Writes the open script out in another format, working on an export copy so that hidden title
 * fields stay out. The save dialog's answer comes back as a message that carries the file kind as
 * a byte. The write encodes the whole file in memory first, then replaces the target atomically,
 * and only after that records a version and shows the success toast. Every failure on the way ends
 * in a problem toast with nothing recorded.
 */
#include "app/files/export.hpp"

#include "app/files/atomic_write.hpp"
#include "app/files/dialog_folder.hpp"
#include "app/files/same_file.hpp"
#include "app/files/versions.hpp"
#include "app/files/write.hpp"
#include "app/state/document.hpp"
#include "app/state/jobs.hpp"
#include "app/state/messages/saving.hpp"
#include "app/state/path_text.hpp"
#include "app/state/toast.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/texts.hpp"

namespace qirt::files {

// PDF has no file kind here, so it falls to the default and gives none, as does a value outside
// the enum.
std::optional<FileKind> export_kind(ExportFormat format) {
  switch (format) {
    case ExportFormat::Word: return FileKind::Docx;
    case ExportFormat::FinalDraft: return FileKind::Fdx;
    case ExportFormat::Fountain: return FileKind::Fountain;
    case ExportFormat::Text: return FileKind::Text;
    default: return std::nullopt;
  }
}

// Must accept the same four kinds that `export_kind` returns; both the dialog and the write refuse
// anything else.
bool is_export_kind(FileKind kind) {
  return kind == FileKind::Fountain || kind == FileKind::Fdx || kind == FileKind::Docx || kind == FileKind::Text;
}

std::string kind_filter_name(FileKind kind) {
  switch (kind) {
    case FileKind::Qirt: return "Qirt";
    case FileKind::Fountain: return "Fountain";
    case FileKind::Fdx: return "Final Draft";
    case FileKind::Docx: return "Word";
    case FileKind::Text: return "Plain text";
    case FileKind::InPage: return "InPage";
    default: return "";
  }
}

std::string kind_extension(FileKind kind) {
  switch (kind) {
    case FileKind::Qirt: return "qirt";
    case FileKind::Fountain: return "fountain";
    case FileKind::Fdx: return "fdx";
    case FileKind::Docx: return "docx";
    case FileKind::Text: return "txt";
    case FileKind::InPage: return "inp";
    default: return "";
  }
}

std::string export_name(const App& app) {
  const TitleField* title = app.editor.script.title.field("title");
  // Only a title that exists and is hidden skips the display name, which keeps the hidden title
  // out of file names. For /plays/draft3.qirt the result is then "draft3".
  if (!title || !title->hidden) return main::document_display_name(app);
  if (app.path && app.path->has_stem() && !app.path->stem().empty()) return main::path_text(app.path->stem());
  return std::string(ui::ui_text(app.ui_urdu)[ui::slot::untitled_189]);
}

std::optional<TypesetScript> pages_of_copy(App& app, const Script& copy) {
  // Equal title pages mean that nothing was left out of the copy, so the caller can use the open
  // script's layout and save a second one.
  if (copy.title == app.editor.script.title) return std::nullopt;
  return typeset::typeset_script(copy, app.typesetter);
}

Task choose_export_path(const App& app, FileKind kind) {
  if (!is_export_kind(kind)) return Task::none();
  gui::SaveFileDialog dialog;
  dialog.title = std::string(ui::ui_text(app.ui_urdu)[ui::slot::export_text_27]);
  dialog.filters = {gui::FileFilter{kind_filter_name(kind), {"*." + kind_extension(kind)}}};
  dialog.suggested_name = file_stem_for_title(export_name(app)) + "." + kind_extension(kind);
  dialog.folder = dialog_folder(app);
  const auto byte = static_cast<std::uint8_t>(kind);
  // The job outlives this call, so it captures only the byte. When the dialog is cancelled `file`
  // stays unset, but `format` is still filled in.
  return jobs::save_file_job(std::move(dialog), [byte](std::optional<std::filesystem::path> path) -> Message {
    msg::ExportPathChosen chosen;
    if (path) chosen.file = msg::FileChoice{path->string(), byte};
    chosen.format = byte;
    return chosen;
  });
}

}  // namespace qirt::files

namespace qirt::main {

void export_to_path(App& app, FileKind kind, const std::filesystem::path& path) {
  if (!files::is_export_kind(kind)) return;
  auto failed = [&](const std::string& error) {
    show_toast(app, i18n::export_failed(ui::ui_text(app.ui_urdu), app.ui_urdu, error), ToastKind::Problem);
  };
  // Checked before any work is done, as the writer may pick the open document in the dialog.
  if (files::same_open_file(app.path, path)) {
    failed(std::string(ui::ui_text(app.ui_urdu)[ui::slot::that_is_the_open_scripts_own_file]));
    return;
  }
  const Script copy = files::copy_script(app.editor.script);
  // `write_export` gets a pointer into this optional, so it has to stay alive through that call.
  const std::optional<TypesetScript> own_pages = files::pages_of_copy(app, copy);
  Result<std::string> bytes = files::write_export(kind, copy, own_pages ? &*own_pages : &app.layout);
  if (!bytes) return failed(bytes.error().text);
  const Status written = files::write_file_atomically(path, *bytes);
  if (!written) return failed(written.error().text);
  // Reached only once the file is written, so a failed export leaves no version. Plain text is
  // recorded as "Text", not under its longer filter name "Plain text".
  versions::record_export_version(app, kind == FileKind::Text ? "Text" : files::kind_filter_name(kind));
  const std::string name = path_text(path.filename());
  show_toast(app, i18n::exported_note(ui::ui_text(app.ui_urdu), app.ui_urdu, name), ToastKind::Success, path.string());
}

}  // namespace qirt::main
