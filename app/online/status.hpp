#pragma once
// The toasts of the online features: a status line that goes after 4 s, or
// one that stays with an action.

#include <optional>
#include <string>

#include "app/shell/app.hpp"

namespace qirt::online {

void show_toast(App& app, std::string text, ToastKind kind);
void show_staying_toast(App& app, std::string text, ToastKind kind, std::optional<ToastAction> action);

}  // namespace qirt::online
