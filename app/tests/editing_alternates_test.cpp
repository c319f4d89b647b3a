// Alternate wordings through the update entry.

#include <gtest/gtest.h>

#include "app/state/messages/comments.hpp"
#include "app/state/messages/typing.hpp"
#include "editing_fixture.hpp"
#include "qirt/editor/caret.hpp"

namespace qirt {
namespace {

using namespace testing;
using namespace testing::editing_fixture;

// Drives the alternate wordings of one script line through main::update, as messages, then checks
// the script, the toast and the panel state. Each test starts from a new app with the caret in
// block 1, so KeepAlternate, which names no block, acts on the same line as the messages that
// carry index 1.
struct AlternatesTest : ::testing::Test {
  // Declared before app, whose initializer uses it: members are built in declaration order.
  ManualClock clock;
  App app = app_with_script(clock, bilingual_script);
  void SetUp() override { editor::move_caret_to(app.editor, 1, 3, false); }  // "Ahmed pours tea."
};

TEST_F(AlternatesTest, KeepingCountsAndSelectsTheLine) {
  main::update(app, MessageTag::KeepAlternate);
  ASSERT_TRUE(app.toast);
  EXPECT_EQ(app.toast->text, "Kept as alternate 1 of 2. Write the new one over it.");
  EXPECT_EQ(editor::selected_text(app.editor), "Ahmed pours tea.");
  // The whole line is still selected, so the typed text replaces it instead of joining it.
  main::update(app, msg::TypedText{"Ahmed sips."});
  main::update(app, MessageTag::KeepAlternate);
  EXPECT_EQ(app.toast->text, "Kept as alternate 2 of 3. Write the new one over it.");
  // Three steps forward come back to the wording in use.
  const std::string now = block_text(app, 1);
  // Two kept wordings plus the one in use make a ring of three.
  for (int i = 0; i < 3; ++i) main::update(app, msg::CycleAlternate{1});
  EXPECT_EQ(block_text(app, 1), now);
  main::update(app, msg::CycleAlternate{1});
  EXPECT_NE(block_text(app, 1), now);
}

TEST_F(AlternatesTest, BlankLinesAndLinesWithoutAlternates) {
  // Three spaces keep the caret's offset 3 within the text.
  app.editor.script.blocks[1].text = "   ";
  const Script before = app.editor.script;
  main::update(app, MessageTag::KeepAlternate);
  EXPECT_EQ(app.editor.script, before);
  EXPECT_EQ(app.toast->kind, ToastKind::Problem);
  EXPECT_TRUE(main::update(app, msg::CycleAlternate{1}).is_none());
  main::update(app, msg::OpenAlternates{std::nullopt});
  EXPECT_FALSE(app.alternates_block);
  EXPECT_EQ(app.toast->text, "This line has no alternates. Ctrl ⌥L keeps one.");
}

TEST_F(AlternatesTest, PanelUseAndDelete) {
  main::update(app, MessageTag::KeepAlternate);
  main::update(app, msg::TypedText{"Ahmed sips."});
  main::update(app, msg::OpenAlternates{1});
  ASSERT_EQ(app.alternates_block, 1u);
  const Block& b = app.editor.script.blocks[1];
  // The list leaves out the wording in use, so two wordings give a size of 1, while alternate_at
  // is a position among both.
  ASSERT_EQ(b.alternates.size(), 1u);
  const std::size_t in_use = b.alternate_at;
  const Script before = app.editor.script;
  main::update(app, msg::DeleteAlternate{1, in_use});
  main::update(app, msg::DeleteAlternate{1, 7});
  EXPECT_EQ(app.editor.script.blocks, before.blocks) << "the wording in use and a position past the list stay";
  // With two wordings at positions 0 and 1, this picks the one not in use.
  main::update(app, msg::UseAlternate{1, in_use == 0 ? 1u : 0u});
  EXPECT_EQ(block_text(app, 1), "Ahmed pours tea.");
  // alternate_at is read again because the switch above changed which wording is in use.
  main::update(app, msg::DeleteAlternate{1, app.editor.script.blocks[1].alternate_at == 0 ? 1u : 0u});
  EXPECT_TRUE(app.editor.script.blocks[1].alternates.empty());
  EXPECT_FALSE(app.alternates_block) << "the last alternate gone, the panel closes";
}

}  // namespace
}  // namespace qirt
