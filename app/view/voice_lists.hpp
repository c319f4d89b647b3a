#pragma once
// The voice picker's filters and gender chips, and the buttons of the
// read-through panel's progress strip.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/state/message.hpp"
#include "qirt/gui/widget.hpp"
#include "qirt/online/voices.hpp"

namespace qirt::readthrough {

// The voices whose gender and "descriptive" labels equal the filters
// exactly (none matches any), in order.
std::vector<const Voice*> collect_filtered_voices(const std::vector<Voice>& voices,
                                                  const std::optional<std::string>& gender,
                                                  const std::optional<std::string>& style);

// One filter chip: its label bold while chosen, sending `message`.
gui::Element filter_chip(std::string_view label, bool chosen, Message message);
// "Any", "Female", "Male", each setting the gender filter.
std::vector<gui::Element> gender_filter_chips(const std::optional<std::string>& current, bool urdu);

// n buttons sharing the strip's width, each starting the reading at its first line.
std::vector<gui::Element> progress_segments(std::uint32_t first_line, std::uint32_t lines, std::uint32_t n,
                                            std::optional<std::uint32_t> current);

}  // namespace qirt::readthrough
