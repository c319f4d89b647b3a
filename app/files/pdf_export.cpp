/*
 * Makes a PDF of the open script for export or for printing. Both routes go through write_pdf,
 * which renders from a copy of the script and writes the result atomically. Export goes from the
 * save dialog through a PdfPathChosen message to the write, then records a version; printing
 * writes to a temporary folder and hands the file to the default program. Failures on either route
 * end as a toast.
 */
#include "app/files/pdf_export.hpp"

#include <stdlib.h>

#include <cstring>
#include <mutex>

#include <spdlog/spdlog.h>

#include "app/files/atomic_write.hpp"
#include "app/files/dialog_folder.hpp"
#include "app/files/export.hpp"
#include "app/files/episode_export_jobs.hpp"
#include "app/files/reveal.hpp"
#include "app/files/same_file.hpp"
#include "app/files/serial_export.hpp"
#include "app/files/versions.hpp"
#include "app/files/write.hpp"
#include "app/state/document.hpp"
#include "app/state/jobs.hpp"
#include "app/state/messages/saving.hpp"
#include "app/state/path_text.hpp"
#include "app/state/toast.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/texts.hpp"

namespace qirt::main {

namespace {

void show_export_failure(App& app, std::string_view error) {
  show_toast(app, i18n::export_failed(ui::ui_text(app.ui_urdu), app.ui_urdu, error), ToastKind::Problem);
}

// One private folder per run, made the first time something is printed.
Result<std::filesystem::path> print_folder() {
  // The lock covers both the check and the creation, so two threads cannot make two folders. A
  // failed mkdtemp leaves `folder` empty, and the next call tries again.
  static std::mutex guard;
  static std::optional<std::filesystem::path> folder;
  std::lock_guard lock(guard);
  if (folder) return *folder;
  // mkdtemp replaces the X's in this string in place, so afterwards it holds the real folder name.
  std::string pattern = (std::filesystem::temp_directory_path() / "qirt-print-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return make_error(std::strerror(errno));
  folder = pattern;
  return *folder;
}

}  // namespace

Status write_pdf(App& app, const std::filesystem::path& path) {
  // Without this check the PDF would replace the script file that is open.
  if (files::same_open_file(app.path, path))
    return make_error(std::string(ui::ui_text(app.ui_urdu)[ui::slot::that_is_the_open_scripts_own_file]));
  const files::SharedWatermark watermark = serial::export_watermark(app);
  // Metadata and pages are both taken from this one copy. When pages_of_copy returns nothing, the
  // app's current layout is used; `own_pages` must outlive `pages`, which may refer to it.
  const Script copy = files::copy_script(app.editor.script);
  const std::optional<TypesetScript> own_pages = files::pages_of_copy(app, copy);
  const TypesetScript& pages = own_pages ? *own_pages : app.layout;
  const PdfMeta meta = files::episode_pdf_metadata(copy, pages, app.export_highlight);
  auto pdf = pdf::export_script_pdf(pages, meta, watermark.get());
  if (!pdf) return make_error(pdf::describe_error(pdf.error()));
  return files::write_file_atomically(path, std::string_view(reinterpret_cast<const char*>(pdf->data()), pdf->size()));
}

// A saved script lends its file stem, an unsaved one its export name; a highlight is appended
// after " - ". "Draft.qirt" without a highlight suggests "Draft.pdf".
Task choose_pdf_path(const App& app) {
  gui::SaveFileDialog dialog;
  dialog.title = std::string(ui::ui_text(app.ui_urdu)[ui::slot::export_text_27]);
  dialog.filters = {gui::FileFilter{"PDF", {"*.pdf"}}};
  std::string base = app.path && app.path->has_stem() ? path_text(app.path->stem())
                                                       : files::file_stem_for_title(files::export_name(app));
  if (app.export_highlight) base = files::file_stem_for_title(base + " - " + *app.export_highlight);
  dialog.suggested_name = base + ".pdf";
  dialog.folder = files::dialog_folder(app);
  // A cancelled dialog still sends the message, with no file set.
  return jobs::save_file_job(std::move(dialog), [](std::optional<std::filesystem::path> path) -> Message {
    msg::PdfPathChosen chosen;
    if (path) chosen.file = msg::FileChoice{path->string(), 0};
    return chosen;
  });
}

// The version is recorded only after the write has succeeded, so a failed export adds none. The
// toast carries the full path but names only the file.
void export_pdf_to_path(App& app, const std::filesystem::path& path) {
  if (auto written = write_pdf(app, path); !written) return show_export_failure(app, written.error().text);
  versions::record_export_version(app, "PDF");
  const std::string name = path_text(path.filename());
  show_toast(app, i18n::exported_note(ui::ui_text(app.ui_urdu), app.ui_urdu, name), ToastKind::Success, path.string());
}

// The folder is shared by the whole run, so printing again under the same name writes over the
// earlier PDF. A viewer that cannot be started does not undo the write.
void print_script(App& app) {
  auto folder = print_folder();
  if (!folder) return show_export_failure(app, folder.error().text);
  const std::filesystem::path file = *folder / (files::file_stem_for_title(files::export_name(app)) + ".pdf");
  if (auto written = write_pdf(app, file); !written) return show_export_failure(app, written.error().text);
  if (auto opened = files::open_with_default_program(file); !opened) {
    spdlog::warn("could not open {}: {}", file.string(), opened.error().text);
    // The PDF is written all the same: Show finds it in its folder.
    show_toast(app, i18n::fill(ui::ui_text(app.ui_urdu)[ui::slot::couldn_t_open_the_pdf_to_print], "{error}",
                               opened.error().text),
               ToastKind::Problem, file.string());
    return;
  }
  show_toast(app, std::string(ui::ui_text(app.ui_urdu)[ui::slot::opening_the_pdf_to_print]), ToastKind::Success);
}

}  // namespace qirt::main
