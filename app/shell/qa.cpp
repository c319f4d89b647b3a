/*
 * Plays the scripted walk one timer tick at a time. The run's state sits in `app.qa`: `next_step`
 * first deals with a screenshot still pending, else takes the next step number, has `plan_step`
 * turn it into messages and feeds them in order through `main::update`. A shot named by a step is
 * only noted then and taken on a later tick; `save_screenshot` writes the image it is handed. The
 * tick after the last step prints where the shots are and asks for the window to close.
 */
#include "app/shell/qa.hpp"

#include <cstdio>
#include <cstdlib>

#include "app/files/prefs_file.hpp"
#include "app/files/recovery.hpp"
#include "app/shell/update.hpp"
#include "app/state/app.hpp"
#include "app/state/messages/input.hpp"
#include "app/state/task_mappers.hpp"
#include "qirt/core/text.hpp"
#include "qirt/editor/caret.hpp"
#include "qirt/gui/cairo/cairo_renderer.hpp"
#include "qirt/layout/locate.hpp"

namespace qirt::qa {

namespace {

// Standard output is shared with the log; each line goes out whole at once.
void print_line(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

// The summary and the removal of the recovery copy happen only on the tick numbered exactly
// `step_count`. The step counter keeps rising, so a later tick only asks again for the window to
// close.
Task finish(App& app, std::uint64_t n) {
  if (n == step_count) {
    print_line("QA screenshots in " + app.qa->folder.string());
    if (app.recovery_path) files::remove_recovery_copy(*app.recovery_path);
  }
  return main::with_latest_window(close_window);
}

// Points into the script's own blocks, so the result holds only until the blocks change; null for
// an index past the end.
const std::string* block_text(const App& app, std::uint64_t block) {
  const auto& blocks = app.editor.script.blocks;
  return block < blocks.size() ? &blocks[block].text : nullptr;
}

// The key probe: the caret goes to the end of the watched block and its text is kept.
void set_probe(App& app) {
  const std::uint64_t block = scene_heading_block(app, 0) + 1;
  const std::string* text = block_text(app, block);
  if (!text) return;
  editor::move_caret_to(app.editor, block, text->size(), false);
  app.qa->probe_block = block;
  app.qa->probe_text = *text;
}

void report_probe(const App& app) {
  const QaRun& run = *app.qa;
  if (!run.probe_text) return;
  const std::string* now = block_text(app, run.probe_block);
  // Characters, not bytes: an Urdu letter takes two bytes in UTF-8 but counts as one. The count is
  // signed so that a shorter block gives a negative difference instead of wrapping.
  const auto after = static_cast<std::int64_t>(now ? text::char_count(*now) : 0);
  print_line(probe_line(after - static_cast<std::int64_t>(text::char_count(*run.probe_text))));
}

// Only the recent and opened lists of the preferences file, in memory.
void read_file_lists(App& app) {
  Prefs p;
  if (auto path = prefs::prefs_path()) p = prefs::load_prefs(*path, app.ui_urdu);
  app.recent = std::move(p.recent);
  app.opened = std::move(p.opened);
}

}  // namespace

QaRun fresh_run(std::filesystem::path folder) {
  QaRun run;
  run.folder = std::move(folder);
  return run;
}

std::optional<QaRun> qa_run_from_env() {
  const char* value = std::getenv("QIRT_QA");
  if (!value || !*value) return std::nullopt;
  std::filesystem::path folder(value);
  std::error_code ec;
  // The error is not tested here; the directory check below decides, so a folder that already
  // exists serves as well.
  std::filesystem::create_directories(folder, ec);
  if (!std::filesystem::is_directory(folder, ec)) return std::nullopt;
  return fresh_run(std::move(folder));
}

Task next_step(App& app) {
  if (!app.qa) return Task::none();
  if (app.qa->pending_shot) {
    // After a step that resizes, this tick only clears the flag and the next one takes the
    // picture. No further step runs until then.
    if (app.qa->settling) {
      app.qa->settling = false;
      return Task::none();
    }
    std::string shot = std::move(*app.qa->pending_shot);
    app.qa->pending_shot.reset();
    return main::with_latest_window(
        [shot = std::move(shot)](std::optional<std::uint64_t> window) { return screenshot_window(shot, window); });
  }
  const std::uint64_t n = app.qa->step++;
  if (n >= step_count) return finish(app, n);

  // The work of the steps that do more than send messages, before them.
  if (n == 101) set_probe(app);
  if (n == 109) {
    read_file_lists(app);
    // Read before the messages run: step 109 shows a hidden rail, and step 112 must know whether
    // to hide it again.
    app.qa->rail_restore = !app.rail_shown;
  }
  // Noted before step 113 can show the rail; step 116 puts it back only when this is 1.
  if (n == 113) app.qa->rail_before = app.rail_shown ? 1 : 0;

  StepPlan plan = plan_step(app, n);
  std::vector<Task> tasks;
  for (auto& m : plan.messages) tasks.push_back(main::update(app, std::move(m)));
  if (n == 101) tasks.clear();  // the probe's closing of the overlays runs for its effect alone

  if (n == 104) report_probe(app);
  if (n == 112) app.qa->rail_restore = false;
  if (n == 116) app.qa->rail_before = 2;
  if (plan.shot) {
    app.qa->pending_shot = std::move(plan.shot);
    app.qa->settling = plan.settle;
  }
  return batch(std::move(tasks));
}

void save_screenshot(App& app, const std::string& shot, const gui::Screenshot& screenshot) {
  if (!app.qa) return;
  const auto path = app.qa->folder / (shot + ".png");
  auto written = gui::write_png(screenshot, path);
  if (written) return;
  // The writer's error may lead with the path already.
  std::string reason = written.error().text;
  if (const std::string lead = path.string() + ": "; reason.starts_with(lead)) reason.erase(0, lead.size());
  std::fputs(("QA: " + path.string() + ": " + reason + "\n").c_str(), stderr);
}

std::uint64_t scene_heading_block(const App& app, std::size_t which) {
  const auto scenes = app.editor.script.scenes();
  return which < scenes.size() ? scenes[which].index : 0;
}

std::optional<msg::PagePoint> text_point(const App& app, std::uint64_t block, std::size_t offset) {
  const std::string* text = block_text(app, block);
  if (!text) return std::nullopt;
  // An offset that falls inside a multi-byte character moves back to that character's start.
  const auto rect = locate::caret_rect(app.layout, block, text::floor_boundary(*text, offset));
  if (!rect) return std::nullopt;
  return msg::PagePoint{rect->page, rect->x + 0.5f, (rect->top + rect->bottom) / 2};
}

std::vector<Message> press_message(const msg::PagePoint& at) { return {msg::PagePressed{at}}; }
std::vector<Message> double_click_message(const msg::PagePoint& at) { return {msg::PageDoubleClicked{at}}; }

std::optional<Message> typed_char_message(char32_t c) {
  // Shuts out U+0000 to U+001F and U+007F to U+009F; the next test drops surrogates and values
  // past U+10FFFF.
  const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
  const bool scalar = c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
  if (control || !scalar) return std::nullopt;
  std::string s = text::encode(c);
  return msg::KeyPressed{s, gui::Key::character(s), gui::Modifiers{}};
}

std::string probe_line(std::int64_t d) {
  const std::string phrase = d == 0   ? "did not arrive"
                             : d == 1 ? "reached the script once"
                                      : "arrived " + std::to_string(d) + " times";
  return "real keys: a typed letter " + phrase;
}

}  // namespace qirt::qa
