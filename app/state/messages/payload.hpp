#pragma once
// What every payload header needs: the message type, the payload macro and
// the small records that several payloads share.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/state/message.hpp"

// Inside a payload record: its tag and its field-by-field equality.
#define QIRT_PAYLOAD(Name)                                  \
  static constexpr ::qirt::MessageTag tag = ::qirt::MessageTag::Name; \
  bool operator==(const Name&) const = default

namespace qirt::msg {

// A file as the open and save code classifies it: its path and file kind byte.
struct FileChoice {
  std::string path;
  std::uint8_t kind = 0;
  bool operator==(const FileChoice&) const = default;
};

// A point in page points on page `page` of the pages view.
struct PagePoint {
  std::uint64_t page = 0;
  float x = 0, y = 0;
  bool operator==(const PagePoint&) const = default;
};

}  // namespace qirt::msg
