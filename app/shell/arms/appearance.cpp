// Appearance, interface and writing aids. Most arms set one field; the
// preferences file picks the new value up after the message (the wrapper).

#include "app/editing/after_edit.hpp"
#include "app/panels/overlays.hpp"
#include "app/reports/goals.hpp"
#include "app/shell/arms.hpp"
#include "app/state/geometry.hpp"
#include "app/state/messages/appearance.hpp"
#include "app/state/raster_cache.hpp"
#include "app/state/task_mappers.hpp"
#include "app/state/toast.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/texts.hpp"
#include "app/ui/theme.hpp"
#include "qirt/gui/task.hpp"

namespace qirt::arms {
namespace {

std::string_view focus_mode_toast(bool urdu) { return ui::ui_text(urdu)[ui::slot::just_the_page_esc_or]; }


// Flips focus mode after closing the overlays, then returns two tasks together: one to change the
// window's mode, one to keep the caret in view.
Task toggle_focus_mode(App& app) {
  main::close_overlays(app);
  app.focus_mode = !app.focus_mode;
  // Built in both directions, because leaving focus mode needs the same text to recognise the
  // toast that entering it showed.
  const std::string text = ui::shortcut_label(focus_mode_toast(app.ui_urdu));
  if (app.focus_mode) {
    main::show_toast(app, text, ToastKind::Success);
    // show_toast has no parameter for this flag here, so it is set on the toast afterwards, if
    // there is one.
    if (app.toast) app.toast->info = true;
  } else if (app.toast && app.toast->text == text) {
    // Another toast may have replaced the hint by now; comparing the text leaves that one alone.
    app.toast.reset();
  }
  // Copied so that the callback carries the value of this toggle instead of holding on to the app
  // until the window's id arrives.
  const bool focus = app.focus_mode;
  return batch({main::with_latest_window(
                    [focus](std::optional<std::uint64_t> id) { return main::apply_focus_window_mode(focus, id); }),
                editing::keep_caret_visible(app)});
}

}  // namespace

// Arms with a payload test the pointer from get first, so a message without the expected payload
// changes nothing.
Task appearance(App& app, Message& message) {
  // The group's own tags, under the message tags' names: -Werror=switch-enum refuses one left out.
  using MessageTag = group_tags::Appearance;
  switch (group_tag<MessageTag>(message)) {
    case MessageTag::SetDailyGoal:
      if (const auto* m = message.get<msg::SetDailyGoal>()) app.daily_goal = m->words;
      return Task::none();
    case MessageTag::SetDarkPage:
      if (const auto* m = message.get<msg::SetDarkPage>()) {
        // The field must be set before the call, as apply_page_tint is given just the app and has
        // to find the new value there. The same order holds for the scale, the appearance and the
        // system theme below.
        app.night_page = m->on;
        main::apply_page_tint(app);
      }
      return Task::none();
    case MessageTag::SetInterfaceSize:
      if (const auto* m = message.get<msg::SetInterfaceSize>()) {
        app.ui_scale = m->percent;
        main::render_visible_pages(app);
      }
      return Task::none();
    case MessageTag::SetHighContrast:
      if (const auto* m = message.get<msg::SetHighContrast>()) {
        app.contrast = m->on;
        // The theme keeps its own contrast setting outside the app, so both have to be updated
        // together.
        theme::set_high_contrast(m->on ? 1 : 0);
      }
      return Task::none();
    case MessageTag::SetUrduKeyboardLayout:
      if (const auto* m = message.get<msg::SetUrduKeyboardLayout>()) app.urdu_layout = m->layout;
      return Task::none();
    case MessageTag::SetAppearance:
      if (const auto* m = message.get<msg::SetAppearance>()) {
        app.appearance = m->appearance;
        main::apply_page_tint(app);
      }
      return Task::none();
    case MessageTag::ToggleFocusMode:
      return toggle_focus_mode(app);
    case MessageTag::ToggleTypewriter:
      app.typewriter = !app.typewriter;
      // Switching typewriter mode either way returns a task that brings the caret back into view.
      return editing::keep_caret_visible(app);
    case MessageTag::SystemThemeChanged:
      if (const auto* m = message.get<msg::SystemThemeChanged>()) {
        // Mode 1 counts as light; every other value counts as not light.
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
      // Ticks arrive while time may still be left, so the decision whether to end the sprint is
      // left to the call.
      goals::finish_sprint_if_due(app);
      return Task::none();
  }
  return Task::none();  // never reached: update hands each arm its own group
}

}  // namespace qirt::arms
