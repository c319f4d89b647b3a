/*
 * Loads a stored version by id and either opens it beside the current script or marks in the
 * editor what changed since. Both commands do nothing without a store path, and both load the
 * version before touching the view, so a failed load leaves only a toast.
 */
#include "app/files/version_compare.hpp"

#include <algorithm>

#include "app/files/versions.hpp"
#include "app/panels/overlays.hpp"
#include "app/reports/comparison.hpp"
#include "app/state/document.hpp"
#include "app/state/toast.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/texts.hpp"
#include "qirt/editor/structure.hpp"
#include "qirt/store/versions.hpp"

namespace qirt::versions {

namespace {

// Points into the panel's own list, so use it before that list changes; null when the panel is
// closed or lacks the id.
const store::VersionInfo* listed(const App& app, std::int64_t id) {
  if (!app.versions_panel) return nullptr;
  for (const auto& entry : *app.versions_panel)
    if (entry.id == id) return &entry;
  return nullptr;
}

std::optional<Script> load(App& app, const std::filesystem::path& path, std::int64_t id) {
  auto loaded = store::load_version(path.string(), id);
  if (loaded) return std::move(*loaded);
  main::show_toast(app, i18n::open_failed(ui::ui_text(app.ui_urdu), loaded.error().text()),
                   ToastKind::Problem);
  return std::nullopt;
}

}  // namespace

Task compare_with_version(App& app, std::int64_t id) {
  const auto path = store_path(app);
  if (!path) return Task::none();
  const store::VersionInfo* entry = listed(app, id);
  // A version missing from the panel can still be compared, with an empty label and a time of 0.
  std::string label = entry ? entry->label : std::string();
  const std::int64_t created = entry ? entry->created : 0;
  auto script = load(app, *path, id);
  if (!script) return Task::none();
  app.report_open = false;
  app.home.reset();
  compare::open_comparison(app, std::move(label), id, created, std::move(*script));
  return gui::task::snap_to<Message>("compare", gui::RelativeOffset{0, 0});
}

Task mark_changes_since_version(App& app, std::int64_t id) {
  const auto path = store_path(app);
  if (!path) return Task::none();
  const std::string label = version_label(app, id);
  auto script = load(app, *path, id);
  if (!script) return Task::none();
  // The comparison is closed before the editor is marked; its task is kept and returned at the
  // end, or it would be lost.
  Task back = compare::close_comparison(app);
  const diff::ChangedBlocks changed = structure::mark_changes_since_version(app.editor, script->blocks);
  main::relayout_document(app);
  main::close_overlays(app);
  // Counts the blocks flagged as changed: flags true, false, true give 2.
  const auto n = static_cast<std::uint32_t>(std::count(changed.changed.begin(), changed.changed.end(), true));
  main::show_toast(app, i18n::nothing_changed_since(ui::ui_text(app.ui_urdu), app.ui_urdu, n, label),
                   ToastKind::Success);
  return back;
}

}  // namespace qirt::versions
