#pragma once
// The scripted QA run: with QIRT_QA naming a folder, the program plays a fixed
// walk through its interface, one step per timer tick, through the same
// update function as the writer's own input, and photographs the window into
// that folder. The steps are in app/shell/qa_steps.cpp.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/state/message.hpp"
#include "app/state/messages/payload.hpp"
#include "app/state/qa_run.hpp"
#include "app/state/task.hpp"
#include "qirt/gui/platform.hpp"

namespace qirt {

struct App;

namespace qa {

// The number of steps; a tick past the last one ends the run.
inline constexpr std::uint64_t step_count = 117;

// A fresh run into `folder`.
QaRun fresh_run(std::filesystem::path folder);
// The run QIRT_QA asks for, its folder made; none when the variable is unset
// or empty or the folder cannot be made.
std::optional<QaRun> qa_run_from_env();

// The handler of a timer tick: the pending screenshot, else the next step,
// else the end of the run.
Task next_step(App& app);
// Writes the screenshot as "{shot}.png" into the run's folder; a failure is
// printed to standard error and the run goes on.
void save_screenshot(App& app, const std::string& shot, const gui::Screenshot& screenshot);

// What one step does: its messages in order and the shot it names.
struct StepPlan {
  std::vector<Message> messages;
  std::optional<std::string> shot;
  // The step resizes what the window lays out, and the pages view learns its
  // new width a frame later: its shot waits one tick more.
  bool settle = false;
};
// The messages and shot of step n, worked out from the state before the step
// runs (the steps with work of their own do it in `next_step`).
StepPlan plan_step(const App& app, std::uint64_t n);
// Every shot name in the order the run takes them.
std::vector<std::string> shot_names();

// The block index of the first (which = 0) or second (which = 1) scene
// heading of the open script; 0 when there is none.
std::uint64_t scene_heading_block(const App& app, std::size_t which);
// The page point half a point right of the caret's left edge at that
// position, at the middle of its height; none when the block is not laid out.
std::optional<msg::PagePoint> text_point(const App& app, std::uint64_t block, std::size_t offset);
std::vector<Message> press_message(const msg::PagePoint& at);
std::vector<Message> double_click_message(const msg::PagePoint& at);
// A key press that types the character, without modifiers; none for a
// character no key types (a control character, not a Unicode scalar value).
std::optional<Message> typed_char_message(char32_t character);

// The key probe's line: the change in the watched block's length in characters.
std::string probe_line(std::int64_t difference);

}  // namespace qa
}  // namespace qirt
