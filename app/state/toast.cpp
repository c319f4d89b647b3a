/*
 * Prints toasts and sets the one the app holds. The two show functions build a new Toast and
 * overwrite app.toast, while show_next_toast moves the waiting one there from app.next_toast.
 */
#include "app/state/toast.hpp"

namespace qirt {

std::ostream& operator<<(std::ostream& out, const Toast& toast) {
  out << (toast.kind == ToastKind::Success ? "success" : "problem") << " toast \"" << toast.text << '"';
  // The index follows the variant's order, not that of the structs: ShowInFolder is 0, Release 2.
  if (toast.action) out << " with action " << toast.action->index();
  if (!toast.expires) out << " (stays)";
  return out;
}

}  // namespace qirt

#include "app/state/app.hpp"

namespace qirt::main {

namespace {

std::optional<gui::ClockInstant> expiry_from(gui::ClockInstant now) {
  // Subtracts from the maximum because adding to a time near it would overflow; such a toast gets
  // no expiry and stays.
  if (now > gui::ClockInstant::max() - toast_lifetime) return std::nullopt;
  return now + toast_lifetime;
}

}  // namespace

void show_toast(App& app, std::string text, ToastKind kind, std::optional<std::string> path) {
  Toast t;
  t.text = std::move(text);
  t.kind = kind;
  t.expires = expiry_from(app.clock());
  if (path) t.action = toast_action::ShowInFolder{std::move(*path)};
  app.toast = std::move(t);
}

void show_toast_with_action(App& app, std::string text, ToastAction action, bool stay) {
  Toast t;
  t.text = std::move(text);
  t.kind = ToastKind::Success;
  t.action = std::move(action);
  if (!stay) t.expires = expiry_from(app.clock());
  app.toast = std::move(t);
}

bool show_next_toast(App& app) {
  if (!app.next_toast) return false;
  app.toast = std::move(app.next_toast);
  // A moved-from optional still holds a value, so without the reset the next call would show an
  // emptied toast.
  app.next_toast.reset();
  return true;
}

}  // namespace qirt::main
