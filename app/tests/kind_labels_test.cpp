/*
 * Checks the menu entries built for a list of block kinds: they keep the list's order, and each
 * carries a label, a message that sets the kind, and a shortcut. The label is the language's
 * phrase with the kind's name put in.
 */
#include "app/view/kind_labels.hpp"

#include <gtest/gtest.h>

#include "app/state/messages/editing.hpp"
#include "app/ui/texts.hpp"

namespace qirt {
namespace {

TEST(KindLabels, OneEntryPerKindWithItsNameMessageAndShortcut) {
  const std::vector<BlockKind> kinds = {BlockKind::SceneHeading, BlockKind::Dialogue, BlockKind::Lyric};
  const auto english = view::kind_labels(kinds, false, ui::ui_text(false)[ui::slot::make_it_kind]);
  ASSERT_EQ(english.size(), 3u);
  EXPECT_EQ(english[0].label, "Make it Scene Heading");
  EXPECT_EQ(english[0].shortcut, "Ctrl 1");
  EXPECT_EQ(english[2].label, "Make it Lyric");
  EXPECT_EQ(english[2].shortcut, "Ctrl 9");
  ASSERT_TRUE(english[1].message);
  ASSERT_NE(english[1].message->get<msg::SetBlockKind>(), nullptr);
  EXPECT_EQ(english[1].message->get<msg::SetBlockKind>()->kind, static_cast<std::uint8_t>(BlockKind::Dialogue));

  const auto urdu = view::kind_labels(kinds, true, ui::ui_text(true)[ui::slot::make_it_kind]);
  EXPECT_EQ(urdu[1].label, "اسے مکالمہ بنائیں");
  // The shortcut follows the kind, not its place in the list: Dialogue is second here yet has Ctrl
  // 5.
  EXPECT_EQ(urdu[1].shortcut, "Ctrl 5");
}

}  // namespace
}  // namespace qirt
