/*
 * Sends each message to the arm of its group and returns the task that arm gives. The input stamp
 * is made first, so an arm already sees the new last_input and a visible caret. Most groups have
 * one function, while the Ai and read-through groups pick theirs from a table by message number.
 */
#include "app/shell/update.hpp"

#include "app/shell/arms.hpp"

namespace qirt {

namespace {

// Timer messages must stay out of this list: if CaretBlink counted as input, each blink would
// reset the idle time and the caret would never come to rest.
bool stamps_input(MessageTag tag) {
  switch (tag) {
    case MessageTag::KeyPressed:
    case MessageTag::PagePressed:
    case MessageTag::PageDragged:
    case MessageTag::PageDoubleClicked:
    case MessageTag::PageTripleClicked:
      return true;
    default:
      return false;
  }
}

}  // namespace

Task update(App& app, Message message) {
  if (stamps_input(message.tag())) {
    app.caret_shown = true;
    app.last_input = app.clock();
  }
  const std::uint16_t n = message.number();
  // Turns away numbers outside the known tags before they can reach the group lookup or index a
  // table.
  if (n >= message_tag_count) return Task::none();
  switch (message_group(message.tag())) {
    case MessageGroup::OpenHome: return arms::open_home(app, message);
    case MessageGroup::Export: return arms::export_panel(app, message);
    case MessageGroup::Updates: return arms::updates(app, message);
    case MessageGroup::Screens: return arms::screens(app, message);
    case MessageGroup::Appearance: return arms::appearance(app, message);
    case MessageGroup::Typing: return arms::typing(app, message);
    case MessageGroup::Structure: return arms::structure(app, message);
    case MessageGroup::SceneList: return arms::scene_list(app, message);
    case MessageGroup::Notes: return arms::notes(app, message);
    case MessageGroup::Comments: return arms::comments(app, message);
    case MessageGroup::Episodes: return arms::episodes(app, message);
    case MessageGroup::Input: return arms::input(app, message);
    case MessageGroup::PagesView: return arms::pages_view(app, message);
    case MessageGroup::Editing: return arms::editing(app, message);
    case MessageGroup::TitleVersions: return arms::title_versions(app, message);
    case MessageGroup::Saving: return arms::saving(app, message);
    case MessageGroup::Find: return arms::find(app, message);
    case MessageGroup::Settings: return arms::settings(app, message);
    // The tables hold exactly their groups' numbers (checked where they are defined).
    case MessageGroup::Ai: return arms::ai[n - first_ai_message](app, message);
    // Both groups share one table, so the index counts from the first read-through message for
    // either of them.
    case MessageGroup::ReadPlayback:
    case MessageGroup::ReadVoices: return arms::readthrough[n - first_readthrough_message](app, message);
  }
  return Task::none();
}

}  // namespace qirt
