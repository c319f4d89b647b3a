#pragma once
// The small parts of the read-through panel: what a run of lines will cost,
// the label of the scene being read, the start buttons with their cost, the
// icon buttons that grey out when they have nothing to do, the hint shown
// when reading starts partway into a scene and a button with a note.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/state/app.hpp"
#include "app/view/button_content.hpp"
#include "qirt/gui/image.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::readthrough {

// The reading time, then the characters the service will count, "already
// heard: free", or "Getting your voices…" while the lines have no voices.
std::string estimate_text(const App& app, std::span<const ReadingLine> lines);
// The same, with the characters already counted by `estimate_characters`
// (counting walks every line and its voice).
std::string estimate_text(const App& app, std::span<const ReadingLine> lines, std::optional<std::uint64_t> count);
// "12 · " and the place of the scene holding `block`, isolated; none before
// the first scene.
std::optional<std::string> scene_label(const App& app, std::size_t block);
// The characters the plan has left; none until the plan is known.
std::optional<std::uint64_t> characters_left(const ReadThroughState& state);

// A start button for the session's first `n` lines with their cost beside
// it, red when the plan has fewer characters left. `kind` 0 is a primary
// button reading to the scene end, 1 a secondary one reading to the end of
// the script; the button is inactive while the cost cannot be worked out.
gui::Element start_row(const App& app, std::string_view label, std::uint8_t kind, std::size_t n);
// The tooltipped pill icon button, or without a message the same icon
// greyed out in a button that does nothing.
gui::Element icon_button_or_idle(bool rtl, const gui::SvgHandle& icon, std::string_view tooltip,
                                 std::optional<Message> message);
// "Starts at the caret, partway into the scene." with "From the top", when
// the reading starts after its scene's heading.
std::optional<gui::Element> caret_start_hint(const App& app, const ReadingLine& first);
gui::Element button_with_note(bool rtl, const view::ButtonContent& content, std::string_view note);

}  // namespace qirt::readthrough
