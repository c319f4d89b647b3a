#pragma once
// The swatch row that sets a scene's colour tag: five colours and "none",
// then the name of the hovered (or else the current) colour. The sidebar's
// scene rows and the board's cards show the same picker.

#include <cstdint>
#include <string_view>
#include <vector>

#include "qirt/gui/widget.hpp"

namespace qirt::view {

// Colour bytes: 0 Rose … 4 Violet, 5 no colour; a preview of 6 is none.
inline constexpr std::uint8_t kNoColour = 5;
inline constexpr std::uint8_t kNoPreview = 6;

// The colour's name in the interface language; past 5 reads as no colour.
std::string_view colour_name(std::uint8_t colour, bool urdu);

// The five colour swatch buttons (0 to 4) of the heading at `block`.
std::vector<gui::Element> colour_swatch_buttons(std::uint8_t current, std::uint64_t block);
gui::Element scene_colour_picker(bool urdu, std::uint8_t current, std::uint8_t preview, std::uint64_t block);

}  // namespace qirt::view

namespace qirt::board {

inline std::vector<gui::Element> colour_swatch_buttons(std::uint8_t current, std::uint64_t block) {
  return view::colour_swatch_buttons(current, block);
}
inline gui::Element scene_colour_picker(bool urdu, std::uint8_t current, std::uint8_t preview, std::uint64_t block) {
  return view::scene_colour_picker(urdu, current, preview, block);
}

}  // namespace qirt::board
