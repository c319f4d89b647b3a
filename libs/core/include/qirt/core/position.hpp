#pragma once
// Text positions shared by the editor and the page layout.

#include <compare>
#include <cstddef>
#include <ostream>

namespace qirt {

// A position in the script: block index and UTF-8 byte offset into its text,
// always on a character boundary. Ordered by block, then offset.
struct TextPos {
  std::size_t block = 0;
  std::size_t offset = 0;

  auto operator<=>(const TextPos&) const = default;
  bool operator==(const TextPos&) const = default;
};

// Anchor and caret. Collapsed when equal; the start is the earlier of the two.
struct Selection {
  TextPos anchor;
  TextPos caret;

  bool collapsed() const { return anchor == caret; }
  TextPos start() const { return caret < anchor ? caret : anchor; }
  TextPos end() const { return caret < anchor ? anchor : caret; }
  bool operator==(const Selection&) const = default;
};

std::ostream& operator<<(std::ostream&, const TextPos&);
std::ostream& operator<<(std::ostream&, const Selection&);

}  // namespace qirt
