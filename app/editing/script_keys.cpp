// The last stage of the key handler: the keys that edit the script, the
// caret moves, the Ctrl shortcuts and plain typed text.

#include <array>
#include <string_view>

#include "app/editing/after_edit.hpp"
#include "app/editing/key_stages.hpp"
#include "app/editing/typing.hpp"
#include "app/state/messages/appearance.hpp"
#include "app/state/messages/comments.hpp"
#include "app/state/messages/editing.hpp"
#include "app/state/messages/episodes.hpp"
#include "app/state/messages/find.hpp"
#include "app/state/messages/notes.hpp"
#include "app/state/messages/pages_view.hpp"
#include "app/state/messages/structure.hpp"
#include "qirt/core/keyboard.hpp"
#include "qirt/editor/caret.hpp"

namespace qirt::editing::stage {

namespace {

using gui::NamedKey;

// The message a key stands for, handed back for the dispatch to handle.
Reply send(Message m) { return m; }

// The heading of the scene the caret is in, when there is one.
std::optional<std::uint64_t> caret_scene(const App& app) {
  const auto& blocks = app.editor.script.blocks;
  // Starts one past the caret's block and steps down before each test, so a caret on the heading
  // itself finds that heading. Capping at the block count keeps a stale caret in range, and an
  // empty script finds nothing.
  for (std::size_t b = std::min(app.editor.caret.block + 1, blocks.size()); b-- > 0;)
    if (blocks[b].kind == BlockKind::SceneHeading) return b;
  return std::nullopt;
}

// An editor operation followed by the after-edit step.
template <class F>
Task edit(App& app, F&& change) {
  // The mark must be taken before the change, since the after-edit step is given it as the state
  // to compare with.
  const EditMark before = mark(app);
  change(app.editor);
  return after_edit(app, before);
}

// A row of the Ctrl table: the characters it answers, the modifiers it needs
// besides Ctrl (others make no difference), and what it does.
struct CtrlRow {
  // Each character in the string answers by itself, so "+=" lets either key zoom in.
  std::string_view keys;
  // False means that Alt is not required, not that it is forbidden; `shift` works the same way.
  bool alt = false;
  bool shift = false;
  Reply (*act)(App&, const KeyInput&);
};

// Shift turns the same shortcut backwards, for find matches and bookmarks alike.
std::int32_t shift_step(const KeyInput& k) { return k.modifiers.shift ? -1 : 1; }

// Order matters, because the first row that fits wins and extra modifiers do not rule a row out.
// Rows that need more modifiers therefore stand before plainer rows for the same character.
// Ctrl+Shift+S passes the two rows that need Alt and reaches SaveAs; with the plain "s" row first,
// every form would just save. For the same reason Ctrl+Alt+P prints as Ctrl+P does, there being no
// Alt row for it. Most rows return a message, while select all and the clipboard rows act on the
// app directly.
constexpr std::array ctrl_rows{
    CtrlRow{"+=", false, false, [](App&, const KeyInput&) { return send(msg::ZoomBy{1.1f}); }},
    CtrlRow{"-", false, false, [](App&, const KeyInput&) { return send(msg::ZoomBy{1.0f / 1.1f}); }},
    CtrlRow{"0", false, false, [](App&, const KeyInput&) { return send(MessageTag::ResetZoom); }},
    CtrlRow{",", false, false, [](App&, const KeyInput&) { return send(MessageTag::ShowPreferences); }},
    CtrlRow{"/", false, false, [](App&, const KeyInput&) { return send(MessageTag::ToggleShortcuts); }},
    CtrlRow{"[", true, false, [](App&, const KeyInput&) { return send(msg::StepEpisode{-1}); }},
    CtrlRow{"]", true, false, [](App&, const KeyInput&) { return send(msg::StepEpisode{1}); }},
    CtrlRow{"\\", false, false, [](App&, const KeyInput&) { return send(MessageTag::ToggleRail); }},
    CtrlRow{"a", false, false, [](App& a, const KeyInput&) -> Reply { return edit(a, [](Editor& e) { editor::select_all(e); }); }},
    CtrlRow{"b", true, false, [](App&, const KeyInput&) { return send(MessageTag::ToggleBookmark); }},
    CtrlRow{"b", false, true, [](App&, const KeyInput&) { return send(MessageTag::OpenBoard); }},
    CtrlRow{"b", false, false, [](App&, const KeyInput&) { return send(msg::ToggleEmphasis{1, 0, 0}); }},
    CtrlRow{"c", false, false, [](App& a, const KeyInput&) -> Reply { return clipboard_command(a, 1); }},
    CtrlRow{"d", false, false, [](App&, const KeyInput&) { return send(MessageTag::ToggleDualDialogue); }},
    CtrlRow{"e", false, false, [](App&, const KeyInput&) { return send(MessageTag::OpenExport); }},
    CtrlRow{"f", false, true, [](App&, const KeyInput&) { return send(MessageTag::ToggleFocusMode); }},
    CtrlRow{"f", false, false,
            [](App&, const KeyInput& k) { return send(msg::OpenFind{static_cast<std::uint8_t>(k.modifiers.alt ? 1 : 0)}); }},
    CtrlRow{"g", false, false, [](App&, const KeyInput& k) { return send(msg::GoToMatch{shift_step(k)}); }},
    CtrlRow{"h", false, true, [](App&, const KeyInput&) { return send(MessageTag::ToggleHome); }},
    CtrlRow{"h", false, false, [](App&, const KeyInput&) { return send(msg::OpenFind{1}); }},
    CtrlRow{"i", false, false, [](App&, const KeyInput&) { return send(msg::ToggleEmphasis{0, 1, 0}); }},
    CtrlRow{"j", true, false, [](App&, const KeyInput& k) { return send(msg::GoToBookmark{shift_step(k)}); }},
    CtrlRow{"k", false, false, [](App&, const KeyInput&) { return send(MessageTag::ToggleCommandBar); }},
    CtrlRow{"l", true, false, [](App&, const KeyInput&) { return send(MessageTag::KeepAlternate); }},
    CtrlRow{"m", true, false, [](App&, const KeyInput&) { return send(MessageTag::CommentOnCaretLine); }},
    CtrlRow{"n", true, false, [](App& a, const KeyInput&) { return send(msg::OpenSceneNote{caret_scene(a)}); }},
    CtrlRow{"n", false, false, [](App&, const KeyInput&) { return send(MessageTag::NewScript); }},
    CtrlRow{"o", false, false, [](App&, const KeyInput&) { return send(MessageTag::OpenFile); }},
    CtrlRow{"p", false, false, [](App&, const KeyInput&) { return send(MessageTag::Print); }},
    CtrlRow{"r", true, false, [](App&, const KeyInput&) { return send(MessageTag::ReadAloud); }},
    CtrlRow{"r", false, true, [](App&, const KeyInput&) { return send(MessageTag::ToggleReport); }},
    CtrlRow{"s", true, true, [](App&, const KeyInput&) { return send(MessageTag::ToggleVersions); }},
    CtrlRow{"s", true, false, [](App&, const KeyInput&) { return send(MessageTag::SaveVersion); }},
    CtrlRow{"s", false, true, [](App&, const KeyInput&) { return send(MessageTag::SaveAs); }},
    CtrlRow{"s", false, false, [](App&, const KeyInput&) { return send(MessageTag::Save); }},
    CtrlRow{"u", false, true, [](App&, const KeyInput&) { return send(MessageTag::TogglePhoneticKeyboard); }},
    CtrlRow{"u", false, false, [](App&, const KeyInput&) { return send(msg::ToggleEmphasis{0, 0, 1}); }},
    CtrlRow{"v", false, false, [](App& a, const KeyInput&) -> Reply { return clipboard_command(a, 2); }},
    CtrlRow{"x", false, false, [](App& a, const KeyInput&) -> Reply { return clipboard_command(a, 0); }},
    CtrlRow{"y", false, false, [](App&, const KeyInput&) { return send(MessageTag::Redo); }},
    CtrlRow{"z", false, true, [](App&, const KeyInput&) { return send(MessageTag::Redo); }},
    CtrlRow{"z", false, false, [](App&, const KeyInput&) { return send(MessageTag::Undo); }},
};

// The first row of the Ctrl table that answers the key, or null.
const CtrlRow* ctrl_row(const KeyInput& k) {
  // A key that stands for no character has no row.
  const auto c = key_char(k.key);
  if (!c) return nullptr;
  for (const CtrlRow& row : ctrl_rows)
    if (row.keys.find(*c) != std::string_view::npos && (!row.alt || k.modifiers.alt) &&
        (!row.shift || k.modifiers.shift))
      return &row;
  return nullptr;
}

// Ctrl with 1 to 9: the block kind of that number.
std::optional<std::uint8_t> kind_digit(const KeyInput& k) {
  const auto c = key_char(k.key);
  // Zero is left out, which leaves Ctrl+0 to the zoom row of the table.
  if (!c || *c < '1' || *c > '9') return std::nullopt;
  // Kinds count from zero, so Ctrl+1 gives 0 and Ctrl+9 gives 8.
  return static_cast<std::uint8_t>(*c - '1');
}

Reply ctrl_shortcut(App& app, const KeyInput& k) {
  // Digits are tried before the table, which has no rows for 1 to 9, so the two never compete.
  if (const auto kind = kind_digit(k)) return send(msg::SetBlockKind{*kind});
  if (const CtrlRow* row = ctrl_row(k)) return row->act(app, k);
  // A Ctrl combination without a row does nothing; its character is not typed into the script.
  return Task::none();
}

Task typed(App& app, const KeyInput& k) {
  // Character keys held with Ctrl go to the shortcuts, so this concerns named keys that carry
  // text. With Ctrl alone they type nothing; with Ctrl and Alt together they still type.
  if (k.modifiers.control && !k.modifiers.alt) return Task::none();
  const auto text = printable_key_text(k.text);
  if (!text) return Task::none();
  // The Urdu keyboard converts the typed text before it reaches the editor, by the InPage layout
  // when `urdu_layout` is 1 and by Crulp for any other value. With Urdu keys off the text goes in
  // as typed.
  const std::string urdu =
      app.urdu_keys ? lang::phonetic_to_urdu(app.urdu_layout == 1 ? UrduKeyboard::InPage : UrduKeyboard::Crulp, *text)
                    : *text;
  return edit(app, [&](Editor& e) { editor::type_text(e, urdu); });
}

Reply arrow_sideways(App& app, const KeyInput& k, bool right) {
  const auto& m = k.modifiers;
  const auto& blocks = app.editor.script.blocks;
  const std::size_t b = app.editor.caret.block;
  // Ctrl+Alt with a sideways arrow steps through the block's alternates only if it has some.
  // Otherwise, or with Shift held as well, the key falls through to a move by words, since Ctrl is
  // still down.
  if (m.control && m.alt && !m.shift && b < blocks.size() && !blocks[b].alternates.empty()) {
    std::int32_t step = right ? 1 : -1;
    // In a right-to-left block forward is to the left, so the right arrow gives -1 and the left
    // arrow 1.
    if (blocks[b].is_rtl(app.editor.script.settings.language)) step = -step;
    return send(msg::CycleAlternate{step});
  }
  const CaretUnit unit = m.control ? CaretUnit::Word : CaretUnit::Grapheme;
  // The direction is the one seen on screen, so the move needs the layout and not just the text
  // order.
  return edit(app, [&](Editor& e) { editor::move_caret_visually(e, app.layout, right, unit, m.shift); });
}

Reply named(App& app, const KeyInput& k, NamedKey key) {
  const auto& m = k.modifiers;
  switch (key) {
    case NamedKey::Enter:
      return edit(app, [&](Editor& e) { m.shift ? editor::insert_line_break(e) : editor::split_block(e); });
    case NamedKey::Tab:
      return edit(app, [&](Editor& e) { editor::cycle_kind(e, m.shift); });
    case NamedKey::ArrowDown:
    case NamedKey::ArrowUp: {
      const bool down = key == NamedKey::ArrowDown;
      // Ctrl with Alt must be tested before Ctrl alone, or moving a scene would be taken for a
      // jump to the edge of the script.
      if (m.control && m.alt) return send(msg::MoveCurrentScene{static_cast<std::uint8_t>(down ? 1 : 0)});
      if (m.control) return edit(app, [&](Editor& e) { editor::move_caret_to_script_edge(e, down, m.shift); });
      return edit(app, [&](Editor& e) { editor::move_caret_vertically(e, app.layout, down, m.shift); });
    }
    case NamedKey::ArrowLeft:
    case NamedKey::ArrowRight:
      return arrow_sideways(app, k, key == NamedKey::ArrowRight);
    case NamedKey::Home:
    case NamedKey::End:
      return edit(app, [&](Editor& e) { editor::move_caret_to_line_edge(e, app.layout, key == NamedKey::End, m.shift); });
    case NamedKey::PageUp:
    case NamedKey::PageDown:
      // Paging also scrolls the view and returns its own task, so it is not wrapped in `edit`.
      return move_caret_by_page(app, key == NamedKey::PageDown, m.shift);
    case NamedKey::Backspace:
      return edit(app, [&](Editor& e) { m.control ? editor::delete_word_backward(e) : editor::delete_backward(e); });
    case NamedKey::Delete:
      return edit(app, [](Editor& e) { editor::delete_forward(e); });
    case NamedKey::Escape:
      // Escape leaves focus mode only when nothing is selected. With a selection the first press
      // drops it and a second one leaves the mode.
      if (app.focus_mode && app.editor.anchor == app.editor.caret) return send(MessageTag::ToggleFocusMode);
      // Moving the caret to where it already stands, without extending, is what drops the
      // selection.
      return edit(app, [](Editor& e) { editor::move_caret_to(e, e.caret.block, e.caret.offset, false); });
    default:
      // A named key without a case of its own may still carry text, which is then typed; one
      // without printable text does nothing.
      return typed(app, k);
  }
}

}  // namespace

// Named keys go first, whatever the modifiers, so Ctrl with an arrow or Backspace is decided in
// `named` and never looked up in the Ctrl table.
Taken script(App& app, const KeyInput& k) {
  if (const auto* key = std::get_if<NamedKey>(&k.key.value)) return named(app, k, *key);
  if (k.modifiers.control) return ctrl_shortcut(app, k);
  return typed(app, k);
}

}  // namespace qirt::editing::stage

namespace qirt::editing {

// Uses the same two lookups as `ctrl_shortcut`, so a row added to the table is recognised here
// without further change. Nothing is run: the row is found but its action is not called. Named
// keys are ruled out, so Ctrl with an arrow is not counted, although `named` gives it a meaning.
bool is_ctrl_shortcut(const KeyInput& k) {
  return k.modifiers.control && !std::holds_alternative<gui::NamedKey>(k.key.value) &&
         (stage::kind_digit(k) || stage::ctrl_row(k));
}

}  // namespace qirt::editing
