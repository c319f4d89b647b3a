// Adding, switching, cutting, restoring and moving the episodes of a serial.

#include <limits>

#include "app/files/save.hpp"
#include "app/files/open.hpp"
#include "app/files/serial_summary.hpp"
#include "serial_fixture.hpp"
#include "app/state/messages/screens.hpp"
#include "app/state/messages/episodes.hpp"
#include "app/state/messages/export.hpp"
#include "app/tests/support/files.hpp"
#include "app/tests/support/tasks.hpp"
#include "app/shell/update.hpp"
#include "qirt/store/image.hpp"

namespace qirt {
namespace {

using testing::SerialTest;
using testing::block_texts;
using testing::field;

// Runs the episode commands on a small serial and checks what they do to order, ids, labels,
// carets, undo and the unsaved state. The open episode lives in app.editor, while the others are
// stored as images in app.serial's before and after lists, so a check reads the editor for one and
// loads an image for the rest. An id stays with its episode when its position and label change,
// which is why the order is compared by ids. The last test covers the scripts loaded for the
// board.
std::vector<std::int64_t> ids(const App& app) {
  std::vector<std::int64_t> out;
  for (const auto& row : serial::episode_rows(app)) out.push_back(row.id);
  return out;
}

TEST_F(SerialTest, AddingToASingleScriptMakesASerialOfTwo) {
  main::install_opened_document(app, testing::labelled_episode("INT. ROOM 1 - DAY\n\nAction.\n"), std::nullopt,
                                std::nullopt);
  // These settings differ from what the new episode is expected to show, so the checks can tell
  // what travels: A4 paper and the profiles are carried over, while mark_revisions returns to
  // false and revision to 0.
  app.editor.script.settings.mark_revisions = true;
  app.editor.script.settings.revision = 3;
  app.editor.script.settings.paper = Paper::A4;
  app.editor.script.profiles.push_back(Profile{"AHMED", "the brother", {}, std::nullopt});
  serial::add_episode(app);
  ASSERT_TRUE(app.serial);
  EXPECT_EQ(ids(app), (std::vector<std::int64_t>{0, 1}));
  // The first script became id 0 and the added episode id 1, which leaves 2 as the next free id.
  EXPECT_EQ(app.serial->next_id, 2);
  ASSERT_TRUE(app.toast);
  EXPECT_EQ(app.toast->text, "Episode 2 added, with this serial's page setup and title page.");
  EXPECT_EQ(field(app, "Source"), "Episode 2");
  EXPECT_EQ(field(app, "Title"), "Drama");
  // The fixture's "Pilot" names one episode, so it is not copied along with the serial's Title.
  EXPECT_FALSE(app.editor.script.title.field("Episode Title"));
  EXPECT_EQ(app.editor.script.settings.paper, Paper::A4);
  EXPECT_FALSE(app.editor.script.settings.mark_revisions);
  EXPECT_EQ(app.editor.script.settings.revision, 0);
  ASSERT_EQ(app.editor.script.profiles.size(), 1u);  // the serial's profiles travel
  EXPECT_EQ(app.editor.script.blocks.size(), 1u);
  EXPECT_EQ(app.editor.script.blocks[0].kind, BlockKind::SceneHeading);
  EXPECT_NE(app.editor.revision, app.editor.saved_revision);
}

TEST(EpisodeLabels, RenumberKeepsTheWordAndTheDigits) {
  struct Case { std::string value; std::string expected; };
  // The new number is 4. A trailing number is replaced in its own digits, so Urdu digits stay
  // Urdu, and "  episode   12 " also loses its extra spaces. "Episode one" and "Pilot" hold no
  // digits and come back as they were.
  const std::vector<Case> cases = {
      {"Episode 3", "Episode 4"}, {"قسط ۳", "قسط ۴"}, {"EP. 7", "EP. 4"}, {"Episode one", "Episode one"},
      {"  episode   12 ", "episode 4"}, {"قسط نمبر 2", "قسط نمبر 4"}, {"Pilot", "Pilot"}};
  for (const Case& c : cases) {
    TitlePage page{{TitleField{"Source", c.value, {Mark{0, 2, {true, false, false}}}}}};
    const TitlePage out = serial::renumber_title_page(page, 4);
    EXPECT_EQ(out.fields[0].value, c.expected) << c.value;
    // A mark's range was measured on the old text, so marks are dropped when the value changes and
    // kept when it does not.
    EXPECT_EQ(out.fields[0].marks.empty(), c.value != c.expected) << c.value;
  }
}

TEST(OpeningBlocks, KeepTheActSkeleton) {
  // Five blocks go in and four come out: both centred lines stay, each followed by an empty scene
  // heading. The heading texts and the action are dropped. ACT ONE keeps its page break but loses
  // its note.
  Script acts;
  acts.blocks = {Block::make(BlockKind::Centered, "TEASER"), Block::make(BlockKind::SceneHeading, "INT. A - DAY"),
                 Block::make(BlockKind::Action, "x"), Block::make(BlockKind::Centered, "ACT ONE"),
                 Block::make(BlockKind::SceneHeading, "EXT. B - NIGHT")};
  acts.blocks[3].page_break_before = true;
  acts.blocks[3].note = "a note that stays behind";
  const auto blocks = serial::opening_blocks(acts);
  ASSERT_EQ(blocks.size(), 4u);
  EXPECT_EQ(blocks[0].text, "TEASER");
  EXPECT_EQ(blocks[1], Block::make(BlockKind::SceneHeading));
  EXPECT_EQ(blocks[2].text, "ACT ONE");
  EXPECT_TRUE(blocks[2].page_break_before);
  EXPECT_TRUE(blocks[2].note.empty());
  EXPECT_EQ(blocks[3], Block::make(BlockKind::SceneHeading));

  // With no scene heading in the source, an empty one still ends the result, so the new episode
  // has a line to start on.
  Script plain;
  plain.blocks = {Block::make(BlockKind::Action, "x"), Block::make(BlockKind::Centered, "THE END")};
  const auto one = serial::opening_blocks(plain);
  ASSERT_EQ(one.size(), 2u);
  EXPECT_EQ(one[1], Block::make(BlockKind::SceneHeading));
}

TEST_F(SerialTest, SwitchingKeepsCaretsHistoryAndSharedParts) {
  // Each added episode becomes the open one, so three episodes leave the last open at position 2,
  // counted from 0.
  make_serial(3);
  EXPECT_EQ(position(), 2u);
  // Out of range, or the open one: nothing.
  for (std::uint64_t p : {std::uint64_t{2}, std::uint64_t{3}, std::numeric_limits<std::uint64_t>::max()}) {
    EXPECT_TRUE(serial::switch_episode(app, p).is_none());
    EXPECT_EQ(position(), 2u);
  }
  // One step past the last episode does nothing; offsets do not wrap round. The same holds for -1
  // at the first episode below.
  EXPECT_TRUE(serial::go_to_episode_offset(app, 1).is_none());
  // Added while episode 3 is open and looked for in episode 1 after the switch: profiles belong to
  // the whole serial.
  app.editor.script.profiles.push_back(Profile{"ZARA", "", {}, std::nullopt});
  editor::move_caret_to(app.editor, 0, 4, false);
  serial::switch_episode(app, 0);
  EXPECT_EQ(position(), 0u);
  EXPECT_EQ(first_heading(app), "INT. ROOM 1 - DAY");
  EXPECT_EQ(app.editor.caret, (TextPos{0, 0}));
  EXPECT_EQ(app.editor.script.profiles.back().name, "ZARA");
  EXPECT_TRUE(app.editor.history.undo.empty());  // nothing was typed in episode 1
  EXPECT_TRUE(serial::go_to_episode_offset(app, -1).is_none());
  // Two steps from position 0 reach position 2, where the caret set before leaving, block 0 offset
  // 4, must be back.
  serial::go_to_episode_offset(app, 2);
  EXPECT_EQ(position(), 2u);
  EXPECT_EQ(app.editor.caret, (TextPos{0, 4}));
  EXPECT_EQ(first_heading(app), "INT. ROOM 3 - DAY");
  ASSERT_FALSE(app.editor.history.undo.empty());  // the typing in episode 3 can still be undone
  // The heading was typed with one type_text call, so a single undo empties it.
  EXPECT_TRUE(editor::undo(app.editor));
  EXPECT_EQ(first_heading(app), "");
}

TEST_F(SerialTest, SwitchingCarriesTheUnsavedStateOver) {
  make_serial(2);
  for (bool was_unsaved : {true, false}) {
    // Unsaved means that the two revisions differ. The largest value cannot match the small
    // revision reached here, and copying the revision makes them equal. The episode switched to
    // must show the same state, or a switch would hide unsaved work or invent some.
    app.editor.saved_revision = was_unsaved ? std::numeric_limits<std::uint64_t>::max() : app.editor.revision;
    // Steps to whichever of the two is not open: from 1 back to 0 in the first round, then from 0
    // to 1.
    serial::go_to_episode_offset(app, position() == 0 ? 1 : -1);
    EXPECT_EQ(app.editor.revision != app.editor.saved_revision, was_unsaved);
  }
}

TEST_F(SerialTest, CutOpensTheNextOrThePreviousAndRestoreBringsItBack) {
  make_serial(3);
  serial::delete_episode(app);  // the last: the previous opens
  EXPECT_EQ(first_heading(app), "INT. ROOM 2 - DAY");
  EXPECT_EQ(ids(app), (std::vector<std::int64_t>{0, 1}));
  ASSERT_TRUE(app.toast);
  EXPECT_EQ(app.toast->text, "Episode 3 cut from the serial.");
  // The restore offer has no time limit; using it below is what clears the toast.
  EXPECT_FALSE(app.toast->expires);
  serial::switch_to_pending_episode(app);
  EXPECT_FALSE(app.toast);
  // The cut episode returns under its old id 2 and in its old place, not as a newly numbered one.
  EXPECT_EQ(ids(app), (std::vector<std::int64_t>{0, 1, 2}));
  EXPECT_EQ(position(), 2u);
  EXPECT_EQ(first_heading(app), "INT. ROOM 3 - DAY");
  EXPECT_FALSE(app.editor.history.undo.empty());  // its history came back
  EXPECT_FALSE(app.pending_episode);

  serial::switch_episode(app, 0);
  serial::delete_episode(app);  // the first: the next opens
  EXPECT_EQ(first_heading(app), "INT. ROOM 2 - DAY");
  EXPECT_EQ(field(app, "Source"), "Episode 1");  // renumbered for its new place
  EXPECT_EQ(position(), 0u);
}

TEST_F(SerialTest, TheOnlyEpisodeCannotBeCut) {
  make_serial(1);
  // make_serial(1) never adds an episode, so a serial of one is built by hand: no images before or
  // after, open id 0 and next id 1.
  app.serial = serial::new_serial_state({{}, {}, 0, 1});
  const Script before = app.editor.script;
  serial::delete_episode(app);
  ASSERT_TRUE(app.toast);
  EXPECT_EQ(app.toast->text, "A serial keeps at least one episode.");
  EXPECT_EQ(app.editor.script, before);
  // With no serial the cut does nothing and stays silent, unlike the refusal above, which shows a
  // toast.
  app.serial.reset();
  app.toast.reset();
  EXPECT_TRUE(serial::delete_episode(app).is_none());
  EXPECT_FALSE(app.toast);
}

TEST_F(SerialTest, AddingMidSerialRenumbersTheEpisodesAfterIt) {
  testing::TempFolder folder("qirt-serial-add");
  make_serial(3);
  // Opening the first episode makes the new one land in the middle, so old episodes 2 and 3 must
  // become 3 and 4.
  main::update(app, msg::SwitchEpisode{0});
  main::update(app, Message(MessageTag::AddEpisode));
  ASSERT_EQ(position(), 1u);
  // Gives "unreadable" for an image that fails to load, so that it shows up in the list
  // comparison.
  auto label = [](const store::EpisodeImage& image) {
    auto script = store::load_image(image.bytes());
    return script ? std::string(script->title.field_value("Source").value_or("")) : std::string("unreadable");
  };
  // Before, then the editor, then after is the order of the serial; the open episode is in neither
  // list.
  std::vector<std::string> labels;
  for (const auto& image : app.serial->before) labels.push_back(label(image));
  labels.push_back(field(app, "Source"));
  for (const auto& image : app.serial->after) labels.push_back(label(image));
  EXPECT_EQ(labels, (std::vector<std::string>{"Episode 1", "Episode 2", "Episode 3", "Episode 4"}));

  // An export made now carries the new numbers.
  app.export_format = 2;
  auto messages = testing::emitted(main::update(app, msg::EpisodeFolderChosen{msg::FileChoice{folder.path.string(), 0}}));
  ASSERT_EQ(messages.size(), 1u);
  main::update(app, messages[0]);
  // The third file holds what used to be episode 2: its heading still says ROOM 2, but its label
  // must be the new one, with no trace of the old.
  const std::string third = testing::read_all(folder.path / "Drama - Episode 03.fdx");
  EXPECT_NE(third.find("INT. ROOM 2 - DAY"), std::string::npos);
  EXPECT_NE(third.find("Episode 3"), std::string::npos);
  EXPECT_EQ(third.find("Episode 2"), std::string::npos);
}

TEST_F(SerialTest, MovingRenumbersAndMarksUnsaved) {
  make_serial(3);
  serial::switch_episode(app, 0);
  // Equal revisions stand for a saved document, so the refused move can be seen to leave it saved.
  app.editor.saved_revision = app.editor.revision;
  app.toast.reset();
  serial::move_episode(app, -1);  // the first cannot move earlier
  EXPECT_FALSE(app.toast);
  EXPECT_EQ(app.editor.revision, app.editor.saved_revision);
  // The open episode goes from position 0 to 1 and stays open. Its neighbour slides into
  // before[0], and its label must be rewritten inside the stored image too.
  serial::move_episode(app, 1);
  EXPECT_EQ(position(), 1u);
  ASSERT_TRUE(app.toast);
  EXPECT_EQ(app.toast->text, "Now episode 2.");
  EXPECT_EQ(field(app, "Source"), "Episode 2");
  EXPECT_NE(app.editor.revision, app.editor.saved_revision);
  auto stored = store::load_image(app.serial->before[0].bytes());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->title.field_value("Source"), "Episode 1");
}

TEST_F(SerialTest, RowsAndSummaries) {
  EXPECT_TRUE(serial::episode_rows(app).empty());
  // Without a serial there are no rows, yet a summary is still returned, an empty one.
  EXPECT_EQ(*serial::current_summary(app), serial::EpisodeSummary{});
  make_serial(3);
  serial::switch_episode(app, 1);
  const auto rows = serial::episode_rows(app);
  ASSERT_EQ(rows.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(rows[i].position, i);
    EXPECT_EQ(rows[i].is_open, i == 1);
  }
  EXPECT_EQ(rows[0].summary->headings, (std::vector<std::string>{"INT. ROOM 1 - DAY"}));
  ASSERT_EQ(rows[0].summary->characters.size(), 1u);
  // AHMED speaks once in the fixture, "Hello one.", which accounts for the 2 and the 1.
  EXPECT_EQ(rows[0].summary->characters[0], (serial::CharacterWords{"AHMED", 2, 1}));
  // Asked twice without an edit: computed once; an edit gives a new one.
  EXPECT_EQ(serial::current_summary(app).get(), serial::current_summary(app).get());
  const auto words = serial::current_summary(app)->words;
  // The leading space keeps "two" from joining the word before the caret, so the count rises by
  // exactly 2.
  editor::type_text(app.editor, " two more");
  EXPECT_EQ(serial::current_summary(app)->words, words + 2);
}

TEST_F(SerialTest, ADamagedEpisodeListsEmptyAndCannotBeOpened) {
  make_serial(1);
  // Three bytes that do not load as an image stand before the open episode under id 7; the next
  // id, 8, is above both ids in use.
  app.serial = serial::new_serial_state({{store::EpisodeImage::make(7, {1, 2, 3})}, {}, 0, 8});
  const auto rows = serial::episode_rows(app);
  ASSERT_EQ(rows.size(), 2u);
  // The damaged episode keeps its row, with an empty summary, so the positions of the others still
  // hold.
  EXPECT_EQ(*rows[0].summary, serial::EpisodeSummary{});
  const Script before = app.editor.script;
  EXPECT_TRUE(serial::switch_episode(app, 0).is_none());
  ASSERT_TRUE(app.toast);
  EXPECT_TRUE(app.toast->text.starts_with("Couldn’t open that file: ")) << app.toast->text;
  // A failed switch reports itself in the toast and leaves both the open script and the position
  // as they were.
  EXPECT_EQ(app.editor.script, before);
  EXPECT_EQ(position(), 1u);
}

TEST_F(SerialTest, SavedAndReopenedKeepsOrderIdsTitlePagesAndTheOpenEpisode) {
  testing::TempFolder folder("qirt-serial-save");
  const auto path = folder.path / "drama.qirt";
  make_serial(3);
  serial::switch_episode(app, 0);
  serial::delete_episode(app);            // 1 2 -> opens id 1
  serial::switch_to_pending_episode(app);  // back: 0 1 2, id 0 open at 0
  serial::move_episode(app, 1);            // 1 0 2
  ASSERT_TRUE(files::save_to_path(app, path));
  ASSERT_TRUE(app.toast);
  // After the move the order of ids is no longer 0, 1, 2, so a file that lost either the order or
  // the ids would be noticed.
  const auto before_ids = ids(app);
  EXPECT_EQ(before_ids, (std::vector<std::int64_t>{1, 0, 2}));
  // A fresh App takes nothing from the first one's memory but the clock, so what it shows came
  // from the file.
  App reopened = testing::plain_app(clock);
  files::open_path(reopened, path);
  ASSERT_TRUE(reopened.serial);
  EXPECT_EQ(ids(reopened), before_ids);
  EXPECT_EQ(reopened.serial->current_id, 0);
  EXPECT_EQ(reopened.serial->next_id, 3);
  EXPECT_EQ(first_heading(reopened), "INT. ROOM 1 - DAY");
  // The move rewrote the label and not the script text: ROOM 1 is now Episode 2, and ROOM 2 below
  // is Episode 1.
  EXPECT_EQ(field(reopened, "Source"), "Episode 2");
  serial::switch_episode(reopened, 0);
  EXPECT_EQ(first_heading(reopened), "INT. ROOM 2 - DAY");
  EXPECT_EQ(field(reopened, "Source"), "Episode 1");
}

}  // namespace
}  // namespace qirt

