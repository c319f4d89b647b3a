#pragma once
// The settings that use the option picker, each with the message its press
// sends. Options come from the panels, already in the interface language.

#include <cstdint>
#include <optional>
#include <vector>

#include "app/ui/option_picker.hpp"

namespace qirt::ui {

using BytePicks = std::vector<OptionItem<std::uint8_t>>;

gui::Element urdu_face_picker(bool rtl, const BytePicks& options, std::uint8_t current);
// The find bar's two flags travel with the chosen scope.
gui::Element find_scope_picker(bool rtl, const BytePicks& options, std::uint8_t current, std::uint8_t whole_words,
                               std::uint8_t match_case);
gui::Element interface_size_picker(bool rtl, const std::vector<OptionItem<std::uint16_t>>& options,
                                   std::uint16_t current);
gui::Element urdu_layout_picker(bool rtl, const BytePicks& options, std::uint8_t current);
gui::Element ai_model_picker(bool rtl, const BytePicks& options, std::uint8_t current);
gui::Element urdu_spacing_picker(bool rtl, const BytePicks& options, std::uint8_t current);
gui::Element numerals_picker(bool rtl, const BytePicks& options, std::uint8_t current);
gui::Element script_language_picker(bool rtl, const BytePicks& options, std::uint8_t current);
// Alignments 0 start, 1 centre, 2 end, 3 automatic; the field's size travels along.
gui::Element title_alignment_picker(bool rtl, const BytePicks& options, std::uint8_t current,
                                    std::optional<std::uint8_t> size);
gui::Element interface_language_picker(bool rtl, const BytePicks& options, std::uint8_t current);
gui::Element paper_picker(bool rtl, const BytePicks& options, std::uint8_t current);
// No size is "Auto"; the field's alignment travels along.
gui::Element title_size_picker(bool rtl, const std::vector<OptionItem<std::optional<std::uint8_t>>>& options,
                               std::optional<std::uint8_t> current, std::uint8_t alignment);
gui::Element daily_goal_picker(bool rtl, const std::vector<OptionItem<std::uint32_t>>& options, std::uint32_t current);
gui::Element appearance_picker(bool rtl, const BytePicks& options, std::uint8_t current);
gui::Element format_picker(bool rtl, const BytePicks& options, std::uint8_t current);

}  // namespace qirt::ui
