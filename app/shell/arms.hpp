#pragma once
// The arms of the update function, one function per group of messages
// (MessageGroup). Each takes the state and the message (whose payload it may
// move from) and returns the task. Each group's function lives in its own
// file, app/shell/arms/<group>.cpp, and switches over its group's own tags
// (group_tags) with a case for every one and no default: the arms are built
// with -Werror=switch-enum, so a tag left out does not build, and a tag that
// does nothing on purpose says why in its own case.
// The AI and read-through messages go through tables of their own, indexed by
// the number minus 185 and minus 232, which are checked to hold one arm for
// each of their groups' tags.

#include <algorithm>
#include <array>
#include <initializer_list>

#include "app/state/app.hpp"

namespace qirt {

using Arm = Task (*)(App&, Message&);

namespace arms {

Task open_home(App& app, Message& message);
Task export_panel(App& app, Message& message);
Task updates(App& app, Message& message);
Task screens(App& app, Message& message);
Task appearance(App& app, Message& message);
Task typing(App& app, Message& message);
Task structure(App& app, Message& message);
Task scene_list(App& app, Message& message);
Task notes(App& app, Message& message);
Task comments(App& app, Message& message);
Task episodes(App& app, Message& message);
Task input(App& app, Message& message);
Task pages_view(App& app, Message& message);
Task editing(App& app, Message& message);
Task title_versions(App& app, Message& message);
Task saving(App& app, Message& message);
Task find(App& app, Message& message);
Task settings(App& app, Message& message);


extern const std::array<Arm, 8> ai;            // AiKeyChanged .. AiAnswerReady
extern const std::array<Arm, 33> readthrough;  // ReadAloud .. OpenElevenLabsPricing

// What the tables' definitions check at compile time: the tags of `groups`
// are exactly the numbers from `first` to the table's end, and no entry is
// left empty.
template <std::size_t N>
constexpr bool covers_groups(const std::array<Arm, N>& table, std::uint16_t first,
                             std::initializer_list<MessageGroup> groups) {
  std::size_t count = 0;
  for (std::size_t n = 0; n < message_tag_count; ++n) {
    if (std::find(groups.begin(), groups.end(), message_groups[n]) == groups.end()) continue;
    if (n < first || n >= first + N) return false;
    ++count;
  }
  return count == N && std::find(table.begin(), table.end(), nullptr) == table.end();
}

}  // namespace arms
}  // namespace qirt
