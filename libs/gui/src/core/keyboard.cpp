#include "qirt/gui/keyboard.hpp"

#include <string_view>

namespace qirt::gui {

std::optional<char> us_latin_for_keycode(uint32_t k) {
  // Rows of the US layout by XKB keycode.
  struct Row { uint32_t first; std::string_view keys; };
  static constexpr Row rows[] = {
      {10, "1234567890-="}, {24, "qwertyuiop[]"}, {38, "asdfghjkl;'`"}, {51, "\\zxcvbnm,./"}, {65, " "},
  };
  for (const Row& r : rows)
    if (k >= r.first && k < r.first + r.keys.size()) return r.keys[k - r.first];
  return std::nullopt;
}

}  // namespace qirt::gui
