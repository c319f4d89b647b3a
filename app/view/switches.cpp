/*
 * Builds toggles that keep no state of their own: the caller passes the current value, and a flip
 * only produces a Message for the app to act on. The shared builder fixes size, spacing and style,
 * and the wrappers differ only in what they send. Most wrap the new value in their setting's
 * message type; the two built on a bare tag leave the new state to the handler.
 */
#include "app/view/switches.hpp"

#include "app/state/messages/appearance.hpp"
#include "app/state/messages/comments.hpp"
#include "app/state/messages/editing.hpp"
#include "app/state/messages/export.hpp"
#include "app/state/messages/read_voices.hpp"
#include "app/state/messages/structure.hpp"
#include "app/state/messages/title_versions.hpp"
#include "app/state/messages/typing.hpp"
#include "app/state/messages/updates.hpp"
#include "app/ui/style.hpp"
#include "qirt/gui/toggler.hpp"

namespace qirt::view {

gui::Element switch_for(bool on, std::function<Message(bool)> message) {
  // `message` is taken by value so that it can be moved into the toggle, which calls it later with
  // the state after the flip.
  gui::Toggler<Message> t(on);
  t.size(18.0f).spacing(8.0f).style(style::toggler).on_toggle(std::move(message));
  return t;
}

namespace {
// `P` must be constructible as `P{bool}` and convertible to Message.
template <class P>
gui::Element flag_switch(bool on) {
  return switch_for(on, [](bool v) { return Message(P{v}); });
}
// Switches whose handler flips the stored flag itself: the new state is not sent.
gui::Element flip_switch(bool on, MessageTag tag) {
  // The tag is captured by copy because the closure runs after this call has returned.
  return switch_for(on, [tag](bool) { return Message(tag); });
}
}  // namespace

gui::Element toggle_daily_update_check(bool on) { return flag_switch<msg::SetDailyUpdateCheck>(on); }
gui::Element toggle_mark_changes(bool on) { return flag_switch<msg::SetMarkChanges>(on); }
gui::Element toggle_phonetic_keyboard(bool on) { return flip_switch(on, MessageTag::TogglePhoneticKeyboard); }
gui::Element toggle_show_resolved(bool on) { return flag_switch<msg::ShowResolvedComments>(on); }
gui::Element toggle_dark_page(bool on) { return flag_switch<msg::SetDarkPage>(on); }
gui::Element toggle_fast_english(bool on) { return flag_switch<msg::SetReadFast>(on); }
gui::Element toggle_episode_header(bool on) { return flag_switch<msg::SetEpisodeHeader>(on); }
gui::Element toggle_lock_pages(bool on) { return flag_switch<msg::SetLockPages>(on); }
gui::Element toggle_lock_numbers(bool on) { return flag_switch<msg::SetLockSceneNumbers>(on); }
gui::Element toggle_scene_numbers(bool on) { return flag_switch<msg::SetSceneNumbers>(on); }
gui::Element toggle_contrast(bool on) { return flag_switch<msg::SetHighContrast>(on); }
gui::Element toggle_find_every_episode(bool on) { return flag_switch<msg::SetFindEveryEpisode>(on); }
gui::Element toggle_one_pdf(bool on) { return flag_switch<msg::SetExportAsOnePdf>(on); }
gui::Element toggle_typewriter(bool on) { return flip_switch(on, MessageTag::ToggleTypewriter); }
gui::Element toggle_scene_per_page(bool on) { return flag_switch<msg::SetScenePerPage>(on); }

gui::Element title_field_switch(bool on, std::uint8_t kind) {
  // The state travels as a byte beside the kind: switching kind 2 on sends {2, 1}, and off sends
  // {2, 0}.
  return switch_for(on, [kind](bool v) { return Message(msg::GoToTitleField{kind, static_cast<std::uint8_t>(v)}); });
}

}  // namespace qirt::view
