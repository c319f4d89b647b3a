#include "app/state/message.hpp"

#include <array>

namespace qirt {

namespace {

struct TagInfo {
  std::string_view name;
  MessageGroup group;
};

constexpr std::array<TagInfo, message_tag_count> tag_table{{
#define QIRT_MESSAGE(name, number, group) {#name, MessageGroup::group},
#include "app/state/message_tags.inc"
#undef QIRT_MESSAGE
}};

constexpr std::array<std::string_view, message_group_count> group_names{
    "OpenHome", "Export",  "Updates",   "Screens",       "Appearance", "Typing",   "Structure",
    "SceneList", "Notes",  "Comments",  "Episodes",      "Input",      "PagesView", "Editing",
    "TitleVersions", "Saving", "Find", "Settings", "Ai", "ReadPlayback", "ReadVoices"};

}  // namespace

std::string_view message_name(MessageTag tag) {
  auto n = static_cast<std::size_t>(tag);
  return n < tag_table.size() ? tag_table[n].name : std::string_view("?");
}

MessageGroup message_group(MessageTag tag) {
  auto n = static_cast<std::size_t>(tag);
  return n < tag_table.size() ? tag_table[n].group : MessageGroup::Input;
}

std::string_view group_name(MessageGroup group) {
  auto n = static_cast<std::size_t>(group);
  return n < group_names.size() ? group_names[n] : std::string_view("?");
}

std::ostream& operator<<(std::ostream& out, MessageTag tag) {
  return out << message_name(tag) << '(' << static_cast<unsigned>(tag) << ')';
}

std::ostream& operator<<(std::ostream& out, MessageGroup group) { return out << group_name(group); }

std::ostream& operator<<(std::ostream& out, const Message& message) { return out << message.tag(); }

}  // namespace qirt
