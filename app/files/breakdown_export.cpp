/*
 * Turns the open script's scene breakdown into CSV text and writes it through the atomic writer,
 * reporting either result in a toast. Choosing the path is a separate step: the dialog runs as a
 * job and its answer comes back as a message.
 */
#include "app/files/breakdown_export.hpp"

#include "app/files/atomic_write.hpp"
#include "app/files/dialog_folder.hpp"
#include "app/files/export.hpp"
#include "app/files/save_failure.hpp"
#include "app/files/write.hpp"
#include "app/state/document.hpp"
#include "app/state/jobs.hpp"
#include "app/state/messages/export.hpp"
#include "app/reports/breakdown_csv.hpp"
#include "app/state/path_text.hpp"
#include "app/state/toast.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/texts.hpp"

namespace qirt::files {

bool export_breakdown_csv(App& app, const std::filesystem::path& path) {
  const std::string text = report::breakdown_csv(report::breakdown_titles(app.ui_urdu), report::build_breakdown(app));
  const Status written = write_file_atomically(path, text);
  if (!written) {
    main::show_toast(app, save_failure_text(app.ui_urdu, written.error().text), ToastKind::Problem);
    return false;
  }
  const std::string name = main::path_text(path.filename());
  // The text shows only the file name, while the toast also receives the full path.
  main::show_toast(app, i18n::exported_note(ui::ui_text(app.ui_urdu), app.ui_urdu, name), ToastKind::Success, path.string());
  return true;
}

Task choose_breakdown_csv_path(const App& app) {
  gui::SaveFileDialog dialog;
  dialog.title = std::string(ui::ui_text(app.ui_urdu)[ui::slot::export_text_27]);
  dialog.filters = {gui::FileFilter{"CSV", {"*.csv"}}};
  // The extension is added after the stem is made, so file_stem_for_title never sees it.
  dialog.suggested_name =
      file_stem_for_title(export_name(app) + " - " + std::string(ui::ui_text(app.ui_urdu)[ui::slot::breakdown])) + ".csv";
  dialog.folder = dialog_folder(app);
  return jobs::save_file_job(std::move(dialog), [](std::optional<std::filesystem::path> path) -> Message {
    msg::BreakdownPathChosen chosen;
    // Without a chosen path the message is still sent, with no file set.
    if (path) chosen.file = msg::FileChoice{path->string(), 0};
    return chosen;
  });
}

}  // namespace qirt::files
