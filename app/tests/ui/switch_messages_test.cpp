/*
 * Checks that the callback behind each on/off switch builds the right message, and whether the
 * switch's value travels in it.
 */
#include <gtest/gtest.h>

#include "app/state/messages/title_versions.hpp"
#include "app/ui/switch_messages.hpp"

namespace qirt {
namespace {

TEST(SwitchMessages, EachSwitchSendsItsMessage) {
  struct Case {
    // A plain function pointer suffices because these callbacks need nothing beyond the value. The
    // title-field callback also needs an index, so it is made by a call and checked separately
    // below.
    Message (*callback)(bool);
    MessageTag tag;
  };
  const std::vector<Case> cases = {
      {msg::set_scene_per_page, MessageTag::SetScenePerPage},
      {msg::show_resolved_comments, MessageTag::ShowResolvedComments},
      {msg::set_export_one_pdf, MessageTag::SetExportAsOnePdf},
      {msg::set_check_updates, MessageTag::SetDailyUpdateCheck},
      {msg::set_night_page, MessageTag::SetDarkPage},
      {msg::lock_pages, MessageTag::SetLockPages},
      {msg::lock_scene_numbers, MessageTag::SetLockSceneNumbers},
      {msg::set_mark_changes, MessageTag::SetMarkChanges},
      {msg::set_contrast, MessageTag::SetHighContrast},
      {msg::set_read_fast, MessageTag::SetReadFast},
      {msg::set_episode_header, MessageTag::SetEpisodeHeader},
      {msg::set_scene_numbers, MessageTag::SetSceneNumbers},
      {msg::set_find_every_episode, MessageTag::SetFindEveryEpisode},
      {msg::toggle_urdu_keys, MessageTag::TogglePhoneticKeyboard},
      {msg::toggle_typewriter, MessageTag::ToggleTypewriter},
  };
  // Both values are tried, since the kind of message must not depend on the switch's position.
  for (const auto& c : cases) {
    EXPECT_EQ(c.callback(true).tag(), c.tag) << c.tag;
    EXPECT_EQ(c.callback(false).tag(), c.tag) << c.tag;
  }
  EXPECT_NE(msg::set_contrast(true), msg::set_contrast(false));  // the value travels
  EXPECT_EQ(msg::toggle_typewriter(true), msg::toggle_typewriter(false));  // a toggle ignores it
  // The index given first stays in the callback, and the switch's value arrives as 1 or 0.
  EXPECT_EQ(msg::show_title_field(4)(true), Message(msg::GoToTitleField{4, 1}));
  EXPECT_EQ(msg::show_title_field(4)(false), Message(msg::GoToTitleField{4, 0}));
}

}  // namespace
}  // namespace qirt
