// A character renamed across a serial, and its undo while the writer stays.

#include "app/files/serial_edits.hpp"
#include "app/files/serial_summary.hpp"
#include "app/shell/update.hpp"
#include "qirt/editor/find.hpp"
#include "qirt/store/image.hpp"
#include "serial_fixture.hpp"

namespace qirt {
namespace {

using testing::SerialTest;

struct SerialEdits : SerialTest {
  // "AHMED" speaks in episodes 1 and 2; episode 3 (open) has no one.
  void SetUp() override { make_serial(3); }
  std::string stored_cue(std::size_t before_index) const {
    auto script = store::load_image(app.serial->before[before_index].bytes());
    for (const Block& b : script->blocks)
      if (b.kind == BlockKind::Character) return b.text;
    return "";
  }
  std::uint64_t rename(const std::string& from, const std::string& to) {
    const std::uint64_t revision = app.editor.revision;
    const std::size_t here = editor_find::rename_character(app.editor, from, to);
    return here + serial::apply_to_all_episodes(app, from, to, revision).replaced;
  }
};

TEST_F(SerialEdits, UndoAndRedoSwapTheOtherEpisodes) {
  app.editor.saved_revision = app.editor.revision;
  EXPECT_EQ(rename("AHMED", "BILAL"), 1u);
  EXPECT_EQ(stored_cue(0), "BILAL");
  EXPECT_NE(app.editor.revision, app.editor.saved_revision);
  EXPECT_EQ(app.serial->summaries.at(0)->characters.at(0).name, "BILAL");
  // Only the other episodes changed: the open one still got a record to carry the tag.
  ASSERT_FALSE(app.editor.history.undo.empty());
  EXPECT_NE(editor::undo_tag(app.editor), 0u);
  for (int round = 0; round < 2; ++round) {
    main::update(app, Message(MessageTag::Undo));
    EXPECT_EQ(stored_cue(0), "AHMED");
    EXPECT_EQ(app.serial->summaries.at(0)->characters.at(0).name, "AHMED");
    main::update(app, Message(MessageTag::Redo));
    EXPECT_EQ(stored_cue(0), "BILAL");
  }
  main::update(app, Message(MessageTag::Undo));
  EXPECT_EQ(stored_cue(0), "AHMED");
}

TEST_F(SerialEdits, LeavingTheEpisodeEndsTheSerialUndo) {
  EXPECT_EQ(rename("AHMED", "BILAL"), 1u);
  serial::switch_episode(app, 0);
  serial::switch_episode(app, 2);
  EXPECT_TRUE(app.serial->edit_images.empty());
  EXPECT_TRUE(app.editor.history.undo.empty());  // trimmed through the tagged record
  main::update(app, Message(MessageTag::Undo));
  EXPECT_EQ(stored_cue(0), "BILAL");
}

TEST_F(SerialEdits, AnEditMatchingNothingChangesNothing) {
  app.editor.saved_revision = app.editor.revision;
  const auto generation = app.document_generation;
  EXPECT_EQ(rename("NOBODY", "SOMEONE"), 0u);
  EXPECT_EQ(app.editor.revision, app.editor.saved_revision);
  EXPECT_EQ(app.document_generation, generation);
  EXPECT_TRUE(app.serial->edit_images.empty());
}

TEST_F(SerialEdits, AnEpisodeCutAfterTheRenameIsSkippedByItsUndo) {
  serial::switch_episode(app, 1);
  EXPECT_EQ(rename("AHMED", "BILAL"), 1u);  // episode 1 only; episode 2 is open and has none
  serial::move_episode(app, -1);             // keeps the episode open: the kept images stay
  ASSERT_FALSE(app.serial->edit_images.empty());
  // Drop episode 1 from the serial by hand, as a cut would, without opening another.
  const auto gone = app.serial->after.front();
  app.serial->after.erase(app.serial->after.begin());
  main::update(app, Message(MessageTag::Undo));
  for (const auto& image : app.serial->after) EXPECT_NE(image.id, gone.id);
  EXPECT_EQ(app.serial->before.size() + app.serial->after.size(), 1u);
}

}  // namespace
}  // namespace qirt
