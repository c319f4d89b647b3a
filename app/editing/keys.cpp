/*
 * Hands each key press to a fixed row of stages and holds the key helpers and the page-wise caret
 * move. A stage answers with a reply, which ends the search, or with nothing, which passes the key
 * to the next. An empty Task is still a reply: it means the key was taken and nothing more is to
 * be done. Stages may change App before passing a key on, so later ones see that change.
 */
#include "app/editing/keys.hpp"

#include <array>
#include <cmath>

#include "app/editing/after_edit.hpp"
#include "app/editing/key_stages.hpp"
#include "app/state/geometry.hpp"
#include "app/state/raster_cache.hpp"
#include "qirt/core/text.hpp"
#include "qirt/editor/caret.hpp"
#include "qirt/layout/locate.hpp"

namespace qirt::editing {

Reply handle_key(App& app, const KeyInput& input) {
  using Stage = stage::Taken (*)(App&, const KeyInput&);
  // The order is the precedence. Completions must come before the script, or Enter and the arrows
  // would not reach the open list.
  static constexpr std::array<Stage, 9> stages{stage::context_menu, stage::title_field, stage::stop_reading,
                                               stage::overlays,     stage::home_card_menu, stage::screens,
                                               stage::board,        stage::completions, stage::script};
  for (Stage s : stages)
    if (auto taken = s(app, input)) return std::move(*taken);
  return Task::none();
}

BoardMotion key_to_motion(const gui::Key& key, gui::Modifiers modifiers, bool urdu_interface) {
  // NoMotion makes the board stage look for a shortcut, while Nothing is still passed to the card
  // selection as a key without a move.
  if (modifiers.control) return BoardMotion::NoMotion;
  const auto* named = std::get_if<gui::NamedKey>(&key.value);
  if (!named) return BoardMotion::Nothing;
  const BoardMotion left = urdu_interface ? BoardMotion::Next : BoardMotion::Previous;
  const BoardMotion right = urdu_interface ? BoardMotion::Previous : BoardMotion::Next;
  switch (*named) {
    case gui::NamedKey::Enter: return BoardMotion::Open;
    case gui::NamedKey::ArrowDown: return BoardMotion::RowDown;
    case gui::NamedKey::ArrowUp: return BoardMotion::RowUp;
    case gui::NamedKey::ArrowLeft: return left;
    case gui::NamedKey::ArrowRight: return right;
    case gui::NamedKey::Home: return BoardMotion::First;
    case gui::NamedKey::End: return BoardMotion::Last;
    case gui::NamedKey::Escape: return BoardMotion::Close;
    default: return BoardMotion::Nothing;
  }
}

std::optional<std::string> printable_key_text(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  // decode moves `at` forward itself, so the loop has no step of its own. One control character
  // rejects the whole text; an empty text is returned as it is.
  for (std::size_t at = 0; at < text->size();)
    if (text::is_control_char(text::decode(*text, at))) return std::nullopt;
  return text;
}

Task move_caret_by_page(App& app, bool down, bool extend) {
  const auto rect = locate::caret_rect(app.layout, app.editor.caret.block, app.editor.caret.offset);
  if (!rect || app.layout.pages.empty()) return Task::none();
  const float s = main::effective_zoom(app) * main::pixels_per_point;
  const float stride = main::page_stride(app);
  // Moves by 85% of the view but at least a quarter of a page stride: a view of 800 with a stride
  // of 1000 gives 680, a view of 200 gives 250.
  float step = std::max(0.85f * app.viewport_height, 0.25f * stride);
  if (!down) step = -step;
  const float target = main::page_top(app, rect->page) + (rect->top + rect->bottom) / 2 * s + step;
  const auto last = static_cast<float>(app.layout.pages.size() - 1);
  // Clamped while still a float, because converting a negative value to size_t is undefined. A
  // target above the first page gives page 0. The early return on no pages keeps size() - 1 from
  // wrapping.
  const auto page = static_cast<std::size_t>(std::clamp(std::floor((target - 32) / stride), 0.0f, last));
  // Dividing by s turns screen pixels back into the layout's own units.
  const float y = std::clamp((target - main::page_top(app, page)) / s, 0.0f, app.layout.page_height);
  const Selection before = app.editor.selection();
  editor::place_caret_at_point(app.editor, app.layout, page, rect->x, y, extend);
  // An unchanged selection means the step found no new place, so the caret goes to the script's
  // end or start instead.
  if (app.editor.selection() == before) editor::move_caret_to_script_edge(app.editor, down, extend);
  app.completions.reset();
  app.scroll_y = std::max(app.scroll_y + step, 0.0f);
  main::render_visible_pages(app);
  Task scroll = main::scroll_pages_to(app.scroll_y);
  return batch({std::move(scroll), keep_caret_visible(app)});
}

}  // namespace qirt::editing
