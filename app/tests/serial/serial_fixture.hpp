#pragma once
// A serial of episodes whose title pages carry their labels, built through the
// same episode commands the writer uses.

#include <string>

#include <gtest/gtest.h>

#include "app/files/serial.hpp"
#include "app/files/serial_episodes.hpp"
#include "app/files/install_document.hpp"
#include "qirt/editor/caret.hpp"
#include "qirt/editor/editor.hpp"
#include "qirt/formats/fountain.hpp"
#include "app/tests/support/fixture.hpp"

namespace qirt::testing {

inline Script labelled_episode(const std::string& body) {
  Script script = fountain::parse(body);
  script.title.fields = {TitleField{"Title", "Drama"}, TitleField{"Source", "Episode 1"},
                         TitleField{"Episode Title", "Pilot"}};
  return script;
}

// The open script's block texts joined by "|".
inline std::string block_texts(const App& app) {
  std::string out;
  for (const Block& b : app.editor.script.blocks) out += (out.empty() ? "" : "|") + b.text;
  return out;
}

inline std::string field(const App& app, std::string_view key) {
  return std::string(app.editor.script.title.field_value(key).value_or(""));
}

struct SerialTest : ::testing::Test {
  ManualClock clock;
  App app = plain_app(clock);

  // Episodes 1..n; each one's first scene heading names it ("INT. ROOM 1 - DAY").
  void make_serial(std::size_t n) {
    main::install_opened_document(app, labelled_episode("INT. ROOM 1 - DAY\n\nAHMED\nHello one.\n"), std::nullopt,
                                  std::nullopt);
    for (std::size_t k = 2; k <= n; ++k) {
      serial::add_episode(app);
      editor::type_text(app.editor, "INT. ROOM " + std::to_string(k) + " - DAY");
    }
  }
  std::string open_heading() const { return app.editor.script.blocks.empty() ? "" : first_heading(app); }
  static std::string first_heading(const App& a) {
    for (const Block& b : a.editor.script.blocks)
      if (b.kind == BlockKind::SceneHeading) return b.text;
    return "";
  }
  std::size_t position() const { return app.serial ? app.serial->open_position() : 0; }
};

}  // namespace qirt::testing
