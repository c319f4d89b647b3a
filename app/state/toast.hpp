#pragma once
// The status message shown at the foot of the window.

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <variant>

#include "qirt/gui/geometry.hpp"
#include "qirt/online/updates.hpp"

namespace qirt {

// What the toast's button does; each sends one message.
namespace toast_action {
struct ShowInFolder { std::string path; bool operator==(const ShowInFolder&) const = default; };
struct RecoverSession { std::string recovery_path; bool operator==(const RecoverSession&) const = default; };
struct RestartToUpdate { bool operator==(const RestartToUpdate&) const = default; };
struct Download { std::string address; bool operator==(const Download&) const = default; };
struct RestoreEpisode { bool operator==(const RestoreEpisode&) const = default; };
struct RenameVersion { std::uint64_t version = 0; bool operator==(const RenameVersion&) const = default; };
struct UndoDeleteVersion { bool operator==(const UndoDeleteVersion&) const = default; };
struct SaveImportAs { bool operator==(const SaveImportAs&) const = default; };
// A newer release found by the update check: "Update" with a checksum, else "Download".
struct Release { UpdateInfo release; bool operator==(const Release&) const = default; };
}  // namespace toast_action
using ToastAction = std::variant<toast_action::ShowInFolder, toast_action::RecoverSession, toast_action::Release,
                                 toast_action::RestartToUpdate, toast_action::Download, toast_action::RestoreEpisode,
                                 toast_action::RenameVersion, toast_action::UndoDeleteVersion,
                                 toast_action::SaveImportAs>;

enum class ToastKind : std::uint8_t { Problem = 0, Success = 1 };

struct Toast {
  std::string text;
  std::optional<ToastAction> action;
  std::optional<gui::ClockInstant> expires;  // none: stays until dismissed
  ToastKind kind = ToastKind::Problem;
  bool info = false;  // an information icon instead of the kind's
  bool operator==(const Toast&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Toast& toast);

}  // namespace qirt

namespace qirt {
struct App;
}

namespace qirt::main {

inline constexpr auto toast_lifetime = std::chrono::seconds(4);

// A toast that goes 4 s from now; with a path it offers "Show" in the folder.
void show_toast(App& app, std::string text, ToastKind kind, std::optional<std::string> path = std::nullopt);
// A success toast with a button; it stays until closed when `stay` is set.
void show_toast_with_action(App& app, std::string text, ToastAction action, bool stay);
// After a toast went: shows the one waiting behind it; false when none waits.
bool show_next_toast(App& app);

}  // namespace qirt::main
