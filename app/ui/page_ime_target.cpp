/*
 * Stands between the input method and the application: on a redraw it reports the caret, and
 * composition events become messages through the two stored callbacks. An empty preedit message
 * means that no composition is left to show. While inactive it makes no request and leaves each
 * event to others.
 */
#include "app/ui/page_ime_target.hpp"

namespace qirt {

gui::Node PageImeTarget::layout(gui::Tree&, gui::TextSystem&, const gui::Limits& limits) {
  return gui::Node(limits.max());
}

gui::EventStatus PageImeTarget::update(gui::Tree&, const gui::Event& event, gui::Layout layout, gui::Cursor,
                                       gui::TextSystem&, gui::Clipboard&, gui::Shell& shell, const gui::Rectangle&) {
  const bool preedit_or_closed = std::holds_alternative<gui::ImePreedit>(event) ||
                                 std::holds_alternative<gui::ImeClosed>(event);
  if (!active_) {
    if (preedit_or_closed) shell.publish_any(on_preedit_(std::string()));
    return gui::EventStatus::Ignored;
  }
  if (std::holds_alternative<gui::RedrawRequested>(event)) {
    // Asked as a fallback: a focused field's own request of the same pass wins,
    // whichever of the two the pass visits first.
    const gui::Point origin = layout.position();
    // The caret is relative to the widget, so the layout origin is added to place it.
    auto request = gui::InputMethodRequest::enabled_at(
        {caret_.x + origin.x, caret_.y + origin.y, caret_.width, caret_.height});
    if (preedit_) request.preedit = gui::Preedit{*preedit_, std::nullopt, std::nullopt};
    shell.request_input_method_fallback(request);
  } else if (const auto* p = std::get_if<gui::ImePreedit>(&event)) {
    shell.publish_any(on_preedit_(p->content));
    return gui::EventStatus::Captured;
  } else if (const auto* c = std::get_if<gui::ImeCommit>(&event)) {
    // The composition is wiped before the commit is published, so the composed text does not stand
    // beside its committed form.
    shell.publish_any(on_preedit_(std::string()));
    shell.publish_any(on_commit_(c->text));
    return gui::EventStatus::Captured;
  } else if (std::holds_alternative<gui::ImeClosed>(event)) {
    shell.publish_any(on_preedit_(std::string()));
  }
  return gui::EventStatus::Ignored;
}

}  // namespace qirt
