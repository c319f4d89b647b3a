#pragma once
// Whether a window of a long paragraph, laid out alone, resolves its text as
// the whole paragraph does. The engine's itemizer takes each character's
// embedding level and script from the text around it: a number or a bracket
// at a window's start in a right-to-left paragraph of Latin takes its
// direction from the text before it, and a common character its script,
// and a window inside an embedding or isolate opened before it would not
// be inside it. So each window of a paragraph whose characters are not all
// at its direction's level is given the paragraph's levels (see
// given_levels.hpp), and only its scripts are checked.

#include <pango/pango.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qirt::engine {

class WindowResolution {
 public:
  // The paragraph text[start, end) in a paragraph direction.
  WindowResolution(std::string_view text, std::size_t start, std::size_t end, bool rtl);

  // Whether the windows are given the paragraph's levels.
  bool gives_levels() const { return levels_vary_; }
  // The paragraph's level of each character of text[from, to), and the
  // same as a key for the pieces remembered (runs of one level).
  std::vector<std::uint8_t> levels_of(std::size_t from, std::size_t to) const;
  std::string levels_key(std::size_t from, std::size_t to) const;

  // Whether text[from, to), laid out alone, with the paragraph's levels
  // where the engine took them, resolves each character of
  // [kept_from, kept_to) as the paragraph does.
  bool alike(std::size_t from, std::size_t to, std::size_t kept_from, std::size_t kept_to, bool levels_given) const;

 private:
  std::string_view text_;
  std::size_t start_ = 0;
  bool rtl_ = false;
  // Every character of the paragraph at its direction's level and of one
  // script: then so is every window with a character of that script.
  bool uniform_ = true;
  bool levels_vary_ = false;  // not every character at the direction's level
  PangoScript script_ = PANGO_SCRIPT_COMMON;
  std::vector<std::uint8_t> levels_, scripts_;  // per byte of the paragraph, when not uniform
};

}  // namespace qirt::engine
