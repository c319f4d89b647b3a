#include "app/files/breakdown_export.hpp"

#include "app/files/atomic_write.hpp"
#include "app/files/save_failure.hpp"
#include "app/reports/breakdown_csv.hpp"
#include "app/shell/path_text.hpp"
#include "app/shell/toast.hpp"

namespace qirt::files {

bool export_breakdown_csv(App& app, const std::filesystem::path& path) {
  const std::string text = report::breakdown_csv(report::breakdown_titles(app.ui_urdu), report::build_breakdown(app));
  const Status written = write_file_atomically(path, text);
  if (!written) {
    main::show_toast(app, save_failure_text(app.ui_urdu, written.error().text), ToastKind::Problem);
    return false;
  }
  const std::string name = main::path_text(path.filename());
  main::show_toast(app, app.ui_urdu ? name + " محفوظ ہو گئی" : "Exported " + name, ToastKind::Success);
  return true;
}

}  // namespace qirt::files
