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

// What the toast's button does.
namespace toast_action {
struct ShowInFolder { std::string path; bool operator==(const ShowInFolder&) const = default; };
struct Restore { std::string recovery_path; bool operator==(const Restore&) const = default; };
struct OpenLink { std::string address; std::string label; bool operator==(const OpenLink&) const = default; };
struct RenameVersion { std::uint64_t version = 0; bool operator==(const RenameVersion&) const = default; };
struct UndoDeleteVersion { bool operator==(const UndoDeleteVersion&) const = default; };
struct SaveImportAs { bool operator==(const SaveImportAs&) const = default; };
// A newer release found by the update check; its button is the update button.
struct Release { UpdateInfo release; bool operator==(const Release&) const = default; };
}  // namespace toast_action
using ToastAction = std::variant<toast_action::ShowInFolder, toast_action::Restore, toast_action::OpenLink,
                                 toast_action::RenameVersion, toast_action::UndoDeleteVersion,
                                 toast_action::SaveImportAs, toast_action::Release>;

enum class ToastKind : std::uint8_t { Problem = 0, Success = 1 };

struct Toast {
  std::string text;
  std::optional<ToastAction> action;
  std::optional<gui::ClockInstant> expires;  // none: stays until dismissed
  ToastKind kind = ToastKind::Problem;
  bool operator==(const Toast&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Toast& toast);

}  // namespace qirt
