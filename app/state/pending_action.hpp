#pragma once
// What waits on the save-changes prompt and runs once it is answered; the
// variant's position is its code.

#include <cstdint>
#include <string>
#include <variant>

namespace qirt {

namespace pending {
struct NewBlank { bool operator==(const NewBlank&) const = default; };
struct ShowOpenDialog { bool operator==(const ShowOpenDialog&) const = default; };
struct Open {
  std::string path;
  std::uint8_t kind = 0;  // file kind byte
  bool operator==(const Open&) const = default;
};
struct NewFromTemplate {
  std::uint8_t template_kind = 0;
  bool operator==(const NewFromTemplate&) const = default;
};
struct Close {
  std::uint64_t window = 0;
  bool operator==(const Close&) const = default;
};
struct SaveVersion { bool operator==(const SaveVersion&) const = default; };
struct InstallUpdate { bool operator==(const InstallUpdate&) const = default; };
// Restoring an earlier run's recovery copy.
struct Recover {
  std::string path;
  bool operator==(const Recover&) const = default;
};
}  // namespace pending

struct PendingAction {
  std::variant<pending::NewBlank, pending::ShowOpenDialog, pending::Open, pending::NewFromTemplate, pending::Close,
               pending::SaveVersion, pending::InstallUpdate, pending::Recover>
      action;
  bool operator==(const PendingAction&) const = default;
};

}  // namespace qirt
