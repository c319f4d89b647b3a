// Keys and the pointer act on what the writer is looking at: the screen that
// covers the pages, the title field being edited, the open colour picker, the
// panel that comes up, the board; through the update entry and, where the
// window's own widgets take part, through the real window in the headless host.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "app/editing/caret_scroll.hpp"
#include "app/editing/title_page.hpp"
#include "app/reports/comparison.hpp"
#include "app/state/messages/ai.hpp"
#include "app/state/messages/comments.hpp"
#include "app/state/messages/editing.hpp"
#include "app/state/messages/find.hpp"
#include "app/state/messages/screens.hpp"
#include "app/state/messages/structure.hpp"
#include "app/state/messages/typing.hpp"
#include "app/panels/overlays.hpp"
#include "app/state/raster_cache.hpp"
#include "editing_fixture.hpp"
#include "qirt/editor/caret.hpp"
#include "support/program_window.hpp"

namespace qirt {
namespace {

using namespace testing;
using namespace testing::editing_fixture;
using Window = ProgramWindow;
using gui::NamedKey;
using namespace std::chrono_literals;

// A comparison with a version whose every action line read otherwise: a
// long list of changes, open over a long script.
void open_long_comparison(App& app) {
  main::install_opened_document(app, fountain::parse(long_script(120)), std::nullopt, std::nullopt);
  Script old = app.editor.script;
  for (Block& b : old.blocks)
    if (b.kind == BlockKind::Action) b.text += " Once.";
  compare::open_comparison(app, "First draft", 1, 0, std::move(old));
}

bool comparison_shown(const App& app) { return app.comparison || app.comparison_open; }

// Where the comparison's list stands: the top of the first thing inside its scrollable.
float compare_content_top(Window& w) {
  const auto all = w.inspect();
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i].id == "compare" && i + 1 < all.size()) return all[i + 1].bounds.y;
  ADD_FAILURE() << "no comparison list";
  return 0;
}

TEST(ComparisonScreen, ArrowsAndPageKeysScrollItAndNoKeyReachesTheScript) {
  Window w(open_long_comparison);
  const Script script = w.app().editor.script;
  const Selection selection = w.app().editor.selection();
  const float top = compare_content_top(w);
  w.named(NamedKey::PageDown);
  const float paged = compare_content_top(w);
  EXPECT_LT(paged, top - 200) << "Page Down scrolls the comparison a view on";
  w.named(NamedKey::ArrowDown);
  EXPECT_FLOAT_EQ(compare_content_top(w), paged - 60);
  w.named(NamedKey::ArrowUp);
  w.named(NamedKey::PageUp);
  EXPECT_FLOAT_EQ(compare_content_top(w), top);
  w.type("xyz");
  for (NamedKey k : {NamedKey::Enter, NamedKey::Backspace, NamedKey::Delete, NamedKey::Tab, NamedKey::ArrowLeft,
                     NamedKey::Home, NamedKey::End})
    w.named(k);
  for (char c : {'b', 'd', 'a', 'x', 'v', 'z', '2'}) w.ctrl(c);
  w.ctrl('m', ctrl_alt);
  w.deliver(msg::TypedText{"committed"});  // as the input method commits on the pages
  EXPECT_EQ(w.app().editor.script, script) << "nothing typed or pressed changed the script under the screen";
  EXPECT_EQ(w.app().editor.selection(), selection);
  EXPECT_TRUE(comparison_shown(w.app()));
  w.named(NamedKey::Escape);
  EXPECT_FALSE(comparison_shown(w.app())) << "Escape leaves it, as its button says";
}

TEST(ComparisonScreen, TheTopBarOffersThePagesAgain) {
  // The segments of the top bar: the one shown is a label, the other a button.
  const auto enabled_segments = [](Window& w) {
    std::size_t n = 0;
    for (const gui::InspectedWidget& widget : w.inspect())
      if (widget.kind == "Button" && widget.control && widget.control->enabled && widget.bounds.y < 44 &&
          widget.bounds.width < 40 && widget.bounds.height < 32)
        ++n;
    return n;
  };
  Window pages(nullptr);
  Window comparing(open_long_comparison);
  EXPECT_EQ(enabled_segments(comparing), enabled_segments(pages) + 1) << "Pages is no longer shown as the screen";
}

