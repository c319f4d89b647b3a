/*
 * Owns the widget tree's root, its persistent state and its layout, and routes events, drawing and
 * queries through them. After rebuild(), relayout() must run before anything else, since the
 * stored layout still belongs to the old root. An overlay, when there is one, sees events first
 * and hides the cursor from the widgets beneath it.
 */
#include "qirt/gui/user_interface.hpp"

namespace qirt::gui {

void UserInterface::rebuild(Element root) {
  overlay_.reset();  // it points into the old root
  root_ = std::move(root);
  built_ = true;
  tree_.diff(root_.widget());
}

void UserInterface::relayout(Size bounds) {
  bounds_ = bounds;
  overlay_.reset();
  if (!built_) return;
  layout_ = root_->layout(tree_, text_, Limits(Size{}, bounds));
  refresh_overlay();
  // Done last, once layout has asked for the paragraphs it needs.
  text_.trim_cache();
}

void UserInterface::refresh_overlay() {
  overlay_.reset();
  if (!built_ || !tree_.may_overlay) return;
  overlay_ = root_->overlay(tree_, Layout(layout_), text_, {});
  // overlay_layout_ has meaning only while overlay_ is set.
  if (overlay_) overlay_layout_ = overlay_->layout(text_, bounds_);
}

EventStatus UserInterface::update(const Event& event, Cursor cursor, Clipboard& clipboard, Shell& shell) {
  if (!built_) return EventStatus::Ignored;
  EventStatus status = EventStatus::Ignored;
  Cursor base = cursor;
  if (overlay_) {
    status = overlay_->update(event, Layout(overlay_layout_), cursor, text_, clipboard, shell);
    if (overlay_->is_over(Layout(overlay_layout_), cursor)) base = Cursor::unavailable();
  }
  // Skips the walk if no widget in the tree reads this kind of event.
  if (status != EventStatus::Captured && tree_.reads.has(event)) {
    Rectangle viewport{0, 0, bounds_.width, bounds_.height};
    status = merge(status, root_->update(tree_, event, Layout(layout_), base, text_, clipboard, shell, viewport));
  }
  if (shell.is_event_captured()) status = EventStatus::Captured;
  if (shell.is_layout_invalid()) {
    layout_ = root_->layout(tree_, text_, Limits(Size{}, bounds_));
  }
  // Made anew after each event, since the event may have changed the state or layout it depends
  // on. Anything an overlay must remember therefore belongs in the tree.
  refresh_overlay();
  return status;
}

void UserInterface::draw(WidgetRenderer& renderer, const Theme& theme, const TextStyle& style, Cursor cursor) {
  if (!built_) return;
  Cursor base = cursor;
  if (overlay_ && overlay_->is_over(Layout(overlay_layout_), cursor)) base = Cursor::unavailable();
  Rectangle viewport{0, 0, bounds_.width, bounds_.height};
  root_->draw(tree_, renderer, theme, style, Layout(layout_), base, viewport);
  if (overlay_) overlay_->draw(renderer, theme, style, Layout(overlay_layout_), cursor);
}

Interaction UserInterface::mouse_interaction(Cursor cursor) const {
  if (!built_) return Interaction::None;
  if (overlay_) {
    Interaction in = overlay_->mouse_interaction(Layout(overlay_layout_), cursor);
    if (in != Interaction::None) return in;
    // Idle instead of None, so the widgets underneath cannot set the pointer.
    if (overlay_->is_over(Layout(overlay_layout_), cursor)) return Interaction::Idle;
  }
  Rectangle viewport{0, 0, bounds_.width, bounds_.height};
  return root_->mouse_interaction(tree_, Layout(layout_), cursor, viewport);
}

std::any UserInterface::operate(Operation& operation) {
  if (!built_) return {};
  Operation* current = &operation;
  std::unique_ptr<Operation> owned;
  // Each pass may ask for a follow-up operation, which then walks the same tree. The output is
  // that of the first operation without a successor; if the eighth still has one, the result is
  // empty.
  for (int pass = 0; pass < 8 && current; ++pass) {
    root_->operate(tree_, Layout(layout_), text_, *current);
    if (overlay_) overlay_->operate(Layout(overlay_layout_), text_, *current);
    auto next = current->next();
    if (!next) return current->output();
    owned = std::move(next);
    current = owned.get();
  }
  return {};
}

}  // namespace qirt::gui
