// The entries of the editor's context menu, group by group, from the caret
// line, the selection and the application's flags.

#include "app/editing/context.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <limits>

#include "app/state/messages/ai.hpp"
#include "app/state/messages/comments.hpp"
#include "app/state/messages/editing.hpp"
#include "app/state/messages/find.hpp"
#include "app/state/messages/input.hpp"
#include "app/state/messages/notes.hpp"
#include "app/state/messages/screens.hpp"
#include "app/state/messages/structure.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/numbers.hpp"
#include "app/ui/texts.hpp"
#include "app/view/ai_menu.hpp"
#include "app/view/icons.hpp"
#include "app/view/kind_labels.hpp"
#include "app/view/menu_icons.hpp"
#include "app/view/responsive_layout.hpp"
#include "qirt/core/heading.hpp"
#include "qirt/core/script.hpp"
#include "qirt/core/text.hpp"

namespace qirt {

// Builds the context menu as plain data and answers questions about it. menu_items collects groups
// of entries from the caret line, the selection and the flags in App, drops the empty groups and
// puts separators between the rest. An item without a message is a disabled one, and
// enabled_item_count and enabled_item_message both skip it, so their positions agree. The other
// functions guess which element kind a line should have, propose a story day, add up the menu's
// height and place its popup. App is only read; changes are left to the messages the entries
// carry.
std::ostream& operator<<(std::ostream& out, const MenuEntry& entry) {
  if (const auto* item = std::get_if<menu_entry::Item>(&entry)) return out << *item;
  if (const auto* s = std::get_if<menu_entry::Styles>(&entry))
    return out << "Styles(" << s->bold << s->italic << s->underline << ")";
  return out << "Separator";
}

}  // namespace qirt

