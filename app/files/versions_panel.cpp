/*
 * Lists the open episode's stored versions and renames one in place. The panel is open while
 * `app.versions_panel` is set. A rename lives in `app.version_rename_id` and
 * `app.version_rename_text`: starting fills both, typing changes the text, and storing takes them
 * out and writes the name under the path's lock.
 */
#include "app/files/versions_panel.hpp"

#include "app/files/write_ticket.hpp"

#include <unistd.h>

#include "app/files/save_failure.hpp"
#include "app/files/versions.hpp"
#include "app/panels/overlays.hpp"
#include "app/state/toast.hpp"
#include "qirt/core/text.hpp"
#include "qirt/store/versions.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/texts.hpp"

namespace qirt::versions {

bool versions_read_only(const std::filesystem::path& path) {
  // A bare file name has an empty parent path, which `access` would refuse, so the current folder
  // is tested instead.
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  return ::access(path.c_str(), W_OK) != 0 || ::access(folder.c_str(), W_OK) != 0;
}

Task open_versions_panel(App& app) {
  main::close_overlays(app);
  app.version_rename_id.reset();
  app.version_rename_text.reset();
  const auto path = store_path(app);
  if (!path) {
    // An empty list, not an unset one: the panel opens without rows.
    app.versions_panel.emplace();
    app.versions_read_only = false;
    return Task::none();
  }
  auto listed = store::list_versions(path->string(), current_episode(app));
  if (!listed) {
    main::show_toast(app, i18n::open_failed(ui::ui_text(app.ui_urdu), listed.error().text()),
                     ToastKind::Problem);
    return Task::none();
  }
  app.versions_panel = std::move(*listed);
  app.versions_read_only = versions_read_only(*path);
  return Task::none();
}

Task start_rename_version(App& app, std::int64_t id) {
  // Opening can fail and leave the panel closed, hence the second check below.
  if (!app.versions_panel) (void)open_versions_panel(app);
  app.toast.reset();
  if (!app.versions_panel) return Task::none();
  for (const auto& entry : *app.versions_panel) {
    if (entry.id != id) continue;
    app.version_rename_id = id;
    app.version_rename_text = entry.label;
    return qirt::batch({gui::task::focus<Message>("version-name"), gui::task::select_all<Message>("version-name")});
  }
  return Task::none();
}

void edit_version_name(App& app, std::string text) {
  if (app.versions_panel && app.version_rename_id) app.version_rename_text = std::move(text);
}

Task rename_version(App& app) {
  if (!app.versions_panel) return Task::none();
  // The edit is cleared before the checks, so a blank name or a failed write ends it too.
  const auto id = app.version_rename_id;
  const std::string edited = app.version_rename_text.value_or("");
  app.version_rename_id.reset();
  app.version_rename_text.reset();
  if (!id) return Task::none();
  const auto path = store_path(app);
  // Control characters go first, so white space behind one at either end is trimmed as well.
  const std::string name(text::trim(text::strip_control_chars(edited)));
  if (!path || name.empty()) return Task::none();
  store::Status renamed;
  files::keep_known_across(*path, *app.known_file, [&] { renamed = store::rename_version(path->string(), *id, name); });
  if (!renamed) main::show_toast(app, files::save_failure_text(app.ui_urdu, renamed.error().text()), ToastKind::Problem);
  refresh_version_list(app, *path);
  return Task::none();
}

}  // namespace qirt::versions
