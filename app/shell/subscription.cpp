/*
 * Maps toolkit events to messages and builds, from the state alone, the list of events and timers
 * the window listens to. A timer comes or goes because a field of App changed, so nothing here
 * starts or stops one by hand. The mappers answer nothing for an event that has no message. Key
 * presses go through shortcut_key both before the input method and on their way to a message, so
 * both places judge the same key.
 */
#include "app/shell/subscription.hpp"

#include <chrono>

#include "app/state/messages/appearance.hpp"
#include "app/state/messages/input.hpp"
#include "app/state/messages/pages_view.hpp"
#include "app/state/messages/saving.hpp"
#include "app/state/task_mappers.hpp"
#include "app/editing/keys.hpp"
#include "qirt/core/text.hpp"

namespace qirt::main {

namespace {

using namespace std::chrono_literals;
using gui::subscription::every;

// Joins several lambdas into one visitor. A lambda for an exact event type wins over the generic
// one, which takes whatever is left.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// The find bar is not counted here, because it can be open without holding the keyboard;
// caret_may_blink tests its focus separately.
bool keyboard_panel_open(const App& app) {
  return app.command_query || app.versions_panel || app.keywords_open || app.scene_note_block ||
         app.profile_character || app.export_open || app.shortcuts_open || app.guide_open ||
         app.starting_points_open || app.rename_box;
}

// A Ctrl shortcut acts by the key's physical place on a US layout, unless the
// layout already gives a character below U+0370 there (Latin layouts other
// than US keep their own letters: AZERTY's A stays A).
gui::Key shortcut_key(const gui::KeyPressed& k) {
  // Plain typing, keys without a Latin place and named keys such as Enter pass through unchanged.
  if (!k.modifiers.control || !k.latin || std::holds_alternative<gui::NamedKey>(k.key.value)) return k.key;
  const std::string latin(1, *k.latin);
  if (const std::string* c = k.key.as_character()) {
    if (*c == latin) return k.key;
    // The layout's own key is kept only when the string is a single code point below U+0370, which
    // decode shows by ending at the string's size. With s as the Latin key, a typed U+0633 is
    // replaced by s, while AZERTY's a (U+0061) over a Latin q stays a.
    std::size_t at = 0;
    const char32_t first = c->empty() ? 0 : text::decode(*c, at);
    if (!c->empty() && at == c->size() && first < 0x370) return k.key;
  }
  return gui::Key::character(latin);
}

}  // namespace

bool caret_may_blink(const App& app) {
  if (!app.window_focused || keyboard_panel_open(app)) return false;
  // Mode 2 is the closed find bar, so a focus flag still set after closing does not stop the
  // blinking.
  if (app.find_mode != 2 && app.find_focused) return false;
  if (app.editor.anchor != app.editor.caret) return false;
  // The cast drops fractions: 59.9 s counts as 59 and still blinks, 60 s does not.
  return std::chrono::duration_cast<std::chrono::seconds>(main::idle_for(app)).count() <= 59;
}

bool before_input_method(const gui::KeyPressed& k) {
  return editing::is_ctrl_shortcut(editing::KeyInput{shortcut_key(k), k.modifiers, k.text});
}

std::optional<Message> key_message(const gui::Event& event) {
  if (const auto* k = std::get_if<gui::KeyPressed>(&event)) {
    msg::KeyPressed m;
    m.text = k->text;
    // Only the key may be swapped for its Latin one; the text stays as the layout typed it.
    m.key = shortcut_key(*k);
    m.modifiers = k->modifiers;
    return Message(std::move(m));
  }
  if (const auto* m = std::get_if<gui::ModifiersChanged>(&event)) return Message(msg::ModifiersChanged{m->modifiers.bits()});
  return std::nullopt;
}

std::optional<Message> map_window_event(const gui::Event& event, gui::EventStatus status) {
  // An Enter that a field took (its submit closes the dialog it sits in)
  // stops there: the keyboard handler would find the dialog gone and split
  // the block at the caret.
  if (const auto* k = std::get_if<gui::KeyPressed>(&event);
      k && status == gui::EventStatus::Captured && k->key.is(gui::NamedKey::Enter))
    return std::nullopt;
  // The status matters for Enter alone: other keys become messages even when a widget has captured
  // them.
  if (gui::is_keyboard(event)) return key_message(event);
  return std::visit(
      Overloaded{
          [](const gui::ButtonReleased& b) -> std::optional<Message> {
            if (b.button == gui::MouseButton::Left) return Message(MessageTag::MouseReleased);
            return std::nullopt;
          },
          [](const gui::WindowResized& r) -> std::optional<Message> {
            return Message(msg::WindowResized{r.size.width, r.size.height});
          },
          [](const gui::WindowFocused&) -> std::optional<Message> { return Message(msg::WindowFocused{1}); },
          [](const gui::WindowUnfocused&) -> std::optional<Message> { return Message(msg::WindowFocused{0}); },
          [](const auto&) -> std::optional<Message> { return std::nullopt; },
      },
      event);
}

// Runs beside map_window_event during a drag, so a left release is answered by both, as
// MouseReleased and as RailDragEnded. The status is ignored, so a widget that captures the event
// cannot hold up the drag.
std::optional<Message> map_rail_drag_event(const gui::Event& event, gui::EventStatus) {
  if (const auto* moved = std::get_if<gui::CursorMoved>(&event)) return Message(msg::RailDragMoved{moved->position});
  if (const auto* released = std::get_if<gui::ButtonReleased>(&event); released && released->button == gui::MouseButton::Left)
    return Message(MessageTag::RailDragEnded);
  return std::nullopt;
}

AppSubscription subscription(const App& app) {
  std::vector<AppSubscription> all;
  all.push_back(gui::subscription::listen<Message>(map_window_event));
  all.push_back(gui::subscription::close_requests<Message>(main::close_request_message));
  all.push_back(gui::subscription::appearance_changes<Message>(main::system_theme_message));
  // Ticks only while there are unsaved changes; once the two revisions are equal the timer drops
  // off the list.
  if (app.editor.revision != app.editor.saved_revision)
    all.push_back(every<Message>(2s, Message(MessageTag::AutosaveTick), "autosave"));
  if (app.pending_text)
    all.push_back(gui::subscription::frames<Message>([](gui::ClockInstant) -> Message { return MessageTag::FillPendingText; }));
  // The rest of the script once the first screen is drawn.
  if (app.opening_layout) all.push_back(gui::subscription::drawn_frames<Message>(Message(MessageTag::TypesetRest)));
  if (app.rail_dragging) all.push_back(gui::subscription::listen<Message>(map_rail_drag_event));
  // The QA run takes the place of the blink timer, so the two are never listed together.
  if (app.qa) all.push_back(every<Message>(220ms, Message(MessageTag::QaStep), "qa"));
  else if (caret_may_blink(app))
    all.push_back(gui::subscription::blink<Message>(530ms, Message(MessageTag::CaretBlink), "blink"));
  if (app.check_updates && app.prefs_path)
    all.push_back(every<Message>(3600s, Message(MessageTag::DailyUpdateTick), "daily-update"));
  if (app.sprint) all.push_back(every<Message>(1s, Message(MessageTag::SprintTick), "sprint"));
  if (readthrough::needs_tick(app.readthrough))
    all.push_back(every<Message>(80ms, Message(MessageTag::ReadThroughTick), "read-through"));
  // A toast without an expiry stays until dismissed and needs no ticks.
  if (app.toast && app.toast->expires) all.push_back(every<Message>(250ms, Message(MessageTag::ToastTick), "toast"));
  return AppSubscription::batch(std::move(all));
}

}  // namespace qirt::main
