// Moving the reading between scenes.

#include "app/readthrough/session.hpp"
#include "qirt/core/script.hpp"
#include "qirt/editor/caret.hpp"

namespace qirt::readthrough {

// Works from the block of the session's first line, not from the line being spoken, so the answer
// stays the same while the reading moves on. None without a session, for a session whose lines
// have no block, and before the first heading.
std::optional<std::size_t> reading_scene_index(const App& app) {
  const auto& session = app.readthrough.session;
  if (!session || session->lines.empty() || !session->lines.front().block) return std::nullopt;
  const std::size_t first = *session->lines.front().block;
  auto headings = script::scene_heading_indices(app.editor.script.blocks);
  std::optional<std::size_t> index;
  for (std::size_t i = 0; i < headings.size() && headings[i] <= first; ++i) index = i;
  return index;
}

Task go_to_scene(App& app, std::size_t n) {
  auto headings = script::scene_heading_indices(app.editor.script.blocks);
  if (n >= headings.size()) return Task::none();
  editor::move_caret_to(app.editor, headings[n], 0, false);
  app.completions.reset();
  // The new session begins at the heading itself and replaces the old one, which also stops a
  // reading in progress. It does not start playing.
  prepare_session(app, headings[n]);
  return scroll_to_block(app, headings[n]);
}

}  // namespace qirt::readthrough
