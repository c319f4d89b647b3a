/*
 * Builds the panel that lists the wordings of the line named by app.alternates_block. The block's
 * versions() supplies the wordings, wording_in_use says which one is marked, and alternate_cards
 * turns them into cards for a list whose height follows the window. alternates_context adds to the
 * header where the line stands in the script. The block is looked up again on each build, so no
 * reference to it is kept between builds.
 */
#include "app/view/alternates_panel.hpp"

#include <algorithm>

#include "app/ui/formatters.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/view/bounded_list.hpp"
#include "app/view/comment_cards.hpp"
#include "app/view/icons.hpp"
#include "app/view/overlay_backdrop.hpp"
#include "app/view/panel_frame.hpp"
#include "app/view/side_panel.hpp"
#include "app/view/switch_lists.hpp"
#include "qirt/core/script.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/stack.hpp"

namespace qirt::view {
namespace {

namespace s = ui::slot;

// Static, so the handle is made once and shared by later builds of the panel.
const gui::SvgHandle& alternates_icon() {
  static const gui::SvgHandle h = stroked_icon(
      "<path d=\"M3.75 6.25H16.25M13.25 3.25L16.25 6.25L13.25 9.25\"/>"
      "<path d=\"M16.25 13.75H3.75M6.75 10.75L3.75 13.75L6.75 16.75\"/>");
  return h;
}

bool speech_line(BlockKind kind) {
  return kind == BlockKind::Parenthetical || kind == BlockKind::Dialogue || kind == BlockKind::Lyric;
}

gui::Element hint(bool urdu, std::string_view text) {
  constexpr float panel_inner_width = 380 - 2 * 18;
  return ui::align_to_start(urdu, ui::label_figtree(text, 11.0f, palette_colour(10), panel_inner_width));
}

}  // namespace

// Walks back from a speech line to the nearest cue: from a Dialogue at 6, past a Parenthetical at
// 5, to a Character at 4. Other kinds, and speech with no cue before it, fall through to the
// scene.
std::string alternates_context(const Script& script, std::size_t block) {
  if (block >= script.blocks.size()) return {};
  if (speech_line(script.blocks[block].kind))
    for (std::size_t at = block; at-- > 0;)
      if (script.blocks[at].kind == BlockKind::Character) return std::string(script::cue_name(script.blocks[at].text));
  return comment_scene_line(script, block);
}

// With two alternates the positions run from 0 to 2, so an alternate_at of 7 gives 2.
std::size_t wording_in_use(const Block& block) { return std::min(block.alternate_at, block.alternates.size()); }

gui::Element view_alternates_panel(const App& app) {
  const Script& script = app.editor.script;
  // The stored index can be past the end once the script has become shorter, so it is checked
  // before the block is referred to below.
  if (!app.alternates_block || *app.alternates_block >= script.blocks.size())
    return gui::stack(overlay_backdrop(), gui::space(gui::Length::shrink(), gui::Length::shrink()));
  const std::size_t block = *app.alternates_block;
  const Block& b = script.blocks[block];
  const bool urdu = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  const std::vector<Alternate> wordings = b.versions();
  const std::size_t in_use = wording_in_use(b);
  SidePanel panel = SidePanel::make(urdu);
  // The panel's width less its padding, the card's and the list's scroll bar.
  std::vector<gui::Element> cards = alternate_cards(urdu, block, wordings, in_use, panel.width - 2 * 18 - 2 * 12 - 12);
  panel.spacing = 12;
  panel.title = std::string(t[s::alternates_of_this_line]);
  panel.header_icon = alternates_icon();
  // The key names are written out: the interface faces have no ⌥ or ⌘.
  SidePanel built =
      std::move(panel)
          .header_extra(ui::label(alternates_context(script, block), 11.0f, palette_colour(10), true))
          .push_container(bounded_list(std::move(cards), 8.0f, 6.0f, list_height_limit(app.viewport_height, 260.0f)))
          .push_element(hint(urdu, ui::shortcut_label(t[s::and_switch_on_the_page])))
          .push_element(hint(urdu, t[s::only_the_line_in_use]));
  return placed_side_panel(app, std::move(built));
}

}  // namespace qirt::view
