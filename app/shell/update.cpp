#include "app/shell/update.hpp"

#include "app/shell/arms.hpp"

namespace qirt {

namespace arms {
Task nothing(App&, Message&) { return Task::none(); }
}  // namespace arms

namespace {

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

Arm group_arm(MessageGroup group) {
  switch (group) {
    case MessageGroup::OpenHome: return arms::open_home;
    case MessageGroup::Export: return arms::export_panel;
    case MessageGroup::Updates: return arms::updates;
    case MessageGroup::Screens: return arms::screens;
    case MessageGroup::Appearance: return arms::appearance;
    case MessageGroup::Typing: return arms::typing;
    case MessageGroup::Structure: return arms::structure;
    case MessageGroup::SceneList: return arms::scene_list;
    case MessageGroup::Notes: return arms::notes;
    case MessageGroup::Comments: return arms::comments;
    case MessageGroup::Episodes: return arms::episodes;
    case MessageGroup::Input: return arms::input;
    case MessageGroup::PagesView: return arms::pages_view;
    case MessageGroup::Editing: return arms::editing;
    case MessageGroup::TitleVersions: return arms::title_versions;
    case MessageGroup::Saving: return arms::saving;
    case MessageGroup::Find: return arms::find;
    case MessageGroup::Settings: return arms::settings;
    case MessageGroup::Ai:
    case MessageGroup::ReadPlayback:
    case MessageGroup::ReadVoices:
      break;  // through their own tables
  }
  return arms::nothing;
}

}  // namespace

Task update(App& app, Message message) {
  if (stamps_input(message.tag())) {
    app.caret_shown = true;
    app.last_input = app.clock();
  }
  const std::uint16_t n = message.number();
  if (n >= first_ai_message && n < first_ai_message + arms::ai.size())
    return arms::ai[n - first_ai_message](app, message);
  if (n >= first_readthrough_message && n < first_readthrough_message + arms::readthrough.size())
    return arms::readthrough[n - first_readthrough_message](app, message);
  if (n >= message_tag_count) return Task::none();
  return group_arm(message_group(message.tag()))(app, message);
}

}  // namespace qirt
