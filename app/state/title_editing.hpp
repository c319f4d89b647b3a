#pragma once
// Which title-page field is being edited, with its own selection: byte
// offsets into that field's value (every use clamps them to the value and
// steps them back to a character boundary).

#include <cstddef>
#include <ostream>

namespace qirt {

struct TitleEditing {
  std::size_t field = 0;  // index into the title page's fields
  std::size_t anchor = 0;
  std::size_t caret = 0;
  bool operator==(const TitleEditing&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const TitleEditing& e) {
  return os << "TitleEditing{field " << e.field << ", " << e.anchor << ".." << e.caret << "}";
}

}  // namespace qirt
