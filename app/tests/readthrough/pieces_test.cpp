/*
 * Checks two strings shown for a reading: the estimate for a run of lines and the label of the
 * scene a block belongs to. Both tests build an App over a small script and compare the text in
 * English and with ui_urdu set, which changes digits and punctuation. The estimate test goes
 * through its states in order: voices not loaded, voices loaded, then the line already in the
 * cache.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include "app/readthrough/pieces.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/texts.hpp"
#include "qirt/formats/fountain.hpp"
#include "qirt/readthrough/tts_cache.hpp"
#include "../support/fixture.hpp"

namespace qirt {
namespace {

Voice voice(std::string id) {
  Voice v;
  v.voice_id = std::move(id);
  v.name = v.voice_id;
  v.category = "premade";
  return v;
}

bool ends_with(const std::string& s, const std::string& end) {
  // The size test has to come first: for an `end` longer than `s` the unsigned subtraction would
  // wrap around and compare would throw.
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

TEST(ReadThroughPieces, WhatARunOfLinesCosts) {
  testing::TempFolder cache("qirt-pieces-cache");
  const char* saved = ::getenv("XDG_CACHE_HOME");
  // Copied before setenv, which may invalidate the pointer from getenv. Nullopt records that the
  // variable was unset, so the test's end unsets it again instead of leaving it empty.
  std::optional<std::string> kept = saved ? std::optional<std::string>(saved) : std::nullopt;
  ::setenv("XDG_CACHE_HOME", cache.path.c_str(), 1);

  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  std::vector<ReadingLine> lines = {{std::string(1234, 'a'), std::nullopt, 1, false}};
  EXPECT_EQ(readthrough::estimate_text(app, lines), ui::ui_text(false)[ui::slot::getting_your_voices]);

  app.readthrough.account_voices = LoadState<std::vector<Voice>>::loaded({voice("narr")});
  const std::string english = readthrough::estimate_text(app, lines);
  EXPECT_EQ(english, i18n::duration_minutes(ui::ui_text(false), false, 1234, 1.0f) + "  ·  ≈ 1,234 characters");
  app.ui_urdu = true;
  EXPECT_TRUE(ends_with(readthrough::estimate_text(app, lines), "، ≈ ۱٬۲۳۴ حروف")) << readthrough::estimate_text(app, lines);
  app.ui_urdu = false;

  // This is the only line of the run, so once it is cached no characters remain to be paid for.
  tts_cache::store("eleven_v4", "narr", false, lines[0].text, "mp3");
  EXPECT_TRUE(ends_with(readthrough::estimate_text(app, lines), "  ·  already heard: free"));

  if (kept) ::setenv("XDG_CACHE_HOME", kept->c_str(), 1); else ::unsetenv("XDG_CACHE_HOME");
}

TEST(ReadThroughPieces, SceneLabels) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock, "Before any scene.\n\nINT. TEA STALL - NIGHT\n\nSteam.\n\n.KITCHEN AT NIGHT\n\nDark.\n");
  const auto& blocks = app.editor.script.blocks;
  // The five blocks are action, heading, action, heading, action. Block 0 comes before any heading
  // and so has no label, while heading block 1 counts as part of the scene it opens.
  ASSERT_EQ(blocks.size(), 5u);
  EXPECT_EQ(readthrough::scene_label(app, 0), std::nullopt);
  EXPECT_EQ(readthrough::scene_label(app, 2), "1 · \u2068TEA STALL\u2069");
  EXPECT_EQ(readthrough::scene_label(app, 4), "2 · \u2068KITCHEN AT NIGHT\u2069");
  app.ui_urdu = true;
  EXPECT_EQ(readthrough::scene_label(app, 1), "۱ · \u2068TEA STALL\u2069");
}

}  // namespace
}  // namespace qirt
