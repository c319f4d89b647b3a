// The command bar's rows that name things of the writer's: the episodes of a
// serial by their first scene, and recent files by a name that keeps every byte.

#include <gtest/gtest.h>

#include <fstream>

#include "app/editing/palette.hpp"
#include "app/shell/update.hpp"
#include "app/state/messages/editing.hpp"
#include "app/state/messages/episodes.hpp"
#include "app/state/messages/settings.hpp"
#include "qirt/core/text.hpp"
#include "serial/serial_fixture.hpp"

namespace qirt {
namespace {

// Checks the command-bar rows built from the writer's own episodes and files, both as labels and
// as commands. The tests build the list with command_list, look a row up by its exact label, and
// then run it by typing that label as the query, so the wanted row must also come first among the
// matches. The lookup returns a pointer into the list it was given, or null, so the list must
// outlive the pointer.
const CommandEntry* find_label(const std::vector<CommandEntry>& list, std::string_view label) {
  for (const CommandEntry& e : list)
    if (e.label == label) return &e;
  return nullptr;
}

// Runs the command bar's first row for `query`, as Enter does.
void run_row(App& app, const std::string& query) {
  (void)main::update(app, MessageTag::ToggleCommandBar);
  (void)main::update(app, msg::CommandQueryChanged{query});
  (void)main::update(app, msg::RunCommandRow{std::nullopt});
}

struct EpisodeCommandRows : testing::SerialTest {};

TEST_F(EpisodeCommandRows, CarryTheFirstSceneHeadingInBothLanguages) {
  make_serial(3);
  // Positions count from zero: of three episodes the last is open, at 2, which is why Episode 3
  // lacks a row.
  ASSERT_EQ(position(), 2u);
  const auto english = palette::command_list(app, false);
  EXPECT_TRUE(find_label(english, "Episode 1 · INT. ROOM 1 - DAY"));
  EXPECT_TRUE(find_label(english, "Episode 2 · INT. ROOM 2 - DAY"));
  EXPECT_FALSE(find_label(english, "Episode 3 · INT. ROOM 3 - DAY")) << "the open episode has no row";
  const auto urdu = palette::command_list(app, true);
  EXPECT_TRUE(find_label(urdu, "قسط ۱ · INT. ROOM 1 - DAY"));
  // The language changes the labels but not how many rows there are.
  ASSERT_EQ(english.size(), urdu.size());

  run_row(app, "Episode 1 · INT. ROOM 1 - DAY");
  EXPECT_EQ(position(), 0u);
  EXPECT_EQ(open_heading(), "INT. ROOM 1 - DAY");
  // The row left out follows the open episode: once Episode 1 is open, Episode 3 gets its row.
  EXPECT_TRUE(find_label(palette::command_list(app, false), "Episode 3 · INT. ROOM 3 - DAY"));
}

TEST_F(EpisodeCommandRows, AnEpisodeWithoutAHeadingIsNamedByItsNumber) {
  make_serial(2);
  // The kind change below acts on the caret line, so the caret must stand on the heading for the
  // episode to lose it.
  ASSERT_EQ(app.editor.script.blocks.at(app.editor.caret.block).text, "INT. ROOM 2 - DAY");
  (void)main::update(app, msg::SetBlockKind{static_cast<std::uint8_t>(BlockKind::Action)});
  (void)main::update(app, msg::SwitchEpisode{0});
  // Episode 1 has to be open here, since an open Episode 2 would have no row to look for.
  ASSERT_EQ(position(), 0u);
  EXPECT_TRUE(find_label(palette::command_list(app, false), "Episode 2"));
}

TEST(RecentFileRows, ANameThatIsNotTextShowsEveryByteAndOpensThatFile) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  testing::TempFolder folder("qirt-recent-rows");
  // The byte E9 alone is not valid UTF-8. Each hex escape ends where it should because the next
  // character, an s or a space, is not a hex digit.
  const std::filesystem::path odd = folder.path / std::string("r\xE9sum\xE9 100%.fountain");
  // The unnamed stream closes at the end of the statement, so the file is fully written before it
  // is opened.
  std::ofstream(odd, std::ios::binary) << "INT. OFFICE - DAY\n\nPapers everywhere.\n";
  const std::filesystem::path plain = folder.path / "چائے.fountain";
  std::ofstream(plain, std::ios::binary) << "INT. STALL - NIGHT\n\nTea.\n";
  app.recent = {plain.string(), odd.string()};
  const auto list = palette::command_list(app, false);
  EXPECT_TRUE(find_label(list, "Open recent: چائے.fountain")) << "a name that is text stays as it is";
  // A byte that is not text becomes a percent sign and two hex digits, and a real percent sign
  // becomes %25, so the two can't be confused.
  const CommandEntry* row = find_label(list, "Open recent: r%E9sum%E9 100%25.fountain");
  ASSERT_TRUE(row);
  EXPECT_TRUE(text::is_valid_utf8(row->label));
  // The odd file is second in app.recent, hence index 1.
  EXPECT_EQ(row->action.recent, 1u);
  run_row(app, row->label);
  // The path opened has the original bytes, not the escaped label.
  EXPECT_EQ(app.path, odd);
  EXPECT_EQ(app.editor.script.blocks.at(1).text, "Papers everywhere.");
}

}  // namespace
}  // namespace qirt
