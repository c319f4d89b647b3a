#pragma once
// What every script a reader gives must hold, whatever the bytes it read:
// text a script can hold (valid UTF-8, no NUL) and marks inside their text.
// A broken promise aborts, which the fuzzer reports with the input.

#include <cstdlib>
#include <string_view>
#include <vector>

#include "qirt/core/model.hpp"
#include "qirt/core/text.hpp"

namespace qirt::fuzz {

inline void require(bool holds) {
  if (!holds) std::abort();
}

inline void check_text(std::string_view s) {
  require(text::is_valid_utf8(s));
  require(s.find('\0') == std::string_view::npos);
}

inline void check_marks(const std::vector<Mark>& marks, std::string_view s) {
  for (const Mark& m : marks) {
    require(m.start <= m.end && m.end <= s.size());
    require(text::is_char_boundary(s, m.start) && text::is_char_boundary(s, m.end));
  }
}

inline void check_script(const Script& script) {
  for (const TitleField& f : script.title.fields) {
    check_text(f.key);
    check_text(f.value);
    check_marks(f.marks, f.value);
  }
  for (const Block& b : script.blocks) {
    check_text(b.text);
    check_marks(b.marks, b.text);
    check_text(b.note);
    for (const Alternate& a : b.alternates) {
      check_text(a.text);
      check_marks(a.marks, a.text);
    }
  }
}

}  // namespace qirt::fuzz
