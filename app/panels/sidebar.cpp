/*
 * Builds the sidebar from top to bottom: the episode bar, the tabs, the chosen tab's body and the
 * footer. On each call the character and place lists are fetched and cleared of entries that exist
 * only in the block being typed, and the same cleared lists feed both the tab counts and the
 * bodies, so the two agree. The tab bar alone is kept between calls, behind a record of the facts
 * it is drawn from.
 */
#include "app/panels/sidebar.hpp"

#include <algorithm>
#include <array>

#include "app/panels/footer.hpp"
#include "app/panels/scene_list.hpp"
#include "app/state/messages/scene_list.hpp"
#include "app/ui/numbers.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/view/icons.hpp"
#include "app/view/sidebar_rows.hpp"
#include "qirt/core/text.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/lazy.hpp"
#include "qirt/gui/scrollable.hpp"
#include "qirt/gui/space.hpp"

namespace qirt::view {
namespace {

// Holds an Arabic-script letter (Arabic and its supplement and presentation forms).
bool has_arabic_letter(std::string_view s) {
  // The loop has no step of its own: text::decode moves `at` past the character it reads.
  for (std::size_t at = 0; at < s.size();) {
    const char32_t cp = text::decode(s, at);
    // Whole ranges are tested, so digits and punctuation in them count as well, such as the Arabic
    // comma at U+060C.
    if ((cp >= 0x0600 && cp <= 0x06FF) || (cp >= 0x0750 && cp <= 0x077F) || (cp >= 0xFB50 && cp <= 0xFDFF) ||
        (cp >= 0xFE70 && cp <= 0xFEFF))
      return true;
  }
  return false;
}

// The title over its hint, both from the reading start: the right in Urdu,
// where a hint that wraps ends its short last line at the right too.
gui::Element empty_state(const App& app, std::string_view title, std::string_view hint) {
  const bool urdu = app.ui_urdu;
  // Serves as both the box's side padding and the basis of the hint's wrapping width, so the two
  // stay in step: a rail 260 wide leaves 224 for the hint.
  constexpr float side = 18;
  gui::Flex column(gui::Axis::Vertical, {});
  column.spacing(6).width(gui::Length::fill());
  column.push(ui::align_to_start(urdu, ui::strong_text_str(title, 13, palette_colour(8))));
  column.push(ui::align_to_start(urdu, ui::message_label(hint, 12, palette_colour(10), app.rail_width - 2 * side)));
  gui::Container box{gui::Element(std::move(column))};
  box.width(gui::Length::fill()).padding(gui::Padding{8, side, 8, side});
  return box;
}

// Shared by the character and place tabs. The scroll area takes the body's full height, so the
// tabs and the footer stay put while the rows move.
gui::Element list_body(gui::Flex column) {
  column.spacing(2).padding(gui::Padding{0, 8, 0, 8}).width(gui::Length::fill());
  return gui::scrollable<Message>(gui::Element(std::move(column))).width(gui::Length::fill()).height(gui::Length::fill());
}

gui::Element characters_body(const App& app, const std::vector<stats::CharacterStats>& characters) {
  const bool urdu = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  if (characters.empty()) return empty_state(app, t[ui::slot::no_one_speaks_yet], t[ui::slot::characters_appear_here_with_how]);
  // The whole list is walked before a row is made, because each row is drawn with figures of the
  // list: its total, its longest count and whether Arabic script occurs.
  std::size_t total = 0, longest = 0;
  bool arabic = false;
  for (const auto& c : characters) {
    total += c.words;
    longest = std::max(longest, c.words);
    // A single Arabic name or alias is enough to pass 30 instead of 18 for the whole list, so the
    // rows do not differ among themselves.
    arabic = arabic || has_arabic_letter(c.name) ||
             std::any_of(c.aliases.begin(), c.aliases.end(), [](const std::string& a) { return has_arabic_letter(a); });
  }
  // Characters may be listed without a word spoken; the total and the longest count are then
  // passed as 1, not 0.
  gui::Flex rows = character_rows(characters, std::max<std::size_t>(longest, 1), std::max<std::size_t>(total, 1), urdu,
                                  app, t[ui::slot::rename_55], t[ui::slot::profile], t, arabic ? 30.0f : 18.0f,
                                  gui::Flex(gui::Axis::Vertical, {}));
  return list_body(std::move(rows));
}

gui::Element places_body(const App& app, const std::vector<stats::PlaceScenes>& places) {
  const bool urdu = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  if (places.empty()) return empty_state(app, t[ui::slot::no_places_yet], t[ui::slot::places_appear_here_from_scene]);
  return list_body(place_rows(places, urdu, t, gui::Flex(gui::Axis::Vertical, {})));
}

// Asks the same function as the tab's count, so the empty state shows exactly when the tab says 0.
// Unlike the other two lists, a scene whose heading is still being typed is counted.
gui::Element scenes_body(const App& app) {
  const ui::UiText& t = ui::ui_text(app.ui_urdu);
  if (sidebar_scene_count(app.editor) == 0)
    return empty_state(app, t[ui::slot::no_scenes_yet], t[ui::slot::scene_headings_such_as_int]);
  return view_scene_list(app);
}

// The tab bar's facts: it is built again only when one changed.
struct TabBarFacts {
  bool urdu = false;
  std::uint8_t tab = 0;
  std::array<std::size_t, 3> counts{};  // scenes, characters, places
  // Not read by tab_bar itself, whose colours come from the current palette; without it here, a
  // change of theme would leave the kept bar in its old colours.
  theme::Look look;
  // Defaulted, so a field added above takes part in the comparison without further work.
  bool operator==(const TabBarFacts&) const = default;
};

// Anything the bar shows has to come from the facts or be covered by them, since a change in other
// state does not rebuild it.
gui::Element tab_bar(const TabBarFacts& f) {
  const ui::UiText& t = ui::ui_text(f.urdu);
  // The position is the tab's number: labels, counts and the cases in view_sidebar must keep the
  // same order.
  const std::size_t labels[] = {ui::slot::scenes_0, ui::slot::characters, ui::slot::places_4};
  std::vector<gui::Element> tabs;
  for (std::uint8_t tab = 0; tab < 3; ++tab)
    tabs.push_back(sidebar_tab_button(f.urdu, f.tab == tab, tab, t[labels[tab]], f.counts[tab]));
  gui::Flex tab_row = ui::row_from_list(f.urdu, std::move(tabs));
  tab_row.spacing(2);
  gui::Container bar{gui::Element(std::move(tab_row))};
  // The 34 px less the 8 px of padding below leave 26, the height of a tab button.
  bar.width(gui::Length::fill()).height(gui::Length::fixed(34)).padding(gui::Padding{0, 8, 8, 8});
  if (f.urdu) bar.align_x(gui::Alignment::End);
  return bar;
}

}  // namespace

// Gives the caret's block while text is being added at its end, else none. A selection, a caret
// short of the end, or a last edit that left the selection elsewhere each rule it out. The block's
// range is checked before its text is read, so a caret past the last block gives none.
std::optional<std::size_t> block_being_typed(const Editor& e) {
  const auto& blocks = e.script.blocks;
  if (e.anchor != e.caret || e.caret.block >= blocks.size() || e.caret.offset != blocks[e.caret.block].text.size())
    return std::nullopt;
  // Typed: the last edit left the caret here, and it has not moved since. A
  // caret that only comes to rest at the end of a heading or a cue (a click,
  // End, an arrow) types nothing, so the lists and their counts stay put.
  if (!e.history.merge_open || e.history.undo.empty() || e.history.undo.back().after != e.selection()) return std::nullopt;
  return e.caret.block;
}

// Keeps half-typed names out of the lists. While ALI is typed as a new cue in block 12, A, AL and
// ALI would each appear in turn with 12 as their sole block, so they are left out until the typing
// ends; a name also cued in block 4 has two blocks and stays. The fetched lists are shared and are
// not altered: a filtered copy takes their place, made only when there is something to drop.
SidebarLists sidebar_lists(const App& app) {
  SidebarLists lists{editor::character_stats(app.editor), editor::locations(app.editor)};
  const std::optional<std::size_t> typed = block_being_typed(app.editor);
  if (!typed) return lists;
  const std::size_t typing = *typed;
  // An entry with no blocks, or with more than one, is not held back.
  const auto only_here = [typing](const std::vector<std::size_t>& where) {
    return where.size() == 1 && where.front() == typing;
  };
  if (lists.characters && std::any_of(lists.characters->begin(), lists.characters->end(),
                                      [&](const auto& c) { return only_here(c.cue_blocks); })) {
    auto kept = std::make_shared<std::vector<stats::CharacterStats>>();
    for (const auto& c : *lists.characters)
      if (!only_here(c.cue_blocks)) kept->push_back(c);
    lists.characters = kept;
  }
  // The same for places, whose `scenes` are matched as block indices, not as scene ordinals.
  if (lists.places && std::any_of(lists.places->begin(), lists.places->end(),
                                  [&](const auto& p) { return only_here(p.scenes); })) {
    auto kept = std::make_shared<std::vector<stats::PlaceScenes>>();
    for (const auto& p : *lists.places)
      if (!only_here(p.scenes)) kept->push_back(p);
    lists.places = kept;
  }
  return lists;
}

// While `filled` is 0 the count is 0 even if the figures list headings, so such a script gets the
// empty state instead of rows.
std::size_t sidebar_scene_count(const Editor& editor) {
  const stats::ScriptFigures& figures = editor::figures(editor);
  return figures.filled == 0 ? 0 : figures.scenes.size();
}

gui::Element sidebar_tab_button(bool urdu, bool selected, std::uint8_t tab, std::string_view label, std::size_t count) {
  std::vector<gui::Element> parts;
  parts.push_back(ui::stable_label(label, 12, selected, palette_colour(selected ? 8 : 10)));
  parts.push_back(ui::colored_text(i18n::format_count(urdu, static_cast<std::uint32_t>(count)), 11, palette_colour(10)));
  gui::Flex row = ui::mirrored_row(urdu, 6, std::move(parts));
  gui::Container inner{gui::Element(std::move(row))};
  inner.height(gui::Length::fill()).center_y();
  gui::Button<Message> b = gui::button<Message>(gui::Element(std::move(inner)));
  b.height(gui::Length::fixed(26)).padding(gui::Padding{0, 10, 0, 10}).style(style::segment(selected));
  b.on_press(Message(msg::SetRailTab{tab}));
  return b;
}

gui::Element view_sidebar(const App& app) {
  const bool urdu = app.ui_urdu;
  // Must outlive the two references below, which point into the lists it holds.
  const SidebarLists lists = sidebar_lists(app);
  // Stand in for a list that is null. Being lasting objects, they let the references below bind to
  // either choice without copying a list.
  static const std::vector<stats::CharacterStats> no_characters;
  static const std::vector<stats::PlaceScenes> no_places;
  const auto& characters = lists.characters ? *lists.characters : no_characters;
  const auto& places = lists.places ? *lists.places : no_places;
  const TabBarFacts tabs{urdu, app.rail_tab, {sidebar_scene_count(app.editor), characters.size(), places.size()},
                         theme::current_look()};
  gui::Element body;
  // Value 0 and any value past 2 show the scenes; for the latter, no tab is marked as selected.
  switch (app.rail_tab) {
    case 1: body = characters_body(app, characters); break;
    case 2: body = places_body(app, places); break;
    default: body = scenes_body(app); break;
  }
  gui::Container body_box{std::move(body)};
  body_box.width(gui::Length::fill()).height(gui::Length::fill());
  gui::Flex column(gui::Axis::Vertical, {});
  // Only tab_bar sits behind the lazy element; the body is handed over already built. The body's
  // box is set to fill the height, so it takes what the other parts leave and keeps the footer at
  // the bottom.
  column.push(episode_bar(app))
      .push(gui::lazy(tabs, tab_bar))
      .push(gui::Element(std::move(body_box)))
      .push(ui::rule_horizontal())
      .push(sidebar_footer(app));
  column.width(gui::Length::fill()).height(gui::Length::fill());
  return column;
}

}  // namespace qirt::view
