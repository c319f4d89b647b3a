#pragma once
// The arms of the update function, one function per group of messages
// (MessageGroup). Each takes the state and the message (whose payload it may
// move from) and returns the task; a variant it does not handle does nothing.
// Each group's function lives in its own file, app/shell/arms/<group>.cpp;
// replacing a body touches nothing else.
// The AI and read-through messages go through tables of their own, indexed by
// the number minus 185 and minus 232.

#include <array>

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

// An arm that does nothing: the entry of a table for a variant not built yet.
Task nothing(App& app, Message& message);

extern const std::array<Arm, 8> ai;            // AiKeyChanged .. AiAnswerReady
extern const std::array<Arm, 33> readthrough;  // ReadAloud .. OpenElevenLabsPricing

}  // namespace arms
}  // namespace qirt
