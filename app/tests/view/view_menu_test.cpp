/*
 * Checks the menu tables against the messages they send: which messages have an icon, which AI
 * actions are offered for a block, and that the entries for changing an element carry the icon of
 * their own message. Nothing is drawn; the tests compare the returned items, so the message is the
 * link between an entry and its icon.
 */
#include <gtest/gtest.h>

#include "app/state/messages/ai.hpp"
#include "app/state/messages/comments.hpp"
#include "app/state/messages/find.hpp"
#include "app/state/messages/notes.hpp"
#include "app/view/ai_menu.hpp"
#include "app/view/icons.hpp"
#include "app/view/kind_labels.hpp"
#include "app/view/menu_icons.hpp"

namespace qirt::view {
namespace {

TEST(MenuIcons, OnlyTheTabledMessagesHaveOneAndPayloadsPickTheirs) {
  for (const Message& m : {Message(msg::OpenSceneNote{1}), Message(MessageTag::ToggleDualDialogue),
                           Message(msg::OpenComments{2}), Message(msg::RunAiAction{3}), Message(MessageTag::ToggleBookmark),
                           Message(MessageTag::ReadAloudFromHere), Message(msg::OpenAlternates{1})})
    EXPECT_TRUE(menu_icon_for_message(m)) << m;
  for (const Message& m : {Message(MessageTag::Save), Message(MessageTag::CloseOverlays), Message(MessageTag::Undo)})
    EXPECT_FALSE(menu_icon_for_message(m)) << m;
  // The icon depends on the payload and not on the message type alone: a step of -1 points left, 1
  // points right.
  EXPECT_EQ(menu_icon_for_message(msg::CycleAlternate{-1}), icons::chevron_left());
  EXPECT_EQ(menu_icon_for_message(msg::CycleAlternate{1}), icons::chevron_right());
  EXPECT_NE(menu_icon_for_message(msg::OpenFind{0}), menu_icon_for_message(msg::OpenFind{1}));
}

TEST(AiMenu, EntriesFollowTheBlock) {
  // Latin text adds action 0 and speech adds action 4; the other five are offered in all three
  // cases. The order is checked too, since the position in the menu is compared with the list.
  struct Case { bool latin, speech; std::vector<std::uint8_t> actions; } cases[] = {
      {false, true, {1, 2, 3, 4, 5, 6}},   // Urdu dialogue
      {true, false, {0, 1, 2, 3, 5, 6}},   // English action
      {true, true, {0, 1, 2, 3, 4, 5, 6}}};  // English parenthetical
  for (const Case& c : cases) {
    const std::vector<ButtonContent> items = context::ai_menu_items(c.latin, c.speech, false);
    ASSERT_EQ(items.size(), c.actions.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i].on_press, Message(msg::RunAiAction{c.actions[i]}));
      EXPECT_TRUE(items[i].icon);
      EXPECT_FALSE(items[i].shortcut);
    }
  }
  // With all seven actions present, position and action number agree, so the labels can be looked
  // up by index. The third argument switches the labels to Urdu.
  EXPECT_EQ(context::ai_menu_items(true, true, false)[0].label, "Roman Urdu to Urdu");
  EXPECT_EQ(context::ai_menu_items(true, true, false)[6].label, "Continue the scene");
  EXPECT_EQ(context::ai_menu_items(true, true, true)[1].label, "تحریر بہتر کریں");
}

TEST(MenuIcons, ChangeElementEntriesCarryTheKindIcon) {
  const BlockKind kinds[] = {BlockKind::Action, BlockKind::Dialogue};
  for (const ContextMenuItem& item : view::kind_labels(kinds, false, "{kind}")) {
    ASSERT_TRUE(item.icon) << item.label;
    ASSERT_TRUE(item.message) << item.label;
    EXPECT_EQ(item.icon, menu_icon_for_message(*item.message));
  }
}

}  // namespace
}  // namespace qirt::view
