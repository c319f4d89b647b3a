#include "app/files/breakdown_export.hpp"

#include "app/files/atomic_write.hpp"
#include "app/reports/breakdown_csv.hpp"
#include "app/shell/path_text.hpp"
#include "app/shell/toast.hpp"

namespace qirt::files {

bool export_breakdown_csv(App& app, const std::filesystem::path& path) {
  const std::string text = report::breakdown_csv(report::breakdown_titles(app.ui_urdu), report::build_breakdown(app));
  const Status written = write_file_atomically(path, text);
  if (!written) {
    main::show_toast(app,
                     app.ui_urdu ? "محفوظ نہیں ہو سکا: " + written.error().text + "۔ فولڈر کی اجازت دیکھ کر دوبارہ کوشش کریں۔"
                                 : "Couldn’t save: " + written.error().text +
                                       ". Check that the folder is writable and try again.",
                     ToastKind::Problem);
    return false;
  }
  const std::string name = main::path_text(path.filename());
  main::show_toast(app, app.ui_urdu ? name + " محفوظ ہو گئی" : "Exported " + name, ToastKind::Success);
  return true;
}

}  // namespace qirt::files
