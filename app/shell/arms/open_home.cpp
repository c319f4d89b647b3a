// Opening documents, the home screen and the starting points. The home
// screen's arms join here with the home screen.

#include "app/files/home_actions.hpp"
#include "app/files/open.hpp"
#include "app/files/save_prompt.hpp"
#include "app/panels/overlays.hpp"
#include "app/shell/arms.hpp"
#include "app/shell/update.hpp"
#include "app/state/messages/open_home.hpp"

namespace qirt::arms {

// Routes the messages that open documents and run the home screen. OpenFile, OpenPath and
// NewFromTemplate don't replace the document themselves: each packs what it wants into a
// PendingAction and gives it to prompt_save_changes, so unsaved work is dealt with before the
// action goes ahead.
Task open_home(App& app, Message& message) {
  // The group's own tags, under the message tags' names: -Werror=switch-enum refuses one left out.
  using MessageTag = group_tags::OpenHome;
  switch (group_tag<MessageTag>(message)) {
    case MessageTag::OpenFile:
      main::close_overlays(app);
      return files::prompt_save_changes(app, PendingAction{pending::ShowOpenDialog{}});
    case MessageTag::OpenFileChosen:
      // The save prompt was asked before the dialog was shown, so a chosen file is opened
      // directly. A dialog that gave no file changes nothing.
      if (const auto* m = message.get<msg::OpenFileChosen>(); m && m->file) return files::open_path(app, m->file->path);
      return Task::none();
    case MessageTag::OpenPath:
      if (auto* m = message.get<msg::OpenPath>()) {
        main::close_overlays(app);
        // The path is moved out of the message, which is why this case takes a pointer that is not
        // const.
        return files::prompt_save_changes(app, PendingAction{pending::Open{std::move(m->file.path), m->file.kind}});
      }
      return Task::none();
    case MessageTag::ShowStartingPoints:
      main::close_overlays(app);
      app.starting_points_open = true;
      // The list starts at its first entry at each opening, whatever the cursor was left on
      // before.
      app.starting_point_cursor = 0;
      return Task::none();
    case MessageTag::NewFromTemplate:
      if (const auto* m = message.get<msg::NewFromTemplate>()) {
        main::close_overlays(app);
        return files::prompt_save_changes(app, PendingAction{pending::NewFromTemplate{m->template_kind}});
      }
      return Task::none();
    case MessageTag::ToggleHome:
      // Whether home holds a value is what tells if the home screen is open.
      return app.home ? home::leave_home(app) : home::go_home(app);
    case MessageTag::LeaveHome:
      return home::leave_home(app);
    case MessageTag::RecentCardsLoaded:
      if (auto* m = message.get<msg::RecentCardsLoaded>()) home::install_recent_cards(app, std::move(m->cards));
      return Task::none();
    case MessageTag::OpenRecent:
      if (const auto* m = message.get<msg::OpenRecent>())
        return main::carry_out(app, home::open_recent(app, m->file.path));
      return Task::none();
    case MessageTag::HoverRecentCard:
      // Hovering counts only while the home screen exists. A message without a file clears the
      // hovered card, and the card menu below works the same way.
      if (const auto* m = message.get<msg::HoverRecentCard>(); m && app.home)
        app.home->hovered = m->file ? std::optional(m->file->path) : std::nullopt;
      return Task::none();
    case MessageTag::OpenRecentCardMenu:
      if (const auto* m = message.get<msg::OpenRecentCardMenu>(); m && app.home)
        app.home->menu = m->file ? std::optional(m->file->path) : std::nullopt;
      return Task::none();
    case MessageTag::RecentCardAction:
      // The action arrives as a plain number, and the limit of 2 is checked before it is cast to
      // the enum.
      if (const auto* m = message.get<msg::RecentCardAction>(); m && m->action <= 2)
        return home::apply_recent_action(app, m->file.path, static_cast<home::RecentAction>(m->action));
      return Task::none();
    case MessageTag::DuplicateFinished:
      if (const auto* m = message.get<msg::DuplicateFinished>()) {
        // The outcome holds either the copy's file or an error text, and finish_duplicate takes
        // both, as a path or as an error.
        if (const auto* copy = std::get_if<msg::FileChoice>(&m->outcome))
          return home::finish_duplicate(app, std::filesystem::path(copy->path));
        return home::finish_duplicate(app, make_error(std::get<std::string>(m->outcome)));
      }
      return Task::none();
  }
  return Task::none();  // never reached: update hands each arm its own group
}

}  // namespace qirt::arms
