// Find and replace across every episode of a serial kept in a ".qirt" file.

#include <fstream>

#include "app/editing/find.hpp"
#include "app/files/open.hpp"
#include "app/files/save.hpp"
#include "app/files/serial_edits.hpp"
#include "app/shell/update.hpp"
#include "app/state/messages/editing.hpp"
#include "app/state/messages/find.hpp"
#include "app/state/messages/typing.hpp"
#include "qirt/store/image.hpp"
#include "serial_fixture.hpp"

namespace qirt {
namespace {

using testing::SerialTest;

// Searches, replaces and renames across a serial that was saved and opened again with its third
// episode open. Matches in the open script are in app.find_matches, while the other episodes are
// counted by position in find_episode_counts. Stepping past the last match opens another episode,
// and replacing or renaming rewrites the stored images. The tests therefore read the editor for
// the open episode and load images for the others, and check the toast that tells the writer how
// far the change reached.
std::string heading_of(const Script& script) {
  for (const Block& b : script.blocks)
    if (b.kind == BlockKind::SceneHeading) return b.text;
  return "";
}

// A failed load gives "(unreadable)", so a broken image fails the comparison with a clear text.
std::string stored_heading(const store::EpisodeImage& image) {
  auto script = store::load_image(image.bytes());
  return script ? heading_of(*script) : "(unreadable)";
}

struct SerialFind : SerialTest {
  testing::TempFolder folder{"qirt-serial-find"};

