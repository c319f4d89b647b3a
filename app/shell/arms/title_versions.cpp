// Title-page and saved-version messages. The versions join here; the title
// page's editing joins with its own feature.

#include "app/files/versions_panel.hpp"
#include "app/files/version_compare.hpp"
#include "app/files/versions.hpp"
#include "app/shell/arms.hpp"
#include "app/shell/messages/title_versions.hpp"

namespace qirt::arms {

Task title_versions(App& app, Message& message) {
  switch (message.tag()) {
    case MessageTag::SaveVersion:
      return versions::save_named_version(app);
    case MessageTag::DeleteVersion:
      if (const auto* m = message.get<msg::DeleteVersion>())
        return versions::delete_version(app, static_cast<std::int64_t>(m->version));
      return Task::none();
    case MessageTag::UndoDeleteVersion:
      return versions::undo_delete_version(app);
    case MessageTag::RestoreVersion:
      if (const auto* m = message.get<msg::RestoreVersion>())
        return versions::restore_version(app, static_cast<std::int64_t>(m->version));
      return Task::none();
    case MessageTag::StartRenameVersion:
      if (const auto* m = message.get<msg::StartRenameVersion>())
        return versions::start_rename_version(app, static_cast<std::int64_t>(m->version));
      return Task::none();
    case MessageTag::VersionNameChanged:
      if (auto* m = message.get<msg::VersionNameChanged>()) versions::edit_version_name(app, std::move(m->text));
      return Task::none();
    case MessageTag::ConfirmRenameVersion:
      return versions::rename_version(app);
    case MessageTag::PreviewVersion:
      if (const auto* m = message.get<msg::PreviewVersion>())
        return versions::mark_changes_since_version(app, static_cast<std::int64_t>(m->version));
      return Task::none();
    default:
      return Task::none();
  }
}

}  // namespace qirt::arms