namespace qirt::context {
namespace {

using Group = std::vector<MenuEntry>;

// Built on the first call and kept for the program's life, so the returned reference stays valid
// and later menus share one handle. The two icons below work the same way.
const gui::SvgHandle& scissors() {
  static const gui::SvgHandle h = view::stroked_icon(
      "<circle cx=\"6\" cy=\"14.5\" r=\"2.25\"/><circle cx=\"14\" cy=\"14.5\" r=\"2.25\"/>"
      "<path d=\"M7.6 12.9L14.5 3.5M12.4 12.9L5.5 3.5\"/>");
  return h;
}
const gui::SvgHandle& two_squares() {
  static const gui::SvgHandle h = view::stroked_icon(
      "<rect x=\"7\" y=\"7\" width=\"9.5\" height=\"9.5\" rx=\"2\"/>"
      "<path d=\"M13 7V5.5a2 2 0 0 0-2-2H5.5a2 2 0 0 0-2 2V11a2 2 0 0 0 2 2H7\"/>");
  return h;
}
const gui::SvgHandle& clipboard() {
  static const gui::SvgHandle h = view::stroked_icon(
      "<rect x=\"4.5\" y=\"4.5\" width=\"11\" height=\"12.5\" rx=\"2\"/>"
      "<rect x=\"7.5\" y=\"3\" width=\"5\" height=\"3\" rx=\"1\"/>");
  return h;
}

std::string without_trailing_ellipsis(std::string_view label) {
  constexpr std::string_view ellipsis = "…";
  // Removes the ellipsis by its byte length, since the one character takes three bytes in UTF-8.
  if (label.ends_with(ellipsis)) label.remove_suffix(ellipsis.size());
  return std::string(label);
}

// Only the value is isolated, before it enters the label; the surrounding text is left as it is.
std::string isolated_fill(std::string_view text, std::string_view placeholder, std::string_view value) {
  return i18n::fill(text, placeholder, i18n::isolate_name(value));
}

// The kinds that can stand between a character cue and the end of its speech. ai_group uses a
// narrower test of its own, without Lyric.
bool is_speech(BlockKind kind) {
  return kind == BlockKind::Parenthetical || kind == BlockKind::Dialogue || kind == BlockKind::Lyric;
}

// Can come out empty, so callers check it before they offer entries that carry a name.
std::string trimmed_cue_name(std::string_view text) { return std::string(text::trim(script::cue_name(text))); }

// The scene-heading entries: note, bookmark, colour, story day, moves.
Group heading_group(const App& app, const ui::UiText& t, std::size_t b) {
  const auto& blocks = app.editor.script.blocks;
  const Block& block = blocks[b];
  Group g;
  g.push_back(item(without_trailing_ellipsis(t[ui::slot::scene_note]), "⌥N", msg::OpenSceneNote{b}));
  g.push_back(tick_item(t[ui::slot::bookmark_scene], "⌥B", block.bookmark, Message(MessageTag::ToggleBookmark)));
  // The colour entry depends on the rail being on screen, so it is left out when the rail is
  // hidden or focus mode is on.
  if (app.rail_shown && !app.focus_mode)
    g.push_back(item(std::string(t[ui::slot::scene_colour]) + "…", std::nullopt, msg::ToggleSceneMenu{b}));
  // The entry works as a switch: a scene that starts a story day sends no day, which clears the
  // mark, and another scene sends the proposed number.
  const std::optional<std::uint16_t> day =
      block.story_day ? std::nullopt : std::optional<std::uint16_t>(notes::proposed_story_day(app, b));
  g.push_back(tick_item(t[ui::slot::new_story_day_here], std::nullopt, block.story_day.has_value(), msg::SetStoryDay{b, day}));
  const auto is_heading = [](const Block& x) { return x.kind == BlockKind::SceneHeading; };
  // First and last are judged by scene headings, not by block positions: a heading at block 1
  // after an opening action line is still the first scene and gets no entry for moving up. The `+
  // 1` below is within range because b is a valid index.
  const bool first = std::none_of(blocks.begin(), blocks.begin() + static_cast<std::ptrdiff_t>(b), is_heading);
  const bool last = std::none_of(blocks.begin() + static_cast<std::ptrdiff_t>(b) + 1, blocks.end(), is_heading);
  if (!first) g.push_back(item(t[ui::slot::move_scene_up], "⌥↑", msg::MoveCurrentScene{0}));
  if (!last) g.push_back(item(t[ui::slot::move_scene_down], "⌥↓", msg::MoveCurrentScene{1}));
  return g;
}

ContextMenuItem profile_item(const ui::UiText& t, const std::string& name) {
  return item(isolated_fill(t[ui::slot::name_s_profile], "{name}", name), std::nullopt, msg::OpenProfile{name});
}

// Needs a valid `b`, which menu_items ensures. For kinds without entries of their own, such as
// Action, the group stays empty and is dropped later.
Group caret_line_group(const App& app, const ui::UiText& t, std::size_t b) {
  const auto& blocks = app.editor.script.blocks;
  const Block& block = blocks[b];
  Group g;
  if (block.kind == BlockKind::SceneHeading) return heading_group(app, t, b);
  if (block.kind == BlockKind::Character) {
    const std::string name = trimmed_cue_name(block.text);
    // A cue with no name yet still gets the dual dialogue entry below, which needs no name.
    if (!name.empty()) {
      g.push_back(profile_item(t, name));
      g.push_back(item(isolated_fill(t[ui::slot::name_s_next_line], "{name}", name), std::nullopt, msg::NextLineOf{name}));
      g.push_back(item(isolated_fill(t[ui::slot::rename_name], "{name}", name), std::nullopt, msg::StartRename{name}));
    }
    g.push_back(tick_item(t[ui::slot::dual_dialogue], "D", block.dual, Message(MessageTag::ToggleDualDialogue)));
  } else if (is_speech(block.kind)) {
    // Climbs to the top of the speech and then looks one block higher for its cue. With a cue at
    // 4, a parenthetical at 5 and the caret in dialogue at 6, i stops at 5 and block 4 gives the
    // name. If something other than a cue stands there, no profile is offered.
    std::size_t i = b;
    while (i > 0 && is_speech(blocks[i - 1].kind)) --i;
    if (i > 0 && blocks[i - 1].kind == BlockKind::Character) {
      const std::string name = trimmed_cue_name(blocks[i - 1].text);
      if (!name.empty()) g.push_back(profile_item(t, name));
    }
  }
  return g;
}

// `line` may be null when the caret's block is out of range; the comment entry and a disabled
// alternate entry remain.
Group line_group(const ui::UiText& t, bool urdu, std::size_t caret_block, const Block* line) {
  Group g;
  g.push_back(item(t[ui::slot::comment_on_this_line], "⌥M", msg::OpenComments{caret_block}));
  if (line && !line->comments.empty())
    g.push_back(item(i18n::fill(t[ui::slot::comments_on_this_line_n], "{n}",
                                i18n::format_count(urdu, static_cast<std::uint32_t>(line->comments.size()))),
                     std::nullopt, msg::OpenComments{caret_block}));
  // A blank line has nothing to keep as an alternate, so the entry is shown without a message,
  // which disables it.
  const bool can_keep = line && !text::trim(line->text).empty();
  ContextMenuItem alternate = item(std::string(t[ui::slot::add_an_alternate_line]) + "…", "⌥L",
                                   can_keep ? std::optional<Message>(MessageTag::KeepAlternate) : std::nullopt);
  // Set by hand because item takes the icon from the message, and the disabled entry has none.
  alternate.icon = view::menu_icon_for_message(MessageTag::KeepAlternate);
  g.push_back(std::move(alternate));
  if (line && !line->alternates.empty()) {
    // Counts the line's current text along with its stored alternates: two alternates read as
    // three versions.
    const auto n = static_cast<std::uint32_t>(line->alternates.size() + 1);
    g.push_back(item(i18n::fill(t[ui::slot::versions_of_this_line_n], "{n}", i18n::format_count(urdu, n)), std::nullopt,
                     msg::OpenAlternates{caret_block}));
    g.push_back(item(t[ui::slot::next_version], "⌥→", msg::CycleAlternate{1}));
  }
  return g;
}

Group kind_group(const App& app, const ui::UiText& t, bool urdu, const Block* line) {
  Group g;
  if (line) {
    // Suggested kinds come first, two at most, followed by the entry that opens the whole element
    // menu. Without a line that entry names Action.
    const std::vector<BlockKind> kinds = suggest_element_kinds(app.editor, app.editor.caret.block);
    for (ContextMenuItem& k : view::kind_labels(kinds, urdu, t[ui::slot::make_it_kind])) g.push_back(std::move(k));
  }
  const BlockKind kind = line ? line->kind : BlockKind::Action;
  g.push_back(item(i18n::fill(t[ui::slot::name_change_element], "{name}", view::kind_name(kind, urdu)), std::nullopt,
                   Message(MessageTag::ToggleElementMenu)));
  return g;
}

Group ai_group(const App& app, bool urdu, const Block* line) {
  Group g;
  // Needs a line with text and a present key; otherwise the empty group vanishes from the menu
  // together with its separator.
  if (!line || text::trim(line->text).empty() || !std::holds_alternative<KeyPresent>(app.ai.key)) return g;
  // One ASCII letter is enough, so an Urdu line with a single English word counts as Latin too.
  const bool latin = std::any_of(line->text.begin(), line->text.end(),
                                 [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
  const bool speech = line->kind == BlockKind::Parenthetical || line->kind == BlockKind::Dialogue;
  for (view::ButtonContent& c : ai_menu_items(latin, speech, urdu))
    g.push_back(ContextMenuItem{std::move(c.label), std::move(c.on_press), std::move(c.icon), std::move(c.shortcut)});
  return g;
}

Group last_group(const App& app, const ui::UiText& t) {
  Group g;
  g.push_back(item(t[ui::slot::read_aloud_from_here], "⌥R", Message(MessageTag::ReadAloudFromHere)));
  if (app.editor.selection().collapsed()) return g;
  const std::string selected = editor::selected_text(app.editor);
  // Find and replace are offered for short selections within one line, as the text becomes part of
  // the label. The length is taken before trimming: 39 letters with a space at both ends make 41
  // and get no entry.
  if (selected.find('\n') != std::string::npos || text::char_count(selected) > 40) return g;
  const std::string_view shown = text::trim(selected);
  // The message carries a mode and not the selected text, which serves here for the label alone.
  g.push_back(item(isolated_fill(t[ui::slot::find_text], "{text}", shown), "F", msg::OpenFind{0}));
  g.push_back(item(isolated_fill(t[ui::slot::replace_text], "{text}", shown), "⌥F", msg::OpenFind{1}));
  return g;
}

}  // namespace

// Picks the icon from the action and not from the message, so a disabled entry keeps it. Action 0
// gets the scissors, 1 the two squares, and any other value the clipboard.
ContextMenuItem clipboard_item(std::string_view label, std::string_view key_letter, std::uint8_t action, bool enabled) {
  const gui::SvgHandle& icon = action == 0 ? scissors() : action == 1 ? two_squares() : clipboard();
  return ContextMenuItem{std::string(label),
                         enabled ? std::optional<Message>(msg::ClipboardCommand{action}) : std::nullopt, icon,
                         "Ctrl " + std::string(key_letter)};
}

// Without a message the item is disabled and has no icon from here; a caller that wants one sets
// it afterwards.
ContextMenuItem item(std::string_view label, std::optional<std::string_view> key_text, std::optional<Message> message) {
  ContextMenuItem i;
  i.label = std::string(label);
  if (key_text) i.shortcut = "Ctrl " + std::string(*key_text);
  // Must come before the move below, which leaves the local message in a moved-from state.
  if (message) i.icon = view::menu_icon_for_message(*message);
  i.message = std::move(message);
  return i;
}

// Takes a plain message rather than an optional one, so a ticked or unticked entry can be chosen
// in either state.
ContextMenuItem tick_item(std::string_view label, std::optional<std::string_view> key_text, bool ticked, Message message) {
  ContextMenuItem i = item(label, key_text, std::move(message));
  i.ticked = ticked;
  return i;
}

std::vector<MenuEntry> menu_items(const App& app) {
  const bool urdu = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  const auto& blocks = app.editor.script.blocks;
  const std::size_t caret_block = app.editor.caret.block;
  // Null when the caret points past the last block; the groups below either accept that or are
  // skipped.
  const Block* line = caret_block < blocks.size() ? &blocks[caret_block] : nullptr;
  const bool selected = !app.editor.selection().collapsed();

  std::vector<Group> groups;
  Group clip;
  clip.push_back(clipboard_item(t[ui::slot::cut_378], "X", 0, selected));
  clip.push_back(clipboard_item(t[ui::slot::copy], "C", 1, selected));
  clip.push_back(clipboard_item(t[ui::slot::paste], "V", 2, true));
  // The style buttons need a selection to act on and show the emphasis it has now.
  if (selected) {
    const Emphasis e = editor::selection_emphasis(app.editor);
    clip.emplace_back(std::in_place_type<menu_entry::Styles>, e.bold, e.italic, e.underline);
  }
  groups.push_back(std::move(clip));
  if (line) groups.push_back(caret_line_group(app, t, caret_block));
  // A scene heading gets no comment or alternate entries here; its own group comes from
  // heading_group.
  if (!line || line->kind != BlockKind::SceneHeading) groups.push_back(line_group(t, urdu, caret_block, line));
  groups.push_back(kind_group(app, t, urdu, line));
  groups.push_back(ai_group(app, urdu, line));
  groups.push_back(last_group(app, t));

  std::vector<MenuEntry> entries;
  for (Group& g : groups) {
    if (g.empty()) continue;
    // Added before a group that has entries, unless it is the first, so separators never lead,
    // trail or double. A collapsed caret in an action line with no AI key leaves four groups and
    // three separators.
    if (!entries.empty()) entries.emplace_back(std::in_place_type<menu_entry::Separator>);
    for (MenuEntry& e : g) entries.push_back(std::move(e));
  }
  return entries;
}

// Expects trimmed text. decode moves `at` forward, so the test goes by code points, and Urdu
// letters, which have no case, never pass. A line that reads as a scene heading is turned down
// even when it is in capitals.
bool suggest_character_kind(std::string_view trimmed, const Vocabulary& vocabulary) {
  if (trimmed.empty() || text::char_count(trimmed) > 32) return false;
  for (std::size_t at = 0; at < trimmed.size();)
    if (!u_isUUppercase(static_cast<UChar32>(text::decode(trimmed, at)))) return false;
  return !heading::is_heading_with(trimmed, vocabulary);
}

// Suggests kinds other than the line's current one, from its text and from the block above. The
// order of the tests is the order of preference, because the list is cut to two at the end. An
// action line "(softly)" under a cue gives Parenthetical from its brackets and then Dialogue from
// its place.
std::vector<BlockKind> suggest_element_kinds(const Editor& editor, std::size_t block) {
  const auto& blocks = editor.script.blocks;
  std::vector<BlockKind> kinds;
  if (block >= blocks.size()) return kinds;
  const std::string_view t = text::trim(blocks[block].text);
  if (t.empty()) return kinds;
  const BlockKind kind = blocks[block].kind;
  const bool first = block == 0;
  const BlockKind previous = first ? BlockKind::Action : blocks[block - 1].kind;
  const auto add = [&](BlockKind k) {
    if (std::find(kinds.begin(), kinds.end(), k) == kinds.end()) kinds.push_back(k);
  };
  const Vocabulary& vocabulary = editor.script.vocabulary;
  if (kind != BlockKind::SceneHeading && heading::is_heading_with(t, vocabulary)) add(BlockKind::SceneHeading);
  if (kind != BlockKind::Parenthetical && t.starts_with("(") && t.ends_with(")")) add(BlockKind::Parenthetical);
  // Compared in upper case, so "cut to:" counts as well.
  if (kind != BlockKind::Transition && text::to_upper(t).ends_with("TO:")) add(BlockKind::Transition);
  if (kind != BlockKind::Character && suggest_character_kind(t, vocabulary)) add(BlockKind::Character);
  // False for the first block, whose `previous` is just a placeholder; the test for misplaced
  // speech therefore asks about `first` separately.
  const auto previous_is = [&](std::initializer_list<BlockKind> list) {
    return !first && std::find(list.begin(), list.end(), previous) != list.end();
  };
  // Speech with no cue above it, at the top or right after a heading, action or transition, is
  // offered as Action.
  if ((kind == BlockKind::Parenthetical || kind == BlockKind::Dialogue) &&
      (first || previous_is({BlockKind::SceneHeading, BlockKind::Action, BlockKind::Transition})))
    add(BlockKind::Action);
  if (kind == BlockKind::Action && previous_is({BlockKind::Character, BlockKind::Parenthetical})) add(BlockKind::Dialogue);
  if (kinds.size() > 2) kinds.resize(2);
  return kinds;
}

std::size_t enabled_item_count(const std::vector<MenuEntry>& entries) {
  return static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(), [](const MenuEntry& e) {
    const auto* i = std::get_if<menu_entry::Item>(&e);
    return i && i->message;
  }));
}

// Counts enabled items from 0, passing over separators, style rows and disabled items. With cut
// and copy disabled, position 0 is paste and position 1 the first enabled item after the
// separator. A position past the end gives nothing.
std::optional<Message> enabled_item_message(const std::vector<MenuEntry>& entries, std::size_t position) {
  std::size_t seen = 0;
  for (const MenuEntry& e : entries) {
    const auto* i = std::get_if<menu_entry::Item>(&e);
    if (!i || !i->message) continue;
    if (seen++ == position) return i->message;
  }
  return std::nullopt;
}

// Starts with 12 for the frame's own space and adds a fixed height per entry: five items and one
// separator make 12 + 150 + 9 = 171. These figures have to follow the heights the menu is drawn
// with, or a placement based on them will be off.
float menu_height(const std::vector<MenuEntry>& entries) {
  float h = 12;
  for (const MenuEntry& e : entries)
    h += std::holds_alternative<menu_entry::Item>(e) ? 30.0f : std::holds_alternative<menu_entry::Styles>(e) ? 32.0f : 9.0f;
  return h;
}

}  // namespace qirt::context