  // Three episodes headed "INT. ROOM k - DAY", written to a file and opened
  // again, with the third one open.
  void SetUp() override {
    make_serial(3);
    const auto path = folder.path / "drama.qirt";
    ASSERT_TRUE(files::save_to_path(app, path));
    (void)files::open_path(app, path);
    ASSERT_TRUE(app.serial);
    ASSERT_EQ(position(), 2u);
  }
  // The bar is opened first, then widened to every episode. The query is set straight on the app,
  // without a typing message, so the matches must be refreshed by hand.
  void find_everywhere(const std::string& query) {
    (void)find::open_find_bar(app, true);
    (void)main::update(app, msg::SetFindEveryEpisode{true});
    app.find_query = query;
    (void)find::refresh_matches(app, false);
  }
  // The open episode's heading renamed, so it no longer holds the query.
  void rename_open_heading(const std::string& text) {
    // The block is changed directly, past the editor's commands, so the revision is raised by hand
    // to show that the text is different.
    for (Block& b : app.editor.script.blocks)
      if (b.kind == BlockKind::SceneHeading) {
        b.text = text;
        break;
      }
    ++app.editor.revision;
  }
};

TEST_F(SerialFind, StepsRoundTheSerialThroughEpisodesWithMatches) {
  find_everywhere("ROOM");
  using Counts = std::vector<std::pair<std::uint64_t, std::uint64_t>>;
  // Positions 0 and 1 hold one match each. The open episode at position 2 is left out, as its own
  // match is in find_matches.
  EXPECT_EQ(app.find_episode_counts, (Counts{{0, 1}, {1, 1}}));
  ASSERT_EQ(app.find_matches.size(), 1u);
  // Forward from the last match here: round to the first episode, then the second.
  for (std::uint64_t expected : {0u, 1u, 2u}) {
    (void)find::go_to_match(app, 1);
    EXPECT_EQ(position(), expected);
    ASSERT_TRUE(app.find_current);
    EXPECT_EQ(editor::selected_text(app.editor), "ROOM");
  }
  // Backward enters the previous episode with matches at its last match.
  (void)find::go_to_match(app, -1);
  EXPECT_EQ(position(), 1u);
  // Going backward lands on the last match of the episode entered; with one match in it, that is
  // index 0.
  EXPECT_EQ(*app.find_current, app.find_matches.size() - 1);

  // An episode without matches is passed over.
  (void)find::go_to_match(app, 1);
  ASSERT_EQ(position(), 2u);
  // "ROOM 1" is in the first heading alone, so one step from the third episode goes straight to
  // position 0.
  find_everywhere("ROOM 1");
  EXPECT_EQ(app.find_episode_counts, (Counts{{0, 1}}));
  EXPECT_TRUE(app.find_matches.empty());
  (void)find::go_to_match(app, 1);
  EXPECT_EQ(position(), 0u);
  EXPECT_EQ(editor::selected_text(app.editor), "ROOM 1");

  // Off, or closed: the open script alone.
  (void)main::update(app, msg::SetFindEveryEpisode{false});
  EXPECT_TRUE(app.find_episode_counts.empty());
  find::close_find_bar(app);
  EXPECT_FALSE(app.find_episode_scripts);
}

// Another document in the window: the bar stays open over the new text only.
TEST_F(SerialFind, OpeningAnotherScriptForgetsTheSerialsEpisodes) {
  find_everywhere("ROOM");
  ASSERT_FALSE(app.find_episode_counts.empty());
  const auto other = folder.path / "other.fountain";
  // The stream is a temporary and closes at the end of this statement, so the text is on disk
  // before it is opened. ROOM occurs once in the heading and twice in the action, giving the 3
  // matches below.
  std::ofstream(other) << "INT. ROOM - NIGHT\n\nA ROOM with a ROOM.\n";
  (void)files::open_path(app, other);
  EXPECT_FALSE(app.serial);
  EXPECT_TRUE(find::is_open(app));
  EXPECT_TRUE(app.find_episode_counts.empty());
  EXPECT_FALSE(app.find_episode_scripts);
  EXPECT_EQ(app.find_matches.size(), 3u);
}

TEST_F(SerialFind, ReplaceAllReachesTheOtherEpisodesAndUndoTakesItBack) {
  // With no match left in the open episode, both replacements happen in the stored ones, and Undo
  // here must still reach them.
  rename_open_heading("INT. HALL - DAY");
  find_everywhere("ROOM");
  ASSERT_TRUE(app.find_matches.empty());
  app.find_replacement = "HALL";
  (void)find::replace_all(app);
  ASSERT_TRUE(app.toast);
  EXPECT_EQ(app.toast->text, "Replaced 2 times in 2 episodes. Ctrl Z undoes it in this episode only.");
  EXPECT_EQ(app.toast->kind, ToastKind::Success);
  EXPECT_EQ(stored_heading(app.serial->before[0]), "INT. HALL 1 - DAY");
  EXPECT_EQ(stored_heading(app.serial->before[1]), "INT. HALL 2 - DAY");
  // Summaries are looked up by episode id, not by position, and must follow the replaced text.
  EXPECT_EQ(app.serial->summaries.at(app.serial->before[0].id)->headings.front(), "INT. HALL 1 - DAY");
  EXPECT_NE(app.editor.revision, app.editor.saved_revision);
  EXPECT_TRUE(app.find_episode_counts.empty()) << "recounted from the changed episodes";

  // Undo from the page (the find field keeps Ctrl+Z for its own text).
  (void)main::update(app, Message(MessageTag::Undo));
  EXPECT_EQ(stored_heading(app.serial->before[0]), "INT. HALL 1 - DAY");
  // Once the find field has no focus, the same Undo message brings back the stored images of both
  // episodes.
  app.find_focused = false;
  (void)main::update(app, Message(MessageTag::Undo));
  EXPECT_EQ(stored_heading(app.serial->before[0]), "INT. ROOM 1 - DAY");
  EXPECT_EQ(stored_heading(app.serial->before[1]), "INT. ROOM 2 - DAY");
  (void)main::update(app, Message(MessageTag::Redo));
  EXPECT_EQ(stored_heading(app.serial->before[1]), "INT. HALL 2 - DAY");
}

TEST_F(SerialFind, AnEpisodeThatCannotBeReadIsNamedNotPassedOver) {
  // The id is kept and just the bytes are spoiled, so the episode still has its place in the
  // serial but cannot be loaded.
  app.serial->before[0] = store::EpisodeImage::make(app.serial->before[0].id, store::Bytes{1, 2, 3});
  find_everywhere("ROOM");
  app.find_replacement = "HALL";
  (void)find::replace_all(app);
  ASSERT_TRUE(app.toast);
  // The toast is a Problem even though episodes 2 and 3 were changed, one match each; position 0
  // is named as episode 1.
  EXPECT_EQ(app.toast->kind, ToastKind::Problem);
  EXPECT_EQ(app.toast->text,
            "Replaced 2 times in 2 episodes. Ctrl Z undoes it in this episode only. Episode 1 could not be read or "
            "written and was left unchanged.");
  EXPECT_EQ(stored_heading(app.serial->before[1]), "INT. HALL 2 - DAY");
  EXPECT_EQ(heading_of(app.editor.script), "INT. HALL 3 - DAY");

  app.ui_urdu = true;
  // Positions 0 and 2 are shown as 1 and 3, in Urdu digits for Urdu. The note starts with a space
  // because it follows another sentence, and an empty list gives no text.
  EXPECT_EQ(serial::left_unchanged_note(true, {0, 2}), " یہ اقساط پڑھی یا لکھی نہ جا سکیں اور ویسی ہی رہیں: ۱، ۳۔");
  EXPECT_EQ(serial::left_unchanged_note(false, {0, 2}),
            " Episodes 1, 3 could not be read or written and were left unchanged.");
  EXPECT_EQ(serial::left_unchanged_note(false, {}), "");
}

TEST_F(SerialFind, RenameAcrossTheSerialSaysSoAndRefusesABlankName) {
  // "AHMED" speaks only in the first episode.
  app.rename_box = std::pair{std::string("AHMED"), std::string("  ")};
  (void)main::update(app, Message(MessageTag::ConfirmRename));
  EXPECT_TRUE(app.rename_box) << "a blank name is refused; the box stays open";
  // The spaces round the new name are trimmed: both the toast and the stored cue show plain BILAL.
  app.rename_box = std::pair{std::string("AHMED"), std::string(" BILAL ")};
  (void)main::update(app, Message(MessageTag::ConfirmRename));
  ASSERT_TRUE(app.toast);
  EXPECT_EQ(app.toast->text,
            "Renamed AHMED to BILAL in 1 places, across the serial. Ctrl Z undoes it in this episode only.");
  // The third episode is open, so the renamed cue has to be read from the first one's stored
  // image.
  auto first = store::load_image(app.serial->before[0].bytes());
  ASSERT_TRUE(first);
  bool renamed = false;
  for (const Block& b : first->blocks) renamed = renamed || (b.kind == BlockKind::Character && b.text == "BILAL");
  EXPECT_TRUE(renamed);
}

}  // namespace
}  // namespace qirt
