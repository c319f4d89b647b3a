// Input, window and timer messages, and the toast's close button. Keys and
// pointer messages on the pages go to the editing interactions; the QA steps
// to the QA run; both join here with their features.

#include <chrono>

#include "app/editing/keys.hpp"
#include "app/editing/pointer.hpp"
#include "app/editing/typing.hpp"
#include "app/files/reading_fraction.hpp"
#include "app/files/serial_episodes.hpp"
#include "app/panels/board.hpp"
#include "app/shell/arms.hpp"
#include "app/shell/qa.hpp"
#include "app/shell/update.hpp"
#include "app/state/document.hpp"
#include "app/state/geometry.hpp"
#include "app/state/messages/input.hpp"
#include "app/state/opening_layout.hpp"
#include "app/state/raster_cache.hpp"
#include "app/state/task_mappers.hpp"
#include "app/state/toast.hpp"

namespace qirt::arms {

namespace {

constexpr auto blink = std::chrono::milliseconds(530);

Task dismiss_toast(App& app) {
  if (!app.toast) return Task::none();
  Toast t = std::move(*app.toast);
  app.toast.reset();
  main::show_next_toast(app);
  // A dismissed update offer is not offered again, unless its download runs.
  if (t.action)
    if (const auto* release = std::get_if<toast_action::Release>(&*t.action); release && app.update_state.phase != UpdateState::Phase::Downloading)
      app.skipped_update = release->release.version;
  return Task::none();
}

Task caret_blink(App& app) {
  const auto since = main::idle_for(app);
  // A writer who paused: the pages drawn off the screen take the typing's
  // rows now, and the strip the rows of a page on screen are drawn into goes,
  // with what the typing's layouts freed.
  if (since >= main::typing_pause) {
    main::draw_pages_ahead(app);
    if (main::let_row_strip_go()) main::give_back_freed_memory();
  }
  if (!app.caret_shown) {
    app.caret_shown = true;
    return Task::none();
  }
  app.caret_shown = since < blink;
  return Task::none();
}

Task window_focused(App& app, const msg::WindowFocused& m) {
  app.window_focused = m.focused != 0;
  app.caret_shown = true;
  app.last_input = app.clock();
  if (m.focused == 0) {
    main::record_reading_position(app);
    // No blink follows: the pages off the screen take the typing's rows now.
    main::draw_pages_ahead(app);
    main::let_row_strip_go();
    // A drag that loses the window would otherwise drop wherever the pointer last was.
    board::cancel_drags(app);
  }
  return Task::none();
}

Task run_menu_item(App& app, msg::RunMenuItem& m) {
  app.context_menu.reset();
  return main::update(app, std::move(m.item));
}


}  // namespace

Task input(App& app, Message& message) {
  // The group's own tags, under the message tags' names: -Werror=switch-enum refuses one left out.
  using MessageTag = group_tags::Input;
  switch (group_tag<MessageTag>(message)) {
    case MessageTag::DismissToast:
      return dismiss_toast(app);
    case MessageTag::ModifiersChanged:
      if (const auto* m = message.get<msg::ModifiersChanged>()) app.modifiers = m->modifiers;
      return Task::none();
    case MessageTag::KeyPressed:
      if (const auto* m = message.get<msg::KeyPressed>())
        return main::carry_out(app, editing::handle_key(app, {m->key, m->modifiers, m->text}));
      return Task::none();
    case MessageTag::PagePressed:
      if (const auto* m = message.get<msg::PagePressed>()) return editing::drag_select(app, editing::PointerKind::Click, m->at);
      return Task::none();
    case MessageTag::PageDoubleClicked:
      if (const auto* m = message.get<msg::PageDoubleClicked>())
        return editing::drag_select(app, editing::PointerKind::DoubleClick, m->at);
      return Task::none();
    case MessageTag::PageTripleClicked:
      if (const auto* m = message.get<msg::PageTripleClicked>())
        return editing::drag_select(app, editing::PointerKind::TripleClick, m->at);
      return Task::none();
    case MessageTag::PageDragged:
      if (const auto* m = message.get<msg::PageDragged>()) return editing::drag_select(app, editing::PointerKind::Drag, m->at);
      return Task::none();
    case MessageTag::PageRightClicked:
      if (const auto* m = message.get<msg::PageRightClicked>()) return editing::right_click_on_page(app, m->at);
      return Task::none();
    case MessageTag::ClipboardCommand:
      if (const auto* m = message.get<msg::ClipboardCommand>()) return editing::clipboard_command(app, m->command);
      return Task::none();
    case MessageTag::RunMenuItem:
      if (auto* m = message.get<msg::RunMenuItem>()) return run_menu_item(app, *m);
      return Task::none();
    case MessageTag::QaStep:
      return qa::next_step(app);
    case MessageTag::QaScreenshotTaken:
      if (const auto* m = message.get<msg::QaScreenshotTaken>()) qa::save_screenshot(app, m->shot, m->screenshot);
      return Task::none();
    case MessageTag::ToastTick:
      main::expire_toast(app);
      return Task::none();
    case MessageTag::CaretBlink:
      return caret_blink(app);
    case MessageTag::WindowFocused:
      if (const auto* m = message.get<msg::WindowFocused>()) return window_focused(app, *m);
      return Task::none();
    case MessageTag::WindowResized:
      if (const auto* m = message.get<msg::WindowResized>()) {
        app.pending_window_size = WindowSize{m->width, m->height};
        main::expect_pages_width(app, m->width);
      }
      return Task::none();
    case MessageTag::TitleBarPressed:
      return main::with_latest_window(main::start_window_drag);
    case MessageTag::TitleBarDoubleClicked:
      return main::with_latest_window(main::toggle_window_maximize);
    case MessageTag::TypesetRest:
      main::finish_layout(app);
      return Task::none();
  }
  return Task::none();  // never reached: update hands each arm its own group
}

}  // namespace qirt::arms