TEST(ComparisonScreen, GoingToABlockOrOpeningTheBoardLeavesIt) {
  const std::pair<const char*, Message> moves[] = {
      {"a finding", msg::GoToFinding{3}},
      {"a character's line", msg::GoToCharacterLine{3}},
      {"a comment", msg::GoToComment{3}},
      {"the board", Message(MessageTag::OpenBoard)},
  };
  for (const auto& [what, message] : moves) {
    ManualClock clock;
    App app = plain_app(clock);
    open_long_comparison(app);
    (void)main::update(app, message);
    EXPECT_FALSE(comparison_shown(app)) << what;
  }
  ManualClock clock;
  App app = plain_app(clock);
  open_long_comparison(app);
  (void)main::update(app, msg::GoToFinding{3});
  EXPECT_EQ(app.editor.caret, (TextPos{3, 0})) << "the caret went to the block shown";
}

TEST(TitleField, TheFormatBarHoldsOnlyTheKeyboardButton) {
  const auto has = [](Window& w, const char* id) {
    for (const gui::InspectedWidget& widget : w.inspect())
      if (widget.id == id) return true;
    return false;
  };
  Window writing(nullptr);
  EXPECT_TRUE(has(writing, "format-bold"));
  Window titling([](App& app) { (void)title_page::start_editing(app); });
  ASSERT_TRUE(titling.app().title_editing);
  for (const char* id : {"format-bold", "format-italic", "format-underline"}) EXPECT_FALSE(has(titling, id)) << id;
}

TEST(TitleField, KindsAndEmphasisNeverActOnTheHiddenScriptSelection) {
  ManualClock clock;
  App app = app_with_script(clock, bilingual_script);
  editor::move_caret_to(app.editor, 1, 0, false);
  editor::move_caret_to(app.editor, 1, 5, true);  // "Ahmed" selected
  (void)title_page::start_editing(app);
  ASSERT_TRUE(title_page::edited_field(app));
  const Script script = app.editor.script;
  (void)main::update(app, msg::ToggleEmphasis{1, 0, 0});
  (void)main::update(app, msg::ToggleEmphasis{0, 1, 0});
  (void)main::update(app, msg::SetBlockKind{4});
  (void)main::update(app, MessageTag::ToggleElementMenu);
  EXPECT_FALSE(app.element_menu_open) << "no kind menu opens over a title field";
  EXPECT_EQ(app.editor.script.blocks, script.blocks);
  EXPECT_FALSE(app.editor.pending_style);
}

TEST(ColourPicker, EscapeClosesItBeforeAnythingElse) {
  ManualClock clock;
  App app = app_with_script(clock, bilingual_script);
  editor::move_caret_to(app.editor, 1, 0, false);
  editor::move_caret_to(app.editor, 1, 5, true);
  app.find_mode = 0;
  (void)main::update(app, msg::ToggleSceneMenu{0});
  (void)main::update(app, msg::HoverSceneColour{2});
  ASSERT_EQ(app.scene_menu, 0u);
  (void)main::update(app, named(NamedKey::Escape));
  EXPECT_FALSE(app.scene_menu);
  EXPECT_EQ(app.hovered_colour, 6) << "its preview went with it";
  EXPECT_NE(app.editor.anchor, app.editor.caret) << "the selection stays";
  EXPECT_EQ(app.find_mode, 0u) << "the find bar stays";
}

TEST(ColourPicker, ClosesAfterAnEditOnceItsBlockIsNoHeading) {
  ManualClock clock;
  App app = app_with_script(clock, bilingual_script);
  (void)main::update(app, msg::ToggleSceneMenu{0});
  editor::move_caret_to(app.editor, 0, 3, false);
  (void)main::update(app, letter("x"));
  EXPECT_EQ(app.scene_menu, 0u) << "typing into the heading keeps it a heading";
  (void)main::update(app, msg::SetBlockKind{1});  // Action
  ASSERT_NE(app.editor.script.blocks[0].kind, BlockKind::SceneHeading);
  EXPECT_FALSE(app.scene_menu);
}

