// Appearance, interface and writing aids. The system's colour mode is
// followed here; the other arms join with the preferences panel.

#include "app/reports/goals.hpp"
#include "app/shell/arms.hpp"
#include "app/shell/geometry.hpp"
#include "app/shell/messages/appearance.hpp"

namespace qirt::arms {

Task appearance(App& app, Message& message) {
  switch (message.tag()) {
    case MessageTag::SystemThemeChanged:
      if (const auto* m = message.get<msg::SystemThemeChanged>()) {
        app.system_light = m->mode == 1;
        main::apply_page_tint(app);
      }
      return Task::none();
    case MessageTag::StartSprint:
      if (const auto* m = message.get<msg::StartSprint>()) goals::start_sprint(app, m->minutes);
      return Task::none();
    case MessageTag::StopSprint:
      goals::stop_sprint(app);
      return Task::none();
    case MessageTag::SprintTick:
      goals::finish_sprint_if_due(app);
      return Task::none();
    default:
      return Task::none();
  }
}

}  // namespace qirt::arms
