// Save, export and save-prompt messages. Saving, exporting and recovery join
// here with the file commands; the prompt guards closing and new scripts.

#include "app/files/recovery.hpp"
#include "app/files/save_prompt.hpp"
#include "app/shell/arms.hpp"
#include "app/shell/messages/saving.hpp"
#include "app/shell/overlays.hpp"

namespace qirt::arms {

Task saving(App& app, Message& message) {
  switch (message.tag()) {
    case MessageTag::NewScript:
      main::close_overlays(app);
      return files::prompt_save_changes(app, PendingAction{pending::NewBlank{}});
    case MessageTag::CloseRequested:
      if (const auto* m = message.get<msg::CloseRequested>())
        return files::prompt_save_changes(app, PendingAction{pending::Close{m->window}});
      return Task::none();
    case MessageTag::RecoverSession:
      if (const auto* m = message.get<msg::RecoverSession>()) return files::recover_session(app, m->file.path);
      return Task::none();
    case MessageTag::SaveChangesAnswered:
      if (auto* m = message.get<msg::SaveChangesAnswered>())
        return files::save_and_continue(app, std::move(m->action), m->answer);
      return Task::none();
    default:
      return Task::none();
  }
}

}  // namespace qirt::arms
