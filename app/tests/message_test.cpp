/*
 * Pins the numbers, names and groups of messages, and checks that a Message behaves as a value.
 * The numbering tests cast between MessageTag and plain numbers and look up message_name and
 * message_group for them. The message tests build a Message from a payload or from a bare tag,
 * then read it back through get, compare it or print it. No state passes between the tests.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "app/state/messages/input.hpp"
#include "app/state/messages/open_home.hpp"
#include "app/state/messages/updates.hpp"

namespace qirt {
namespace {

TEST(MessageNumbering, FixedNumbersAndGroups) {
  struct Case {
    MessageTag tag;
    unsigned number;
    std::string_view name;
    MessageGroup group;
  };
  // Many rows sit on both sides of a group change, such as 184 in Settings and 185 in Ai, so a tag
  // added or removed before them shifts a number and fails here. A group need not be one unbroken
  // run: Input has 231, ReadPlayback has 232, and 265 is Input again.
  const Case cases[] = {
      {MessageTag::OpenFile, 0, "OpenFile", MessageGroup::OpenHome},
      {MessageTag::DeleteScene, 139, "DeleteScene", MessageGroup::Structure},
      {MessageTag::SetTitleFieldText, 140, "SetTitleFieldText", MessageGroup::TitleVersions},
      {MessageTag::ToggleAiSettings, 184, "ToggleAiSettings", MessageGroup::Settings},
      {MessageTag::AiKeyChanged, 185, "AiKeyChanged", MessageGroup::Ai},
      {MessageTag::AiAnswerReady, 192, "AiAnswerReady", MessageGroup::Ai},
      {MessageTag::ToggleAbout, 193, "ToggleAbout", MessageGroup::Settings},
      {MessageTag::CloseRequested, 218, "CloseRequested", MessageGroup::Saving},
      {MessageTag::KeyPressed, 226, "KeyPressed", MessageGroup::Input},
      {MessageTag::ClipboardCommand, 231, "ClipboardCommand", MessageGroup::Input},
      {MessageTag::ReadAloud, 232, "ReadAloud", MessageGroup::ReadPlayback},
      {MessageTag::SetReadSpeed, 246, "SetReadSpeed", MessageGroup::ReadPlayback},
      {MessageTag::OpenElevenLabsPricing, 264, "OpenElevenLabsPricing", MessageGroup::ReadVoices},
      {MessageTag::PageDragged, 265, "PageDragged", MessageGroup::Input},
      {MessageTag::QaStep, 268, "QaStep", MessageGroup::Input},
      {MessageTag::TitleBarDoubleClicked, 275, "TitleBarDoubleClicked", MessageGroup::Input},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<unsigned>(c.tag), c.number) << c.name;
    EXPECT_EQ(message_name(c.tag), c.name);
    EXPECT_EQ(message_group(c.tag), c.group) << c.name;
  }
  // These constants must move together with the tags they mark, 185 and 232 in the table above.
  EXPECT_EQ(static_cast<unsigned>(MessageTag::AiKeyChanged), first_ai_message);
  EXPECT_EQ(static_cast<unsigned>(MessageTag::ReadAloud), first_readthrough_message);
}

TEST(MessageNumbering, EveryNumberHasOneDistinctName) {
  std::set<std::string_view> names;
  for (unsigned n = 0; n < message_tag_count; ++n) {
    auto name = message_name(static_cast<MessageTag>(n));
    EXPECT_NE(name, "?") << n;
    names.insert(name);
  }
  // Two tags sharing a name would collapse into one entry and leave the set smaller than the
  // count.
  EXPECT_EQ(names.size(), message_tag_count);
  // The first number past the end gets the placeholder name, which the loop above forbids for real
  // tags.
  EXPECT_EQ(message_name(static_cast<MessageTag>(message_tag_count)), "?");
}

TEST(MessageTest, CopiesAreDeepAndCompareByPayload) {
  Message open = msg::OpenPath{{"/tmp/a.qirt", 0}};
  Message copy = open;
  ASSERT_NE(copy.get<msg::OpenPath>(), nullptr);
  // get hands out a pointer into the copy's own payload; if copies shared it, this write would
  // change open too.
  copy.get<msg::OpenPath>()->file.path = "/tmp/b.qirt";
  EXPECT_EQ(open.get<msg::OpenPath>()->file.path, "/tmp/a.qirt");
  EXPECT_NE(open, copy);
  EXPECT_EQ(open, Message(msg::OpenPath{{"/tmp/a.qirt", 0}}));
  EXPECT_EQ(Message(MessageTag::Save), Message(MessageTag::Save));
  EXPECT_NE(Message(MessageTag::Save), Message(MessageTag::SaveAs));
  // The wrong payload type, or a payload-less variant, gives nothing.
  EXPECT_EQ(open.get<msg::OpenRecent>(), nullptr);
  // The tag matches here but no payload was given, so the pointer must be checked even when the
  // tag is known.
  EXPECT_EQ(Message(MessageTag::OpenPath).get<msg::OpenPath>(), nullptr);
}

TEST(MessageTest, MenuItemCarriesAWholeMessageCopiedRecursively) {
  Message inner = msg::OpenPath{{"/tmp/a.qirt", 1}};
  Message outer = msg::RunMenuItem{inner};
  Message copy = outer;
  // The write goes two levels down, turning kind from 1 to 2 inside the copy's nested message;
  // outer must still hold the 1.
  copy.get<msg::RunMenuItem>()->item.get<msg::OpenPath>()->file.kind = 2;
  EXPECT_EQ(outer.get<msg::RunMenuItem>()->item, inner);
  EXPECT_NE(copy, outer);
}

TEST(MessageTest, PrintsNameAndNumber) {
  std::ostringstream out;
  out << Message(msg::OpenPath{}) << ' ' << Message(MessageTag::ReadAloud);
  EXPECT_EQ(out.str(), "OpenPath(2) ReadAloud(232)");
}

TEST(CommandItemTest, KindByteFollowsTheTable) {
  // The number depends on which item is held, not on its contents, so reordering the items would
  // break it.
  EXPECT_EQ((CommandItem{command_item::Action{{3, 1}}}.kind()), 0);
  EXPECT_EQ(CommandItem{command_item::SaveAs{}}.kind(), 1);
  EXPECT_EQ((CommandItem{command_item::Shortcut{"s", true}}.kind()), 2);
  EXPECT_EQ(CommandItem{command_item::CommandBar{}}.kind(), 3);
  EXPECT_EQ(CommandItem{command_item::Website{}}.kind(), 4);
  EXPECT_EQ(CommandItem{command_item::CloseWindow{}}.kind(), 5);
  Message run = msg::RunCommand{CommandItem{command_item::Shortcut{"s", true}}};
  EXPECT_EQ(run.tag(), MessageTag::RunCommand);
}

}  // namespace
}  // namespace qirt
