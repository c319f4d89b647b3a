#pragma once
// The comparison of the open script with a saved version, as the state holds
// it: the version's changes in script order, each scene with changes
// introduced once by its heading, and their counts.

#include <cstdint>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "qirt/core/diff.hpp"
#include "qirt/core/model.hpp"

namespace qirt {

// The scene heading's text (not trimmed) under which the following changes
// lie; empty before the first heading.
struct ChangeHeading {
  std::string text;
  bool operator==(const ChangeHeading&) const = default;
};

// A heading, or a change that is not `Same`.
using ChangeEntry = std::variant<ChangeHeading, diff::BlockChange>;

struct Comparison {
  std::string label;
  std::int64_t version_id = 0;
  std::int64_t created = 0;  // Unix seconds
  Script old_script;
  std::vector<ChangeEntry> entries;
  std::uint64_t rewritten = 0;
  std::uint64_t added = 0;
  std::uint64_t cut = 0;
  // The editor's revision the entries were built at; at any other the
  // entries are rebuilt from `old_script` before a view reads them.
  std::uint64_t revision = 0;

  bool operator==(const Comparison&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ChangeEntry& entry);
std::ostream& operator<<(std::ostream& out, const Comparison& comparison);

}  // namespace qirt
