// The editor's context menu: its entries for each kind of caret line, the
// kind suggestions and story days, its height and placement, and the
// keyboard highlight through the key handler.

#include <gtest/gtest.h>

#include "app/editing/context.hpp"
#include "app/state/messages/editing.hpp"
#include "app/state/messages/structure.hpp"
#include "editing_fixture.hpp"
#include "qirt/editor/caret.hpp"
#include "view/view_harness.hpp"

namespace qirt {
namespace {

using namespace testing;
using namespace testing::editing_fixture;
using gui::NamedKey;

// Checks the editor's context menu from its list of entries to the drawn panel. The script gives a
// line of each kind the menu treats differently. The tests place the caret or a selection, ask
// menu_items for the entries, and compare them in a short text form. Further tests cover the kind
// suggestions, story days, height and placement on their own, and the last ones send keys and
// clicks through update, where the highlight and the open menu live in the app.
constexpr const char* menu_script =
    "INT. TEA STALL - NIGHT\n\nAhmed pours tea.\n\nAHMED\n(softly)\nOne more cup.\n\n"
    "EXT. ROAD - DAWN\n\nسڑک خالی ہے\n";
// Blocks: 0 heading, 1 action, 2 cue, 3 parenthetical, 4 dialogue, 5 heading, 6 Urdu action.

std::string isolated(std::string_view s) { return "\u2068" + std::string(s) + "\u2069"; }

// Turns the entries into strings that compare in one go. An item without a message is disabled and
// stands in parentheses, the styles row is [BIU], and a separator is a bar.
std::vector<std::string> labels(const std::vector<MenuEntry>& entries) {
  std::vector<std::string> out;
  for (const MenuEntry& e : entries) {
    if (const auto* i = std::get_if<menu_entry::Item>(&e)) out.push_back(i->message ? i->label : "(" + i->label + ")");
    else if (std::holds_alternative<menu_entry::Styles>(e)) out.push_back("[BIU]");
    else out.push_back("|");
  }
  return out;
}

// Returns a pointer into the given entries, or null when no item has that label. The entries must
// be kept in a variable if the pointer is used after the statement.
const ContextMenuItem* find_item(const std::vector<MenuEntry>& entries, std::string_view label) {
  for (const MenuEntry& e : entries)
    if (const auto* i = std::get_if<menu_entry::Item>(&e); i && i->label == label) return i;
  return nullptr;
}

struct ContextMenuTest : ::testing::Test {
  ManualClock clock;
  App app = app_with_script(clock, menu_script);
  // The tests name lines by block number, so a script that parses differently stops each of them
  // here rather than failing in confusing ways later.
  void SetUp() override {
    ASSERT_EQ(app.editor.script.blocks.size(), 7u);
    ASSERT_EQ(app.editor.script.blocks[3].kind, BlockKind::Parenthetical);
  }
  // Moves the caret as a side effect and drops any selection, so checks that follow start from
  // this line.
  std::vector<std::string> at(std::size_t block, std::size_t offset = 0) {
    editor::move_caret_to(app.editor, block, offset, false);
    return labels(context::menu_items(app));
  }
};

TEST_F(ContextMenuTest, EntriesFollowTheCaretLine) {
  using L = std::vector<std::string>;
  // Without a selection there is nothing to cut or copy, so both are disabled, while Paste stays
  // enabled.
  const L clip = {"(Cut)", "(Copy)", "Paste", "|"};
  const L tail = {"|", "Read aloud from here"};
  const auto join = [](std::initializer_list<L> parts) {
    L all;
    for (const L& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  const L line = {"Comment on this line", "Add an alternate line…", "|"};
  // The first scene can only move down and the last only up, and headings have no comment group.
  // The cue has more character items than the dialogue under it, which offers just the profile.
  // Names stand between Unicode isolate marks, so that a name in the other script does not reorder
  // the words around it.
  struct Case { std::size_t block; L expected; } cases[] = {
      {0, join({clip, {"Scene note", "Bookmark scene", "Scene colour…", "New story day here", "Move scene down", "|",
                       "Scene Heading: change element…"}, tail})},
      {5, join({clip, {"Scene note", "Bookmark scene", "Scene colour…", "New story day here", "Move scene up", "|",
                       "Scene Heading: change element…"}, tail})},
      {1, join({clip, line, {"Action: change element…"}, tail})},
      {2, join({clip, {isolated("AHMED") + "’s profile", isolated("AHMED") + "’s next line",
                       "Rename " + isolated("AHMED") + "…", "Dual dialogue", "|"}, line,
                {"Character: change element…"}, tail})},
      {4, join({clip, {isolated("AHMED") + "’s profile", "|"}, line, {"Dialogue: change element…"}, tail})},
  };
  for (const Case& c : cases) EXPECT_EQ(at(c.block), c.expected) << "block " << c.block;
}

TEST_F(ContextMenuTest, LineStatesShowInTheEntries) {
  auto& blocks = app.editor.script.blocks;
  // A cue that is only an extension: the dual-dialogue item alone.
  blocks[2].text = "(V.O.)";
  {
    // Index 4 is the first entry after Cut, Copy, Paste and their separator. With no name in the
    // cue, the profile, next line and rename items have no one to refer to.
    const auto l = at(2);
    EXPECT_EQ(std::vector<std::string>(l.begin() + 4, l.begin() + 6), (std::vector<std::string>{"Dual dialogue", "|"}));
  }
  // Dialogue at the very top with no cue above it: no caret-line group.
  blocks[0].kind = BlockKind::Dialogue;
  // Were there a character group, its profile item would stand at this index.
  EXPECT_EQ(at(0)[4], "Comment on this line");
  // The heading is put back, because the ticks below are checked on it.
  blocks[0].kind = BlockKind::SceneHeading;
  // Two alternates: the versions item counts three wordings; comments are counted.
  blocks[1].alternates = {Alternate{"Ahmed sips tea.", {}}, Alternate{"Ahmed waits.", {}}};
  blocks[1].comments = {Comment{"", "Too slow", "", "2026-01-01", false}};
  const auto l = at(1);
  // Searched by label and not by index, since the counts matter here and not the places. Three
  // versions are the line's own wording and its two alternates.
  for (const std::string& want : {std::string("Comments on this line (1)"), std::string("Versions of this line (3)"),
                                  std::string("Next version")})
    EXPECT_NE(std::find(l.begin(), l.end(), want), l.end()) << want;
  // Ticks: a bookmarked heading, a heading with a story day (which the item then clears).
  blocks[0].bookmark = true;
  blocks[0].story_day = 2;
  editor::move_caret_to(app.editor, 0, 0, false);
  // Kept in a variable because `day` points into it.
  const auto entries = context::menu_items(app);
  EXPECT_TRUE(find_item(entries, "Bookmark scene")->ticked);
  const ContextMenuItem* day = find_item(entries, "New story day here");
  EXPECT_TRUE(day->ticked);
  // The same item sets a day or takes it away: on a heading that has one, its message carries no
  // day.
  EXPECT_EQ(*day->message, Message(msg::SetStoryDay{0, std::nullopt}));
  // The scene-colour item needs the sidebar on screen.
  app.focus_mode = true;
  EXPECT_FALSE(find_item(context::menu_items(app), "Scene colour…"));
}

TEST_F(ContextMenuTest, SelectionGivesStylesAndFindItemsUpToFortyCharacters) {
  auto& blocks = app.editor.script.blocks;
  editor::move_caret_to(app.editor, 1, 0, false);
  editor::move_caret_to(app.editor, 1, 5, true);  // "Ahmed"
  auto l = labels(context::menu_items(app));
  // The styles row takes the place right after Paste, where the separator stands without a
  // selection.
  EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + 4), (std::vector<std::string>{"Cut", "Copy", "Paste", "[BIU]"}));
  EXPECT_EQ(l.back(), "Replace “" + isolated("Ahmed") + "”…");
  EXPECT_EQ(l[l.size() - 2], "Find “" + isolated("Ahmed") + "”");
  // Fills block 1 with the given number of letters, selects them all, and returns the last label,
  // which is the Replace item when the text is short enough and reading aloud when it is not.
  const auto with_selection = [&](std::size_t chars) {
    blocks[1].text = std::string(chars, 'a');
    editor::move_caret_to(app.editor, 1, 0, false);
    editor::move_caret_to(app.editor, 1, chars, true);
    return labels(context::menu_items(app)).back();
  };
  // Just the first word is compared, because the label goes on with the forty letters. Forty is
  // the last length that still gets the item.
  EXPECT_EQ(with_selection(40).substr(0, 7), "Replace");
  EXPECT_EQ(with_selection(41), "Read aloud from here");
  // This selection is short in characters but covers two blocks, and that alone removes the find
  // items.
  editor::move_caret_to(app.editor, 1, 2, false);
  editor::move_caret_to(app.editor, 2, 2, true);  // across a line break
  EXPECT_EQ(labels(context::menu_items(app)).back(), "Read aloud from here");
}

TEST_F(ContextMenuTest, AiItemsOnlyWithAKeyAndText) {
  editor::move_caret_to(app.editor, 6, 0, false);
  EXPECT_FALSE(find_item(context::menu_items(app), "Improve the writing"));
  // The key turns the writing items on; they were missing with the same caret line just before.
  app.ai.key = KeyPresent{"k"};
  const auto l = labels(context::menu_items(app));
  EXPECT_NE(std::find(l.begin(), l.end(), "Improve the writing"), l.end());
  EXPECT_EQ(std::find(l.begin(), l.end(), "Roman Urdu to Urdu"), l.end()) << "no Latin letter in the Urdu line";
  // Block 6 is an action line, so the item for dialogue is absent even with a key.
  EXPECT_EQ(std::find(l.begin(), l.end(), "Make the dialogue natural"), l.end());
}

TEST_F(ContextMenuTest, UrduInterfaceUsesUrduTextsAndDigits) {
  app.ui_urdu = true;
  // Two empty comments are enough, as the label shows just their number, here in the Urdu digit ۲.
  app.editor.script.blocks[1].comments.resize(2);
  const auto l = at(1);
  EXPECT_EQ(l[0], "(کاٹیں)");
  EXPECT_NE(std::find(l.begin(), l.end(), "اس سطر پر تبصرے (۲)"), l.end());
  EXPECT_NE(std::find(l.begin(), l.end(), "ایکشن: عنصر بدلیں…"), l.end());
}

TEST_F(ContextMenuTest, NoCaretLineLeavesTheLineGroupWithCommentAndDisabledAlternate) {
  // Block 99 is past the seven in the script. The anchor goes there too, so that no selection
  // remains. The menu then names the line as Action and disables the alternate item.
  app.editor.caret = app.editor.anchor = TextPos{99, 0};
  EXPECT_EQ(labels(context::menu_items(app)),
            (std::vector<std::string>{"(Cut)", "(Copy)", "Paste", "|", "Comment on this line", "(Add an alternate line…)",
                                      "|", "Action: change element…", "|", "Read aloud from here"}));
}

TEST(ContextMenuKinds, SuggestionsFollowTheLineAndTheOneBefore) {
  // Each case is a line, the kind it has now and the kind of the line before. The same "Hello"
  // suggests dialogue after a cue, while dialogue under a heading suggests action. A line that
  // already has the fitting kind, such as ZARA as a character, gets no suggestion. Where several
  // fit, their order is fixed: "(CUT TO:)" gives parenthetical before dialogue.
  struct Case { BlockKind previous, kind; const char* text; std::vector<BlockKind> expected; } cases[] = {
      {BlockKind::SceneHeading, BlockKind::Action, "AHMED", {BlockKind::Character}},
      {BlockKind::SceneHeading, BlockKind::Action, "AHMED KHAN", {}},
      {BlockKind::SceneHeading, BlockKind::Action, "CUT TO:", {BlockKind::Transition}},
      {BlockKind::Character, BlockKind::Dialogue, "(softly)", {BlockKind::Parenthetical}},
      {BlockKind::SceneHeading, BlockKind::Dialogue, "Hello there", {BlockKind::Action}},
      {BlockKind::Character, BlockKind::Action, "Hello", {BlockKind::Dialogue}},
      {BlockKind::Action, BlockKind::Action, "INT. HOUSE - DAY", {BlockKind::SceneHeading}},
      {BlockKind::Character, BlockKind::Action, "(CUT TO:)", {BlockKind::Parenthetical, BlockKind::Dialogue}},
      // Heading, transition and dialogue all fit: the first two stay.
      {BlockKind::Character, BlockKind::Action, "INT. HOUSE - CUT TO:", {BlockKind::SceneHeading, BlockKind::Transition}},
      {BlockKind::Action, BlockKind::Action, "   ", {}},
      {BlockKind::Action, BlockKind::Character, "ZARA", {}},
  };
  for (const Case& c : cases) {
    Script s;
    // The text before is a plain "x", because its kind is what counts. The line under test is
    // block 1.
    s.blocks = {Block::make(c.previous, "x"), Block::make(c.kind, c.text)};
    const Editor editor(s);
    EXPECT_EQ(context::suggest_element_kinds(editor, 1), c.expected) << c.text;
  }
  // Index 5 in an empty script must give an empty list and not read past the end.
  EXPECT_TRUE(context::suggest_element_kinds(Editor(Script{}), 5).empty());
}

TEST_F(ContextMenuTest, ProposedStoryDayFollowsThePreviousScene) {
  auto& blocks = app.editor.script.blocks;
  EXPECT_EQ(notes::proposed_story_day(app, 0), 1) << "first heading";
  // A previous scene without a day counts as nothing to follow, so the proposal starts at 1.
  EXPECT_EQ(notes::proposed_story_day(app, 5), 1) << "previous scene without a day";
  EXPECT_EQ(notes::proposed_story_day(app, 1), 1) << "not a heading";
  blocks[0].story_day = 3;
  EXPECT_EQ(notes::proposed_story_day(app, 5), 4);
  blocks[0].story_day = 65535;
  // The largest 16-bit value stays as it is; adding one would wrap round to 0.
  EXPECT_EQ(notes::proposed_story_day(app, 5), 65535);
}

TEST(ContextMenuGeometry, HeightCountsRowsStylesAndSeparators) {
  std::vector<MenuEntry> entries(3, ContextMenuItem{});
  entries.emplace_back(std::in_place_type<menu_entry::Styles>);
  entries.emplace_back(std::in_place_type<menu_entry::Separator>);
  entries.emplace_back(std::in_place_type<menu_entry::Separator>);
  entries.insert(entries.end(), 14, ContextMenuItem{});
  // The 3 + 14 = 17 items take 17 × 30 = 510 px, which leaves 62 px for the padding, the styles
  // row and the two separators.
  EXPECT_EQ(context::menu_height(entries), 572);
}

TEST(ContextMenuGeometry, PlacementKeepsThePanelBesideThePointerAndInside) {
  // A 1000 × 800 area and a 600 px page: the pointer's x is 200 + click x.
  struct Case { float width, height, click_x, pointer_y; bool urdu; float x, y; } cases[] = {
      {1000, 800, 100, 100, false, 302, 100},   // room on the right
      {1000, 800, 700, 100, false, 626, 100},   // 100 px from the right edge: to the left, 2 px off
      {1000, 800, 300, 100, true, 226, 100},    // Urdu: to the left
      {1000, 800, 0, 100, true, 202, 100},      // Urdu near the left edge: to the right
      {1000, 800, 100, 700, false, 302, 128},   // near the bottom: upwards, its bottom at the pointer
      {1000, 300, 100, 200, false, 302, 8},     // too short: its top 8 px down
      {200, 800, 0, 100, false, 8, 100},        // too narrow: 8 px in
  };
  for (const Case& c : cases) {
    // The height 572 is the one computed in the test above, so these places are those of a real
    // menu.
    const view::PopupPlace p = view::context_menu_popup(c.width, c.height, 600, c.click_x, 1, c.pointer_y, 572, c.urdu);
    EXPECT_EQ(p, (view::PopupPlace{c.x, c.y})) << c.click_x << "," << c.pointer_y;
  }
}

TEST_F(ContextMenuTest, KeyboardHighlightSkipsDisabledItemsAndChooses) {
  auto& blocks = app.editor.script.blocks;
  // A single word in capitals on an action line brings up the suggestion to make it a character.
  blocks[1].text = "ZARA";
  editor::move_caret_to(app.editor, 1, 0, false);
  // Enabled: Paste, Comment, Alternate, Make it Character, change element, Read aloud.
  app.context_menu = ContextMenu{0, 10, 10, std::nullopt};
  main::update(app, named(NamedKey::ArrowUp));
  // Up with no highlight starts from the end. The highlight counts enabled items alone, so the
  // last of six is 5 although the menu has more entries.
  EXPECT_EQ(app.context_menu->highlight, 5u);
  main::update(app, named(NamedKey::Tab));
  EXPECT_EQ(app.context_menu->highlight, 0u) << "wraps";
  main::update(app, named(NamedKey::Tab, shift));
  EXPECT_EQ(app.context_menu->highlight, 5u);
  // Index 3 is the suggestion, after Paste, Comment and Alternate.
  app.context_menu->highlight = 3;
  main::update(app, named(NamedKey::Enter));
  EXPECT_FALSE(app.context_menu);
  EXPECT_EQ(blocks[1].kind, BlockKind::Character);
  // A highlight past the items: Enter only closes.
  app.context_menu = ContextMenu{0, 10, 10, 40};
  const Script before = app.editor.script;
  main::update(app, named(NamedKey::Enter));
  EXPECT_FALSE(app.context_menu);
  EXPECT_EQ(app.editor.script, before);
}

TEST_F(ContextMenuTest, PanelIsAsTallAsTheRuleAndItsBoldToggleSends) {
  editor::move_caret_to(app.editor, 1, 0, false);
  editor::move_caret_to(app.editor, 1, 5, true);
  app.context_menu = ContextMenu{0, 10, 10, std::nullopt};
  // The view is larger than the panel, so its bounds show the panel's own size and not a cut one.
  ViewHarness view([&] { return context::menu_view(app); }, {600, 900});
  // Placement works from menu_height without drawing anything, so a panel of another height would
  // be put in the wrong place.
  EXPECT_FLOAT_EQ(view.layout().bounds().height, context::menu_height(context::menu_items(app)));
  EXPECT_FLOAT_EQ(view.layout().bounds().width, context::menu_width);
  // The styles row is the fourth row: 6 padding + 3 × 30, the B button at its start.
  view.click({6 + 6 + 10, 6 + 90 + 2 + 14});
  ASSERT_EQ(view.messages.size(), 1u);
  // The button wraps its message in RunMenuItem, and handling that wrapper both runs the inner
  // message and closes the menu, as the checks below show.
  EXPECT_EQ(view.messages[0], Message(msg::RunMenuItem{msg::ToggleEmphasis{1, 0, 0}}));
  main::update(app, view.messages[0]);
  EXPECT_FALSE(app.context_menu);
  EXPECT_TRUE(editor::selection_emphasis(app.editor).bold);
}

}  // namespace
}  // namespace qirt

namespace qirt {
namespace {

// With QIRT_VIEW_PNG set to a folder: the menu over a selection, in both languages.
TEST(ContextMenuPictures, BothLanguages) {
  const char* dir = std::getenv("QIRT_VIEW_PNG");
  // The pictures are for looking at, with no comparison, so an ordinary run skips them.
  if (!dir) GTEST_SKIP() << "QIRT_VIEW_PNG not set";
  for (bool urdu : {false, true}) {
    testing::ManualClock clock;
    App app = testing::app_with_script(clock, menu_script);
    app.ui_urdu = urdu;
    editor::move_caret_to(app.editor, 5, 0, false);
    // The first three letters of the heading, "EXT", are selected, which brings in the styles and
    // find items.
    editor::move_caret_to(app.editor, 5, 3, true);
    app.context_menu = ContextMenu{0, 10, 10, 2};
    // A named object lasts to the end of the loop body, so it is still there while the menu is
    // rendered.
    testing::InterfaceLanguage language(urdu);
    testing::render([&] { return context::menu_view(app); }, {300, 700},
                    std::filesystem::path(dir) / (urdu ? "context_menu_ur.png" : "context_menu_en.png"));
  }
}

}  // namespace
}  // namespace qirt
