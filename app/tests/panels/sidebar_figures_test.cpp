// The sidebar's figures (words, characters, places, scenes) follow each edit
// from the blocks it replaced; after every edit a writer makes they must be
// what a count of the whole script gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>

#include "app/files/save.hpp"
#include "app/panels/footer.hpp"
#include "app/panels/sidebar.hpp"
#include "app/shell/update.hpp"
#include "app/state/geometry.hpp"
#include "app/state/messages/editing.hpp"
#include "app/state/messages/open_home.hpp"
#include "app/state/messages/structure.hpp"
#include "app/state/messages/title_versions.hpp"
#include "app/tests/editing_fixture.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/texts.hpp"
#include "qirt/core/script_figures.hpp"
#include "qirt/core/text.hpp"
#include "qirt/editor/editor.hpp"
#include "qirt/store/versions.hpp"
#include "../support/fixture.hpp"

namespace qirt::view {
namespace {

using testing::editing_fixture::letter;
using testing::editing_fixture::named;

// TEA STALL heads two of the three scenes, and AHMED and ZARA each speak twice, so an edit to one
// block must leave the other block's share of a count standing. The cases below find their blocks
// by exact text, so a line changed here has to be changed there too.
constexpr const char* script_text =
    "INT. TEA STALL - NIGHT\n\nAhmed pours tea.\n\nAHMED\nOne more cup.\n\nZARA\n(softly)\nAlways one more.\n\n"
    "EXT. ROAD - DAWN\n\nThe road is empty.\n\nAHMED\nWalk with me.\n\nINT. TEA STALL - DAY\n\nZARA\nOpen again.\n";

// What the sidebar shows, from its own readers, against a count afresh.
void expect_fresh(const App& app) {
  // The expected side of each check is worked out from the blocks alone, and the other side comes
  // from the editor's own readers, so a figure carried wrongly over an edit shows as a difference.
  const Script& script = app.editor.script;
  EXPECT_EQ(editor::figures(app.editor), stats::figures_of(script));
  EXPECT_EQ(*editor::character_stats(app.editor), stats::per_character(script));
  EXPECT_EQ(*editor::locations(app.editor), stats::scenes_by_place(script));
  const std::size_t words = script.word_count();
  EXPECT_EQ(editor::word_count(app.editor), words);
  // Compared only with nothing selected, because the expected text is the one for the count of the
  // whole script.
  if (app.editor.anchor == app.editor.caret) {
    EXPECT_EQ(word_count_text(app), i18n::word_count(ui::ui_text(app.ui_urdu), app.ui_urdu, static_cast<std::uint32_t>(words)));
  }
  // A script with no blocks is blank too, since all_of holds for an empty range.
  const bool blank = std::all_of(script.blocks.begin(), script.blocks.end(),
                                 [](const Block& b) { return text::trim(b.text).empty(); });
  const auto headings = std::count_if(script.blocks.begin(), script.blocks.end(),
                                      [](const Block& b) { return b.kind == BlockKind::SceneHeading; });
  // A blank script shows no scenes even when it has a heading: one empty heading gives a heading
  // count of 1 but an expected 0.
  EXPECT_EQ(sidebar_scene_count(app.editor), blank ? 0u : std::size_t(headings));
  // Each heading's place among the scenes, and the page line's form (labels once pages are locked).
  std::size_t scene = 0;
  // Each block is asked for, not just the headings. In script_text the second heading gives (1,
  // 3), while the action under it gives (none, 3): the total comes back either way.
  for (std::size_t b = 0; b < script.blocks.size(); ++b) {
    const bool heading = script.blocks[b].kind == BlockKind::SceneHeading;
    EXPECT_EQ(main::scene_index_of_heading(app.editor, b),
              std::pair(heading ? std::optional<std::size_t>(scene) : std::nullopt, std::size_t(headings)))
        << "block " << b;
    // Added after the comparison, so a heading is checked against the number of headings before
    // it, counted from 0.
    scene += heading;
  }
  EXPECT_EQ(editor::figures(app.editor).page_locks > 0, script.has_page_locks());
}

// A frame: the sidebar is read, as the view reads it after a message.
void frame(const App& app) {
  // Reading between edits is part of the test: the next edit then starts from figures that have
  // just been read, while edits with no frame between them pile up until the next reading. The two
  // calls below are made only for that reading and their results are dropped.
  expect_fresh(app);
  (void)sidebar_lists(app);
  (void)sidebar_status_text(app);
}

// The offset is in bytes, so text.size() is the end for Urdu as well. The last argument, false,
// leaves no selection behind, and at() throws for a block that does not exist.
void caret_to_end_of(App& app, std::size_t block) {
  editor::move_caret(app.editor, TextPos{block, app.editor.script.blocks.at(block).text.size()}, false);
}

// The first block with exactly this text wins, so "ZARA" means her first cue. When none matches,
// the failure is noted but the test runs on with block 0, and later failures in the same case may
// only follow from that.
std::size_t block_with(const App& app, std::string_view text) {
  const auto& blocks = app.editor.script.blocks;
  for (std::size_t i = 0; i < blocks.size(); ++i)
    if (blocks[i].text == text) return i;
  ADD_FAILURE() << "no block reads " << text;
  return 0;
}

// Each key through the update, the sidebar read after each when `frames`.
void type(App& app, std::string_view text, bool frames = true) {
  // One key carries one whole UTF-8 character. Bytes of the form 10xxxxxx continue the character
  // before them, so an Urdu letter of two bytes goes out as a single key and is never split.
  for (std::size_t at = 0; at < text.size();) {
    std::size_t next = at + 1;
    while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
    const std::string key(text.substr(at, next - at));
    (void)main::update(app, key == "\n" ? named(gui::NamedKey::Enter) : letter(key));
    if (frames) frame(app);
    at = next;
  }
}

// The order matters: Enter opens the block and moves the caret into it, and only then does
// SetBlockKind act on the new block. Sent first, it would change the kind of the block being left.
void new_block(App& app, BlockKind kind, std::string_view text) {
  (void)main::update(app, named(gui::NamedKey::Enter));
  (void)main::update(app, msg::SetBlockKind{static_cast<std::uint8_t>(kind)});
  // Read while the new block is still empty, a state a writer passes through before the first
  // letter.
  frame(app);
  type(app, text);
}

TEST(SidebarFigures, AfterEachEditTheyAreAFreshCount) {
  struct Case {
    const char* edit;
    std::function<void(App&)> apply;
  };
  // A case need not end with a frame, because the loop below reads the sidebar once more after
  // each. Those that call frame themselves do so to have a state halfway through checked as well.
  const Case cases[] = {
      {"a word typed in dialogue", [](App& app) { caret_to_end_of(app, block_with(app, "One more cup.")); type(app, " Two sugars."); }},
      {"a word typed in action", [](App& app) { caret_to_end_of(app, block_with(app, "Ahmed pours tea.")); type(app, " Steam rises."); }},
      {"typed without a frame between the keys",
       [](App& app) { caret_to_end_of(app, block_with(app, "Always one more.")); type(app, " And\nanother one", false); }},
      {"a new cue and its line",
       [](App& app) {
         // BILAL is new to the script, so the cue adds a speaker letter by letter (B, BI, BIL and
         // so on), each partial name being checked as it stands.
         caret_to_end_of(app, block_with(app, "The road is empty."));
         new_block(app, BlockKind::Character, "BILAL");
         type(app, "\nWait for me.");
       }},
      {"a cue renamed to one already speaking",
       [](App& app) {
         // Backspace leaves ZAR, a speaker of its own for one frame, and the A typed next joins
         // the cue to the other ZARA again. The figures have to split one speaker in two and then
         // merge them.
         caret_to_end_of(app, block_with(app, "ZARA"));
         (void)main::update(app, named(gui::NamedKey::Backspace));
         frame(app);
         type(app, "A");
       }},
      {"a new scene heading and its place",
       [](App& app) {
         caret_to_end_of(app, block_with(app, "Walk with me."));
         new_block(app, BlockKind::SceneHeading, "EXT. ROOF - DAY");
       }},
      {"a heading's place edited",
       [](App& app) {
         // Byte 9 of "EXT. ROAD - DAWN" is just after the D of ROAD, so the place goes from ROAD
         // to ROA and then to ROAM.
         editor::move_caret(app.editor, TextPos{block_with(app, "EXT. ROAD - DAWN"), 9}, false);
         (void)main::update(app, named(gui::NamedKey::Backspace));
         frame(app);
         type(app, "M");
       }},
      {"a scene deleted", [](App& app) { (void)main::update(app, msg::DeleteScene{1}); }},
      {"the first scene deleted", [](App& app) { (void)main::update(app, msg::DeleteScene{0}); }},
      {"typing undone and redone",
       [](App& app) {
         // Both kinds of edit are made before undoing, words added to a speech and a new cue, so
         // the undo steps cross a change in the number of blocks.
         caret_to_end_of(app, block_with(app, "One more cup."));
         type(app, " Hot.");
         new_block(app, BlockKind::Character, "CHANDA");
         (void)main::update(app, MessageTag::Undo);
         frame(app);
         (void)main::update(app, MessageTag::Undo);
         frame(app);
         (void)main::update(app, MessageTag::Redo);
       }},
      {"pages locked, typed on and unlocked",
       [](App& app) {
         (void)main::update(app, msg::SetLockPages{true});
         // Read with the locks in place, so expect_fresh compares the page_locks figure with
         // has_page_locks in both states, locked here and unlocked at the end.
         frame(app);
         caret_to_end_of(app, block_with(app, "Ahmed pours tea."));
         type(app, " Hot.");
         (void)main::update(app, MessageTag::Undo);
         frame(app);
         (void)main::update(app, msg::SetLockPages{false});
       }},
      {"many blocks pasted",
       [](App& app) {
         // The paste mixes new and known names: HALL and BILAL are not in the script yet, while
         // AHMED and "EXT. ROAD - DAWN" are and must be added to what is already counted.
         caret_to_end_of(app, block_with(app, "Ahmed pours tea."));
         (void)main::update(app, msg::PasteText{std::string("\n\nINT. HALL - DAY\n\nBILAL\nHello there.\n\nAHMED\nNo.\n\n"
                                                            "EXT. ROAD - DAWN\n\nRain.")});
       }},
      {"every block selected and typed over",
       [](App& app) {
         (void)main::update(app, letter("a", testing::editing_fixture::ctrl));
         // Everything is selected here, so anchor and caret differ and expect_fresh passes over
         // word_count_text for this one frame.
         frame(app);
         type(app, "x");
       }},
  };
  // Each case starts from its own App and one frame before the edit. Without that frame nothing
  // would have been read yet, and the edit would have no earlier figures to follow from.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    testing::ManualClock clock;
    App app = testing::app_with_script(clock, script_text);
    frame(app);
    c.apply(app);
    frame(app);
  }
}

// An Urdu script: cues, speech and headings typed in Urdu, in the Urdu interface.
TEST(SidebarFigures, AnUrduScriptCountsAsAFreshCount) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock, testing::editing_fixture::bilingual_script);
  // Set before the first frame, so the word count's text is expected in its Urdu form throughout.
  app.ui_urdu = true;
  frame(app);
  caret_to_end_of(app, app.editor.script.blocks.size() - 1);
  new_block(app, BlockKind::Character, "احمد");
  type(app, "\nایک اور کپ چائے");
  new_block(app, BlockKind::SceneHeading, "اندرونی۔ چائے خانہ - رات");
  new_block(app, BlockKind::Character, "زارا");
  type(app, "\nہمیشہ ایک اور");
  // Taking the last letter off the first cue that reads so changes a name in the middle of the
  // script, away from where the typing was.
  caret_to_end_of(app, block_with(app, "احمد"));
  (void)main::update(app, named(gui::NamedKey::Backspace));
  frame(app);
  // The equality checks would also hold for two empty lists, so this makes sure that Urdu cues
  // were counted at all.
  EXPECT_FALSE(editor::character_stats(app.editor)->empty());
}