// Resting on a swatch names its colour beside the row; the name's width must
// not move the swatches, or the click lands on another one (in Urdu the name
// stands before them).
TEST(ColourPicker, EachSwatchClickedSetsItsOwnColourInBothLanguages) {
  for (const bool urdu : {false, true}) {
    Window w([urdu](App& app) { app.ui_urdu = urdu; });
    w.deliver(msg::ToggleSceneMenu{0});
    ASSERT_EQ(w.app().scene_menu, 0u);
    std::vector<gui::Point> swatches;
    for (const gui::InspectedWidget& widget : w.inspect())
      if (widget.kind == "Button" && std::abs(widget.bounds.width - 24) < 0.5f && std::abs(widget.bounds.height - 24) < 0.5f)
        swatches.push_back(widget.bounds.center());
    ASSERT_EQ(swatches.size(), 6u) << "five colours and none";
    std::set<int> set;
    for (const gui::Point at : swatches) {
      w.move(at);
      w.click(at);
      const auto& tag = w.app().editor.script.blocks[0].tag;
      set.insert(tag ? static_cast<int>(*tag) : -1);
      if (!w.app().scene_menu) w.deliver(msg::ToggleSceneMenu{0});
    }
    EXPECT_EQ(set.size(), 6u) << (urdu ? "Urdu" : "English") << ": every swatch gave its own colour";
  }
}

TEST(AiActionWithoutAKey, OpensTheAiSettingsOverNothingElse) {
  ::setenv("QIRT_QA", "", 1);  // the keyring is never read
  ManualClock clock;
  App app = app_with_script(clock, bilingual_script);
  app.ai.key = KeyAbsent{};
  const std::pair<const char*, void (*)(App&)> opened[] = {
      {"export panel", [](App& a) { a.export_open = true; }},
      {"checks panel", [](App& a) { a.checks_open = true; }},
      {"command bar", [](App& a) { a.command_query = ""; }},
      {"context menu", [](App& a) { a.context_menu = ContextMenu{}; }},
  };
  for (const auto& [what, open] : opened) {
    main::close_overlays(app);
    open(app);
    (void)main::update(app, msg::RunAiAction{0});
    EXPECT_TRUE(app.ai_settings_open) << what;
    EXPECT_FALSE(app.export_open || app.checks_open || app.command_query || app.context_menu) << what;
  }
  ::unsetenv("QIRT_QA");
}

TEST(Board, TheWindowsShortcutsWorkOverTheCards) {
  struct Case {
    const char* what;
    char key;
    gui::Modifiers modifiers;
    bool (*done)(const App&);
  };
  const Case cases[] = {
      {"Ctrl+, preferences", ',', ctrl, [](const App& a) { return a.settings_open && a.settings_tab == 1; }},
      {"Ctrl+Shift+R report", 'r', ctrl_shift, [](const App& a) { return a.report_open; }},
      {"Ctrl+Shift+U phonetic keyboard", 'u', ctrl_shift, [](const App& a) { return a.urdu_keys; }},
      {"Ctrl+= zoom", '=', ctrl, [](const App& a) { return a.zoom > 1.0f; }},
      {"Ctrl+/ shortcuts", '/', ctrl, [](const App& a) { return a.shortcuts_open; }},
      {"Ctrl+K command bar", 'k', ctrl, [](const App& a) { return a.command_query.has_value(); }},
      {"Ctrl+E export", 'e', ctrl, [](const App& a) { return a.export_open; }},
  };
  for (const Case& c : cases) {
    ManualClock clock;
    App app = app_with_script(clock, bilingual_script);
    (void)main::update(app, Message(MessageTag::OpenBoard));
    ASSERT_NE(app.board_scope, 2);
    (void)main::update(app, letter(std::string(1, c.key), c.modifiers));
    EXPECT_TRUE(c.done(app)) << c.what;
  }
  ManualClock clock;
  App app = app_with_script(clock, bilingual_script);
  (void)main::update(app, Message(MessageTag::OpenBoard));
  const Script script = app.editor.script;
  for (char c : {'b', 'i', 'u', 'd', 'x', 'v'}) (void)main::update(app, letter(std::string(1, c), ctrl));
  EXPECT_EQ(app.editor.script, script) << "the line's own shortcuts have nothing to act on over the cards";
}

