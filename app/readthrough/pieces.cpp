/*
 * Builds the two texts shown with a reading: what a run of lines will take in time and characters,
 * and the label of the scene that holds a block. The short `estimate_text` counts the characters
 * and hands the result to the long one, so a caller that already has the count can skip that walk.
 * Nothing here changes the application state.
 */
#include "app/readthrough/pieces.hpp"

#include <algorithm>
#include <limits>

#include "app/ui/formatters.hpp"
#include "app/ui/numbers.hpp"
#include "app/ui/texts.hpp"
#include "qirt/core/heading.hpp"
#include "qirt/core/lang.hpp"
#include "qirt/core/script.hpp"
#include "qirt/core/text.hpp"
#include "qirt/readthrough/casting.hpp"

namespace qirt::readthrough {

std::string estimate_text(const App& app, std::span<const ReadingLine> lines) {
  return estimate_text(app, lines, estimate_characters(app.readthrough, app.editor.script, lines));
}

std::string estimate_text(const App& app, std::span<const ReadingLine> lines, std::optional<std::uint64_t> count) {
  const auto& t = ui::ui_text(app.ui_urdu);
  // An absent count and a count of zero differ: absent returns this text alone, without a
  // duration, while zero still gives the reading time and then says the lines are free.
  if (!count) return std::string(t[ui::slot::getting_your_voices]);
  std::uint64_t spoken = 0;
  for (const ReadingLine& line : lines) spoken += text::char_count(line.text);
  std::string out = i18n::duration_minutes(t, app.ui_urdu, spoken, app.readthrough.speed);
  out += t[ui::slot::list_separator];
  if (*count == 0) return out + std::string(t[ui::slot::already_heard_free]);
  std::string characters(t[ui::slot::n_characters]);
  // The formatter takes 32 bits, so a larger count shows as 4,294,967,295 instead of wrapping to a
  // small number.
  const auto shown = static_cast<std::uint32_t>(std::min<std::uint64_t>(*count, std::numeric_limits<std::uint32_t>::max()));
  if (auto at = characters.find("{n}"); at != std::string::npos)
    characters.replace(at, 3, i18n::format_count(app.ui_urdu, shown));
  return out + characters;
}

std::optional<std::string> scene_label(const App& app, std::size_t block) {
  const Script& script = app.editor.script;
  auto headings = script::scene_heading_indices(script.blocks);
  std::optional<std::size_t> scene;
  // Keeps the last heading at or before the block. With headings at blocks 0, 14 and 30, block 20
  // gives scene index 1. The early stop relies on the headings being in ascending order.
  for (std::size_t i = 0; i < headings.size() && headings[i] <= block; ++i) scene = i;
  if (!scene) return std::nullopt;
  auto numbers = script.scene_numbers();
  std::string number = *scene < numbers.size() ? numbers[*scene] : std::string();
  if (app.ui_urdu) number = lang::localize_digits(true, number);
  const std::string& heading_text = script.blocks[headings[*scene]].text;
  auto parts = heading::parse(heading_text, &script.vocabulary);
  std::string place = parts && !parts->place.empty() ? parts->place : std::string(text::trim(heading_text));
  // The two escapes are Unicode isolate marks, which keep a place name from reordering the number
  // beside it when the writing directions differ.
  return number + " · \u2068" + text::to_upper(place) + "\u2069";
}

}  // namespace qirt::readthrough