// A script put in place of the open one (opened, imported, a version
// restored) is counted as itself, whatever the one before had noted.
TEST(SidebarFigures, AReplacedScriptIsCountedAsItself) {
  testing::ManualClock clock;
  testing::TempFolder folder{"qirt-sidebar-figures"};
  App app = testing::app_with_script(clock, script_text);
  frame(app);
  // An edit just before the replacement leaves the old script's figures freshly changed, the state
  // most likely to leak into the next one.
  caret_to_end_of(app, block_with(app, "One more cup."));
  type(app, " Two.");

  const auto fountain = folder.path / "other.fountain";
  // The unnamed stream closes at the end of this statement, so the whole file is on disk before it
  // is opened below.
  std::ofstream(fountain) << "EXT. FIELD - DAY\n\nKAMRAN\nHere.\n\nKAMRAN\nStill here.\n";
  (void)main::update(app, msg::OpenFileChosen{msg::FileChoice{fountain.string(), 0}});
  // Without this a failed open would go unseen, since the old script would still agree with its
  // own count.
  ASSERT_EQ(app.editor.script.blocks.front().text, "EXT. FIELD - DAY");
  frame(app);
  type(app, "x");
  frame(app);

  const auto file = folder.path / "rain.qirt";
  // The script needs a file of its own first: the versions are listed by that file's path.
  ASSERT_TRUE(files::save_to_path(app, file));
  (void)main::update(app, Message(MessageTag::SaveVersion));
  const auto versions = store::list_versions(file.string(), 0);
  ASSERT_TRUE(versions && !versions->empty());
  // These edits come after the saved version, so restoring has to take away both the added words
  // and LAILA's cue.
  caret_to_end_of(app, block_with(app, "Here."));
  type(app, " And there.");
  new_block(app, BlockKind::Character, "LAILA");
  (void)main::update(app, msg::RestoreVersion{static_cast<std::uint64_t>(versions->front().id)});
  // The heading is block 0, the cue 1 and the speech 2. The lookup is for the exact text, so it
  // also fails if " And there." outlived the restore.
  ASSERT_EQ(block_with(app, "Here."), 2u);
  frame(app);
  type(app, "y");
}

}  // namespace
}  // namespace qirt::view