TEST(ReplaceShortcut, WithNothingToFindTheCaretGoesToFind) {
  Window w(nullptr);
  w.ctrl('h');
  ASSERT_EQ(w.app().find_mode, 1u);
  EXPECT_EQ(w.focused(), "find-input");
  w.type("tea");
  EXPECT_EQ(w.app().find_query, "tea") << "the word to look for went into Find";
  EXPECT_EQ(w.app().find_replacement, "");
  w.named(NamedKey::Escape);
  // With a word already in Find, Replace takes the caret, as the shortcut promises.
  w.ctrl('f');
  w.type("tea");
  w.ctrl('h');
  EXPECT_EQ(w.focused(), "replace-input");
}

// Whether two frames differ, and only inside `box` (device pixels).
bool differ_only_inside(const gui::Screenshot& a, const gui::Screenshot& b, const gui::DeviceBox& box) {
  bool differ = false;
  for (uint32_t y = 0; y < a.height; ++y)
    for (uint32_t x = 0; x < a.width; ++x) {
      const std::size_t at = (std::size_t{y} * a.width + x) * 4;
      if (std::equal(&a.rgba[at], &a.rgba[at] + 4, &b.rgba[at])) continue;
      const bool inside = int(x) >= box.x0 && int(x) < box.x1 && int(y) >= box.y0 && int(y) < box.y1;
      if (!inside) return false;
      differ = true;
    }
  return differ;
}

// A focused window whose clock the test moves, the writer's last input now.
struct BlinkWindow {
  ManualClock clock;
  Window w{[this](App& app) {
    app.clock = clock.function();
    app.last_input = app.clock();
    app.window_focused = true;
  }};
  void wait(gui::Duration d) {
    clock.advance(d);
    w.host().advance(d);
  }
};

TEST(CaretBlink, ABlinkDrawsTheCaretAloneAndAKeyShowsItAtOnce) {
  BlinkWindow b;
  Window& w = b.w;
  gui::Headless& h = w.host();
  auto wait = [&](gui::Duration d) { b.wait(d); };
  // The sample opens on its title page, the caret at the top of the page
  // below, out of the window: the writer's first key brings it on screen.
  ASSERT_NE(main::caret_offscreen_side(w.app()), 2);
  w.named(NamedKey::End);
  ASSERT_EQ(main::caret_offscreen_side(w.app()), 2);
  // The window drawn whole from the state as it is now, for comparison.
  auto drawn_whole = [&] {
    h.retained_frame().set_partial(false);
    gui::Screenshot whole = h.frame();
    h.retained_frame().set_partial(true);
    return whole;
  };
  const gui::Screenshot shown = h.frame();
  wait(530ms);
  ASSERT_FALSE(w.app().caret_shown);
  const gui::Screenshot hidden = h.frame();
  ASSERT_EQ(h.retained_frame().last_damage().size(), 1u);
  const gui::DeviceBox caret = h.retained_frame().last_damage()[0];
  EXPECT_LE(caret.area(), 600) << "a blink draws the caret's rectangle alone";
  EXPECT_TRUE(differ_only_inside(shown, hidden, caret)) << "and the caret went";
  EXPECT_EQ(drawn_whole().rgba, hidden.rgba) << "as the window drawn whole shows it";
  wait(530ms);
  EXPECT_EQ(h.frame().rgba, shown.rgba) << "it comes back";
  wait(530ms);
  EXPECT_EQ(h.frame().rgba, hidden.rgba);

  w.type("x");
  EXPECT_TRUE(w.app().caret_shown) << "a key shows the caret at once";
  const gui::Screenshot typed = h.frame();
  wait(530ms);  // the next tick, 530 ms after the key: the blink goes on from there
  ASSERT_FALSE(w.app().caret_shown);
  const gui::Screenshot after = h.frame();
  ASSERT_EQ(h.retained_frame().last_damage().size(), 1u);
  const gui::DeviceBox moved = h.retained_frame().last_damage()[0];
  EXPECT_GT(moved.x0, caret.x0) << "the caret stands after the typed letter";
  EXPECT_TRUE(differ_only_inside(typed, after, moved)) << "the frame after the key showed it";
  EXPECT_EQ(drawn_whole().rgba, after.rgba) << "no caret left where it stood before the key";
}