namespace qirt::notes {

// One more than the story day of the scene before this one. With headings at blocks 0, 5 and 9,
// asking for block 9 counts two earlier headings and reads days[1]; if that is 3, the answer is 4.
// The first scene, a block that is no heading, and a previous scene without a day give 1.
std::uint16_t proposed_story_day(const App& app, std::size_t block) {
  const auto& blocks = app.editor.script.blocks;
  if (block >= blocks.size() || blocks[block].kind != BlockKind::SceneHeading) return 1;
  std::size_t before = 0;
  for (std::size_t i = 0; i < block; ++i)
    if (blocks[i].kind == BlockKind::SceneHeading) ++before;
  if (before == 0) return 1;
  const std::vector<std::optional<std::uint16_t>> days = app.editor.script.scene_story_days();
  if (before - 1 >= days.size() || !days[before - 1]) return 1;
  const std::uint16_t d = *days[before - 1];
  // Stays at the largest value instead of wrapping round to 0.
  return d == std::numeric_limits<std::uint16_t>::max() ? d : static_cast<std::uint16_t>(d + 1);
}

}  // namespace qirt::notes

namespace qirt::view {

// Turns the click's place on the page into a window position, then picks a side of it. Urdu
// prefers the left and takes the right only if the left would cross the margin and the right has
// room; otherwise the right is preferred and the left is the fallback.
PopupPlace context_menu_popup(float width, float height, float page_width, float click_x, float scale, float pointer_y,
                              float menu_h, bool urdu) {
  constexpr float gap = 2, w = context::menu_width, margin = 8;
  const float px = pages_left_edge(width, page_width) + click_x * scale;
  const float right = px + gap, left = px - gap - w;
  const bool right_fits = right + w <= width - margin;
  float x = urdu ? ((right_fits && left < margin) ? right : left) : (right_fits ? right : left);
  // The inner max keeps the upper bound from falling below the margin in a window narrower than
  // the menu; std::clamp is undefined when its bounds are reversed.
  x = std::clamp(x, margin, std::max(width - w - margin, margin));
  // Opens upwards when the menu would cross the bottom margin: in a window 800 high, a menu of 300
  // at pointer 600 would end at 900, past 792, so it starts at 300.
  float y = pointer_y + menu_h > height - margin ? pointer_y - menu_h : pointer_y;
  y = std::clamp(y, margin, std::max(height - menu_h - margin, margin));
  return {x, y};
}

}  // namespace qirt::view
