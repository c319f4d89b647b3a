/*
 * Reopens a recovery copy as an unsaved document, tied to the path in its ".origin" sidecar when
 * that is non-empty UTF-8, and otherwise to no path.
 */
#include <fstream>
#include <limits>
#include <sstream>

#include "app/files/recovery.hpp"
#include "app/shell/document.hpp"
#include "app/shell/geometry.hpp"
#include "app/shell/toast.hpp"
#include "qirt/core/text.hpp"
#include "qirt/store/file.hpp"

namespace qirt::files {

Task recover_session(App& app, const std::filesystem::path& copy) {
  std::filesystem::path sidecar = copy;
  sidecar.replace_extension("origin");
  std::optional<std::filesystem::path> origin;
  if (std::ifstream in(sidecar, std::ios::binary); in) {
    std::ostringstream text;
    text << in.rdbuf();
    if (!text.str().empty() && text::is_valid_utf8(text.str())) origin = std::filesystem::path(text.str());
  }
  // A failed load returns before anything is installed or removed, so the open document and the
  // copy both stay.
  auto loaded = store::load_serial(copy.string());
  if (!loaded) {
    main::show_toast(app, (app.ui_urdu ? "فائل نہیں کھل سکی: " : "Couldn’t open that file: ") + loaded.error().text(),
                     ToastKind::Problem);
    return Task::none();
  }
  main::install_opened_document(app, std::move(loaded->script), std::move(origin), std::move(loaded->serial));
  // Counts as changed until it is saved: its real file is still the old one.
  app.editor.saved_revision = std::numeric_limits<std::uint64_t>::max();
  // Comes after the install, since the sidecar was read and the script loaded from the files this
  // deletes.
  remove_recovery_copy(copy);
  app.toast.reset();
  return main::scroll_pages_to(0);
}

}  // namespace qirt::files