// Through the window, keys before a pause and after it write the page shown
// where it lies, and each frame after a key is what the window drawn whole
// shows: the rows the page lists as changed are all the window takes.
TEST(CaretBlink, KeysBeforeAndAfterAPauseShowWhatTheWindowDrawnWholeShows) {
  BlinkWindow b;
  Window& w = b.w;
  gui::Headless& h = w.host();
  auto drawn_whole = [&] {
    h.retained_frame().set_partial(false);
    gui::Screenshot whole = h.frame();
    h.retained_frame().set_partial(true);
    return whole;
  };
  w.named(NamedKey::End);
  (void)h.frame();
  std::vector<const gui::PageRaster*> images;
  for (const PageEntry& entry : w.app().pages) images.push_back(entry.raster.get());
  auto type = [&](const char* letters, const char* step) {
    w.type(letters);
    const gui::Screenshot typed = h.frame();
    EXPECT_EQ(drawn_whole().rgba, typed.rgba) << step;
    for (std::size_t i = 0; i < images.size() && i < w.app().pages.size(); ++i)
      if (images[i]) {
        EXPECT_EQ(w.app().pages[i].raster.get(), images[i]) << step << ": page " << i << " copied";
      }
  };
  type("x", "a key");
  type("yz", "two keys to a frame");
  b.wait(1060ms);
  (void)h.frame();
  type("w", "a key after a pause");
}

// Each kind of input reaches only the widgets that read it; through the real
// window the writer's keys, wheel, presses and hover still do what they did.
TEST(WindowInput, KeysWheelPressesAndHoverReachWhatReadsThem) {
  Window w([](App& app) { app.window_focused = true; });
  w.named(NamedKey::End);  // the caret on the page below the title page, in view
  const std::size_t block = w.app().editor.caret.block;
  const std::string line = w.app().editor.script.blocks.at(block).text;
  w.type("xy");
  EXPECT_EQ(w.app().editor.script.blocks.at(block).text, line + "xy") << "keys reach the script";
  w.ctrl('z');
  EXPECT_EQ(w.app().editor.script.blocks.at(block).text, line) << "and the window's shortcuts";

  std::optional<gui::InspectedWidget> pages = w.find("pages");
  ASSERT_TRUE(pages);
  w.move(pages->visible.center());
  const float top = w.app().scroll_y;
  w.host().send(gui::WheelScrolled{gui::WheelScrolled::Unit::Lines, 0, -3, {}});
  EXPECT_GT(w.app().scroll_y, top) << "the wheel scrolls the pages";

  // A press on a page's text moves the caret there.
  const TextPos caret = w.app().editor.caret;
  w.forget();
  std::optional<gui::Point> on_text;
  for (const gui::InspectedWidget& c : w.inspect())
    if (c.kind == "Canvas" && c.visible.height > 200) on_text = gui::Point{c.visible.center().x, c.visible.y + 150};
  ASSERT_TRUE(on_text);
  w.click(*on_text);
  EXPECT_NE(w.app().editor.caret, caret) << "a press on the page places the caret";

  // Hover over something with a tooltip shows its bubble; leaving it hides it.
  std::optional<gui::Point> tipped;
  for (const gui::InspectedWidget& c : w.inspect())
    if (!tipped && c.kind == "Tooltip" && c.visible.width > 4 && c.visible.height > 4) tipped = c.visible.center();
  ASSERT_TRUE(tipped);
  gui::UserInterface& ui = w.host().runtime().ui();
  w.move(*tipped);
  EXPECT_TRUE(ui.has_overlay()) << "the tooltip shows on hover";
  w.move(pages->visible.center());
  EXPECT_FALSE(ui.has_overlay()) << "and goes when the pointer leaves";
}

}  // namespace
}  // namespace qirt
