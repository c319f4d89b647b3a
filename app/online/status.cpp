/*
 * Sets `app.toast`, replacing the one shown: either with an end time counted from `app.clock()`,
 * or with none and an optional action.
 */
#include "app/online/status.hpp"

#include <chrono>

namespace qirt::online {

void show_toast(App& app, std::string text, ToastKind kind) {
  app.toast = Toast{std::move(text), std::nullopt, app.clock() + std::chrono::seconds(4), kind};
}

void show_staying_toast(App& app, std::string text, ToastKind kind, std::optional<ToastAction> action) {
  app.toast = Toast{std::move(text), std::move(action), std::nullopt, kind};
}

}  // namespace qirt::online