namespace qirt {
namespace {

// The board's every-episode scope holds the other episodes while it is asked for.
using BoardScope = testing::SerialTest;

TEST_F(BoardScope, LoadsTheOtherEpisodes) {
  make_serial(3);
  ASSERT_EQ(position(), 2u);
  // Each entry pairs a serial position with its loaded script; the positions alone show which
  // episodes are held.
  auto positions = [&] {
    std::vector<std::uint64_t> out;
    for (const auto& [at, script] : app.board_episodes) out.push_back(at);
    return out;
  };
  app.board_scope = 0;
  (void)main::update(app, msg::SetBoardScope{true});
  EXPECT_EQ(app.board_scope, 1);
  // Episode 3 is open at position 2 and already in the editor, so just positions 0 and 1 are
  // loaded.
  EXPECT_EQ(positions(), (std::vector<std::uint64_t>{0, 1}));
  const Script& second = app.board_episodes[1].second;
  std::string heading;
  for (const Block& b : second.blocks)
    if (b.kind == BlockKind::SceneHeading && heading.empty()) heading = b.text;
  EXPECT_EQ(heading, "INT. ROOM 2 - DAY");
  // A loaded script gets the open script's vocabulary, as the serial shares it.
  EXPECT_EQ(second.vocabulary, app.editor.script.vocabulary);
  (void)main::update(app, msg::SetBoardScope{false});
  EXPECT_EQ(app.board_scope, 0);
  EXPECT_TRUE(app.board_episodes.empty());
  // Off the board only the list changes.
  app.board_scope = 2;
  (void)main::update(app, msg::SetBoardScope{true});
  EXPECT_EQ(app.board_scope, 2);
  EXPECT_EQ(positions().size(), 2u);
  app.board_scope = 1;
  (void)main::update(app, msg::GoToEpisodeScene{0, 0});
  // Going to a scene opens its episode, moves the scope from 1 to 2 and lets go of the loaded
  // scripts.
  EXPECT_EQ(app.board_scope, 2);
  EXPECT_TRUE(app.board_episodes.empty());
  EXPECT_EQ(position(), 0u);
}

}  // namespace
}  // namespace qirt
