#pragma once
// Small bilingual scripts and the messages the window would send for them.

#include <optional>
#include <string>

#include "app/state/messages/input.hpp"
#include "app/shell/update.hpp"
#include "support/fixture.hpp"
#include "qirt/layout/locate.hpp"

namespace qirt::testing::editing_fixture {

inline constexpr const char* bilingual_script =
    "INT. TEA STALL - NIGHT\n\nAhmed pours tea.\n\nAHMED\nOne more cup.\n\n"
    "EXT. ROAD - DAWN\n\nسڑک خالی ہے اور ہوا ٹھنڈی ہے\n";

// A script long enough to fill several pages.
inline std::string long_script(int actions = 160) {
  std::string text = "INT. HOUSE - DAY\n\n";
  for (int i = 0; i < actions; ++i) text += "Line number " + std::to_string(i) + " of the action.\n\n";
  return text;
}

inline Message key(gui::Key k, gui::Modifiers m = {}, std::optional<std::string> text = std::nullopt) {
  msg::KeyPressed p;
  p.key = std::move(k);
  p.modifiers = m;
  p.text = std::move(text);
  return Message(std::move(p));
}
inline Message named(gui::NamedKey k, gui::Modifiers m = {}) { return key(gui::Key::named(k), m); }
inline Message letter(const std::string& c, gui::Modifiers m = {}) {
  return key(gui::Key::character(c), m, m.control ? std::nullopt : std::optional<std::string>(c));
}
inline constexpr gui::Modifiers ctrl{false, true, false, false, false};
inline constexpr gui::Modifiers shift{true, false, false, false, false};
inline constexpr gui::Modifiers ctrl_shift{true, true, false, false, false};
inline constexpr gui::Modifiers ctrl_alt{false, true, true, false, false};

// The point in the middle of the caret's place at (block, offset).
inline msg::PagePoint point_at(const App& app, std::size_t block, std::size_t offset, float dx = 0) {
  const auto r = locate::caret_rect(app.layout, block, offset);
  return msg::PagePoint{r ? r->page : 0, (r ? r->x : 0) + dx, r ? (r->top + r->bottom) / 2 : 0};
}

// A reading under way whose first line belongs to `block` (none: a voice sample).
inline ReadingSession playing_reading(std::optional<std::size_t> block) {
  ReadingSession session;
  session.status = ReadingStatus::playing(0);
  ReadingLine line;
  line.block = block;
  session.lines.push_back(line);
  return session;
}

inline const std::string& block_text(const App& app, std::size_t b) { return app.editor.script.blocks.at(b).text; }

}  // namespace qirt::testing::editing_fixture
