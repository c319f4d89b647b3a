#pragma once
// The look of every widget of the program's screens, by role. Each style reads
// the palette in force when it runs (`theme::current_palette`), never the
// toolkit theme it is given, so a change of look needs no rebuild.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "qirt/gui/theme.hpp"
#include "app/ui/theme.hpp"

namespace qirt::style {

using gui::ButtonStatus;
using gui::ButtonStyle;
using gui::ContainerStyle;
using gui::Theme;

// Buttons.
ButtonStyle primary_button(const Theme&, ButtonStatus);
ButtonStyle secondary_button(const Theme&, ButtonStatus);
ButtonStyle ghost_button(const Theme&, ButtonStatus);
ButtonStyle pill_button(const Theme&, ButtonStatus);
ButtonStyle accent_text_button(const Theme&, ButtonStatus);
ButtonStyle accent_pill_button(const Theme&, ButtonStatus);
ButtonStyle outlined_pill_button(const Theme&, ButtonStatus);
ButtonStyle outlined_button(const Theme&, ButtonStatus);
ButtonStyle danger_ghost_button(const Theme&, ButtonStatus);
ButtonStyle field_button(const Theme&, ButtonStatus);
ButtonStyle link_button(const Theme&, ButtonStatus);
ButtonStyle small_ghost_button(const Theme&, ButtonStatus);
gui::ButtonStyleFn list_row_button(bool selected);
gui::ButtonStyleFn toggle_chip(bool selected);
gui::ButtonStyleFn segment(bool selected);
gui::ButtonStyleFn option_button(bool selected);
gui::ButtonStyleFn option_segment(bool selected);
gui::ButtonStyleFn card_button(bool selected);
gui::ButtonStyleFn choice_card_button(bool selected);
gui::ButtonStyleFn swatch_button(bool selected);
// The button style of the shared button builder's kind byte: 0 primary,
// 1 secondary, 2 ghost, 3 accent text; other kinds are ghost buttons.
gui::ButtonStyleFn button_of_kind(std::uint8_t kind);

// Containers.
ContainerStyle card(const Theme&);
ContainerStyle card_selected(const Theme&);
ContainerStyle popover(const Theme&);
ContainerStyle menu_panel(const Theme&);
ContainerStyle modal_sheet(const Theme&);
ContainerStyle floating_bar(const Theme&);
ContainerStyle key_cap(const Theme&);
ContainerStyle window_background(const Theme&);
ContainerStyle sunken_panel(const Theme&);
ContainerStyle sunken_text_panel(const Theme&);
ContainerStyle outlined_box(const Theme&);
ContainerStyle subtle_box(const Theme&);
ContainerStyle tint_panel(const Theme&);
ContainerStyle option_tray(const Theme&);
ContainerStyle backdrop(const Theme&);
ContainerStyle rule_fill(const Theme&);
ContainerStyle accent_block(const Theme&);
ContainerStyle accent_fill_soft(const Theme&);
// Kinds: 0 plain card, 1 outline only, 2 danger, 3 accent; others as 0.
gui::ContainerStyleFn callout(std::uint8_t kind);
gui::ContainerStyleFn board_card(bool selected, bool hovered, bool marked);
gui::ContainerStyleFn list_item_fill(bool selected, bool hovered, bool highlighted);
// A miniature sheet of paper: its colour, corner radius 2 and a soft black
// shadow 1 px down.
gui::ContainerStyleFn paper_sheet(gui::Color paper, float shadow_alpha, float blur);
gui::ContainerStyleFn count_pill(bool on);
gui::ContainerStyleFn pill_label(bool selected);
gui::ContainerStyleFn tag_dot(std::optional<ui::TagColour> tag);
gui::ContainerStyleFn tag_stripe(ui::TagColour tag);
gui::ContainerStyleFn swatch_circle(gui::Color colour);
gui::ContainerStyleFn swatch(gui::Color colour);
gui::ContainerStyleFn ring(bool selected);
// States: 0 pending, 1 current, 2 done; others as 2.
gui::ContainerStyleFn indicator_bar(std::uint8_t state);
// A fraction of at most 1; above 0 it tints the cell.
gui::ContainerStyleFn heat_cell(float fraction);
gui::ContainerStyleFn track(float height);
gui::ContainerStyleFn meter_fill(float height, std::uint8_t tone);
gui::ContainerStyleFn bar_segment(gui::Color colour, float radius, bool rounded_bottom);
gui::ContainerStyleFn colour_fill(gui::Color colour);
// The colour of entry `index` of `list`; no fill when there is no such entry.
gui::ContainerStyleFn list_colour_fill(std::shared_ptr<const std::vector<gui::Color>> list, std::size_t index);
gui::ContainerStyleFn marker_strip(bool on);
gui::ContainerStyleFn selected_fill(bool on);

// Colours.
// Tones: 0 muted, 1 secondary, 2 success, 3 accent, 4 danger; others as 0.
gui::Color tone_colour(std::uint8_t tone);
gui::Color row_fill_colour(bool pressed, bool hovered, bool selected);

// Inputs, toggler and scrollables.
gui::TextInputStyle text_input(const Theme&, gui::TextInputStatus);
gui::TextEditorStyle note_editor(const Theme&, gui::TextEditorStatus);
gui::TextInputStyle bare_text_input(const Theme&, gui::TextInputStatus);
gui::TogglerStyle toggler(const Theme&, gui::TogglerStatus);
gui::ScrollableStyle scrollable(const Theme&, gui::ScrollableStatus);

}  // namespace qirt::style
