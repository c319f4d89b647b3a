/*
 * Turns the list in message_tags.inc into name tables and checks that list while compiling. The
 * file is included twice, each time with the three macros defined for the job at hand and
 * undefined after it. At run time the lookups only index these tables, and the stream operators
 * print through the lookups.
 */
#include "app/state/message.hpp"

#include <array>

namespace qirt {

namespace {

constexpr auto tag_names = [] {
  std::array<std::string_view, message_tag_count> names{};
#define QIRT_GROUP(group)
#define QIRT_END_GROUP(group)
#define QIRT_MESSAGE(name, number, group) names[number] = #name;
#include "app/state/message_tags.inc"
#undef QIRT_MESSAGE
#undef QIRT_END_GROUP
#undef QIRT_GROUP
  return names;
}();

// The list gives every number below message_tag_count once, each in the group
// it is listed under.
constexpr bool numbers_listed_once() {
  std::array<int, message_tag_count> seen{};
  bool in_group = true;
  MessageGroup listed{};
#define QIRT_GROUP(group) listed = MessageGroup::group;
#define QIRT_END_GROUP(group)
// The range test stands before the count, so `seen` is not indexed past its end. A number met a
// second time finds its count at 1 and ends the check. A wrong group is only remembered, and fails
// the check at the end.
#define QIRT_MESSAGE(name, number, group)                         \
  if ((number) >= message_tag_count || seen[number]++ != 0) return false; \
  in_group = in_group && listed == MessageGroup::group;
#include "app/state/message_tags.inc"
#undef QIRT_MESSAGE
#undef QIRT_END_GROUP
#undef QIRT_GROUP
  // Catches the gaps: a number the list skips still has count 0 here.
  for (int count : seen)
    if (count != 1) return false;
  return in_group;
}
static_assert(numbers_listed_once());

// Must keep the order of MessageGroup, since group_name indexes by the enum's value: Export is 1
// and finds the second entry.
constexpr std::array<std::string_view, message_group_count> group_names{
    "OpenHome", "Export",  "Updates",   "Screens",       "Appearance", "Typing",   "Structure",
    "SceneList", "Notes",  "Comments",  "Episodes",      "Input",      "PagesView", "Editing",
    "TitleVersions", "Saving", "Find", "Settings", "Ai", "ReadPlayback", "ReadVoices"};

}  // namespace

std::string_view message_name(MessageTag tag) {
  auto n = static_cast<std::size_t>(tag);
  return n < tag_names.size() ? tag_names[n] : std::string_view("?");
}

// A number past the table falls back to Input, so callers get a real group back and cannot tell
// the two cases apart.
MessageGroup message_group(MessageTag tag) {
  auto n = static_cast<std::size_t>(tag);
  return n < message_groups.size() ? message_groups[n] : MessageGroup::Input;
}

std::string_view group_name(MessageGroup group) {
  auto n = static_cast<std::size_t>(group);
  return n < group_names.size() ? group_names[n] : std::string_view("?");
}

std::ostream& operator<<(std::ostream& out, MessageTag tag) {
  // The cast picks the stream's own number printing; passing the bare tag would call this operator
  // again without end.
  return out << message_name(tag) << '(' << static_cast<unsigned>(tag) << ')';
}

std::ostream& operator<<(std::ostream& out, MessageGroup group) { return out << group_name(group); }

std::ostream& operator<<(std::ostream& out, const Message& message) { return out << message.tag(); }

}  // namespace qirt
