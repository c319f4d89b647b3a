// Opening documents, the home screen and the starting points. The home
// screen's arms join here with the home screen.

#include "app/files/open.hpp"
#include "app/files/save_prompt.hpp"
#include "app/shell/arms.hpp"
#include "app/shell/messages/open_home.hpp"
#include "app/shell/overlays.hpp"

namespace qirt::arms {

Task open_home(App& app, Message& message) {
  switch (message.tag()) {
    case MessageTag::OpenFile:
      main::close_overlays(app);
      return files::prompt_save_changes(app, PendingAction{pending::ShowOpenDialog{}});
    case MessageTag::OpenFileChosen:
      if (const auto* m = message.get<msg::OpenFileChosen>(); m && m->file) return files::open_path(app, m->file->path);
      return Task::none();
    case MessageTag::OpenPath:
      if (auto* m = message.get<msg::OpenPath>()) {
        main::close_overlays(app);
        return files::prompt_save_changes(app, PendingAction{pending::Open{std::move(m->file.path), m->file.kind}});
      }
      return Task::none();
    case MessageTag::NewFromTemplate:
      if (const auto* m = message.get<msg::NewFromTemplate>()) {
        main::close_overlays(app);
        return files::prompt_save_changes(app, PendingAction{pending::NewFromTemplate{m->template_kind}});
      }
      return Task::none();
    default:
      return Task::none();
  }
}

}  // namespace qirt::arms
