// Title-page and saved-version messages: the title page's fields and their
// panel, and the saved versions.

#include "app/files/versions_panel.hpp"
#include "app/files/version_compare.hpp"
#include "app/files/versions.hpp"
#include "app/editing/title_page.hpp"
#include "app/shell/arms.hpp"
#include "app/state/messages/title_versions.hpp"

namespace qirt::arms {

namespace {

// 0 start, 1 centre, 2 end; 3 (or anything else, or nothing) automatic.
std::optional<Align> title_alignment(std::optional<std::uint8_t> code) {
  // The range check comes before the cast, so a code such as 7 gives no alignment instead of an
  // invalid Align value.
  if (!code || *code > 2) return std::nullopt;
  // Relies on Align listing start, centre and end as 0, 1 and 2; reordering that enum would change
  // what these codes mean.
  return static_cast<Align>(*code);
}

}  // namespace

Task title_versions(App& app, Message& message) {
  // The group's own tags, under the message tags' names: -Werror=switch-enum refuses one left out.
  using MessageTag = group_tags::TitleVersions;
  switch (group_tag<MessageTag>(message)) {
    case MessageTag::SetTitleFieldText:
      // Fetched as non-const because the text is emptied in the caller's message. The task is held
      // in a local so that the clearing happens after the field has been set and before the
      // return.
      if (auto* m = message.get<msg::SetTitleFieldText>()) {
        Task task = title_page::set_field_text(app, m->field_kind, m->text);
        m->text.clear();
        return task;
      }
      return Task::none();
    case MessageTag::ToggleTitleFieldStyle:
      // Opens only while a title field is being edited, but closes whether or not one is.
      app.title_field_style_open = !app.title_field_style_open && title_page::edited_field(app);
      return Task::none();
    case MessageTag::SetTitleFieldStyle:
      if (const auto* m = message.get<msg::SetTitleFieldStyle>())
        title_page::set_field_style(app, m->size, title_alignment(m->alignment));
      return Task::none();
    case MessageTag::GoToTitleField:
      if (const auto* m = message.get<msg::GoToTitleField>())
        return title_page::go_to_field_kind(app, m->field_kind, m->create != 0);
      return Task::none();
    case MessageTag::SaveVersion:
      return versions::save_named_version(app);
    case MessageTag::DeleteVersion:
      // The delete, restore, rename and preview arms each convert the message's version to the
      // signed 64-bit id that the versions functions take.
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
      // The text is moved out, so the message no longer holds the name after this.
      if (auto* m = message.get<msg::VersionNameChanged>()) versions::edit_version_name(app, std::move(m->text));
      return Task::none();
    case MessageTag::ConfirmRenameVersion:
      // The message brings neither id nor name here, so renaming works from what the start and
      // name-changed arms left in the application state.
      return versions::rename_version(app);
    case MessageTag::PreviewVersion:
      // Previewing a version marks the changes made since it; it does not go through the restore
      // path.
      if (const auto* m = message.get<msg::PreviewVersion>())
        return versions::mark_changes_since_version(app, static_cast<std::int64_t>(m->version));
      return Task::none();
  }
  return Task::none();  // never reached: update hands each arm its own group
}

}  // namespace qirt::arms
