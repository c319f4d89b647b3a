/*
 * Builds the message for each settings switch. Most functions wrap the new switch value in a
 * message type of its own, which converts to Message on return; two ignore the value and return a
 * bare tag.
 */
#include "app/ui/switch_messages.hpp"

#include "app/state/messages/appearance.hpp"
#include "app/state/messages/comments.hpp"
#include "app/state/messages/editing.hpp"
#include "app/state/messages/export.hpp"
#include "app/state/messages/read_voices.hpp"
#include "app/state/messages/structure.hpp"
#include "app/state/messages/title_versions.hpp"
#include "app/state/messages/typing.hpp"
#include "app/state/messages/updates.hpp"

namespace qirt::msg {

Message set_scene_per_page(bool on) { return SetScenePerPage{on}; }
Message show_resolved_comments(bool on) { return ShowResolvedComments{on}; }
Message set_export_one_pdf(bool on) { return SetExportAsOnePdf{on}; }
Message set_check_updates(bool on) { return SetDailyUpdateCheck{on}; }
Message set_night_page(bool on) { return SetDarkPage{on}; }
Message lock_pages(bool on) { return SetLockPages{on}; }
Message lock_scene_numbers(bool on) { return SetLockSceneNumbers{on}; }
Message set_mark_changes(bool on) { return SetMarkChanges{on}; }
Message set_contrast(bool on) { return SetHighContrast{on}; }
Message set_read_fast(bool on) { return SetReadFast{on}; }
Message set_episode_header(bool on) { return SetEpisodeHeader{on}; }
Message set_scene_numbers(bool on) { return SetSceneNumbers{on}; }
Message set_find_every_episode(bool on) { return SetFindEveryEpisode{on}; }
// The tag carries no value, so the argument is left unnamed; it is taken only to share the
// signature of the setters above.
Message toggle_urdu_keys(bool) { return Message(MessageTag::TogglePhoneticKeyboard); }
Message toggle_typewriter(bool) { return Message(MessageTag::ToggleTypewriter); }

// field_kind is captured by value, so the returned function stays valid after this call. The flag
// travels as a byte: on gives 1, off gives 0.
std::function<Message(bool)> show_title_field(std::uint64_t field_kind) {
  return [field_kind](bool on) { return Message(GoToTitleField{field_kind, static_cast<std::uint8_t>(on ? 1 : 0)}); };
}

}  // namespace qirt::msg
