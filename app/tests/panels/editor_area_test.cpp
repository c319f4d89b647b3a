// The editor area: which layers stand over the pages and when, the caret and
// selection it hands to the pages, the input-method box at the caret, and the
// pill that leads back to where the writer was typing.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/editing/caret_scroll.hpp"
#include "app/files/install_document.hpp"
#include "app/panels/editor_area.hpp"
#include "app/panels/editor_layers.hpp"
#include "app/state/messages/structure.hpp"
#include "app/ui/page_overlay.hpp"
#include "qirt/core/text.hpp"
#include "qirt/editor/caret.hpp"
#include "qirt/gui/user_interface.hpp"
#include "qirt/layout/page_labels.hpp"
#include "../editing_fixture.hpp"
#include "../support/fixture.hpp"
#include "../view/view_harness.hpp"

namespace qirt::view {
namespace {

using namespace std::chrono_literals;

// Checks what the editor area draws over the script's pages, from the computed input down to the
// pixels. Most tests change the app, call pages_geometry for the scale and the window of pages,
// pass that to editor_area_input, and compare the result with rectangles taken straight from the
// layout. Others read back the input-method request or render the area and look for the caret's
// colour. The geometry depends on the scroll position, so it has to be computed again after
// scrolling. The last two tests send keys through the update function to see that carets and
// margin markers keep up with edits.
const char* const bilingual_script =
    "INT. TEA STALL - NIGHT\n\nAhmed pours tea.\n\nAHMED\nOne more cup.\n\n"
    "EXT. سڑک - DAWN\n\nسڑک خالی ہے۔\n\nZARA\nچلو۔\n";

// The window size and caret place set here are relied on by the tests below: the position checks
// use the width of 1000 to find the left edge of a centred page. The clock is declared before the
// app because the app is built with it.
struct EditorAreaTest : ::testing::Test {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock, bilingual_script);
  void SetUp() override {
    app.window_width = 1000;
    app.viewport_height = 800;
    put_caret({2, 3});
  }
  // Moving the anchor along with the caret leaves no range selected, and a caret is placed just
  // when there is none.
  void put_caret(TextPos at) { app.editor.anchor = app.editor.caret = at; }
};

TEST_F(EditorAreaTest, CaretFollowsTheCaretRule) {
  // The name is more than a label: the loop looks for names starting with "blink off" to tell
  // which hidden carets must still be placed, so renaming a case can change what is checked.
  struct Case {
    const char* what;
    std::function<void(App&, testing::ManualClock&)> change;
    bool caret;
  };
  const Case cases[] = {
      {"blink on", [](App&, testing::ManualClock&) {}, true},
      {"blink off", [](App& a, testing::ManualClock&) { a.caret_shown = false; }, false},
      {"blink off, idle 61 s",
       [](App& a, testing::ManualClock& c) {
         // The blink is in its off phase, yet after more than a minute without input the caret is
         // drawn steadily, so the elapsed time has to outweigh this flag.
         a.caret_shown = false;
         c.advance(61s);
       },
       true},
      {"find field focused",
       [](App& a, testing::ManualClock&) {
         // Opening the find bar and focusing its field are separate. Focus is what takes the caret
         // away from the page, as the next case shows with the bar open alone.
         a.find_mode = 0;
         a.find_focused = true;
       },
       false},
      {"find open, field not focused", [](App& a, testing::ManualClock&) { a.find_mode = 0; }, true},
      {"command bar open", [](App& a, testing::ManualClock&) { a.command_query = ""; }, false},
      {"the guide open", [](App& a, testing::ManualClock&) { a.guide_open = true; }, false},
      {"home screen", [](App& a, testing::ManualClock&) { a.home = home::HomeState{}; }, false},
      {"board shown", [](App& a, testing::ManualClock&) { a.board_scope = 0; }, false},
  };
  for (const Case& c : cases) {
    testing::ManualClock own_clock;
    // Each case gets its own app and clock, so one case's open panel or advanced time cannot leak
    // into the next.
    App a = testing::app_with_script(own_clock, bilingual_script);
    a.editor.anchor = a.editor.caret = {2, 3};
    c.change(a, own_clock);
    const PagesViewInput in = editor_area_input(a, pages_geometry(a));
    // Two answers are compared: whether the caret is visible at this moment, and below, whether it
    // has a place on the page. With the blink off the first is no while the second is yes.
    EXPECT_EQ(caret_drawn(a), c.caret) << c.what;
    // The blink is the frame's to show: a caret hidden only by it stays placed.
    const bool placed = c.caret || std::string_view(c.what).starts_with("blink off");
    EXPECT_EQ(in.caret.has_value(), placed) << c.what;
    if (placed) {
      EXPECT_EQ(*in.caret, *locate::caret_rect(a.layout, 2, 3)) << c.what;
    }
    EXPECT_TRUE(in.selection.empty()) << c.what;
  }
}

TEST_F(EditorAreaTest, ARangeShowsTheSelectionAndNoCaretUntilItCollapses) {
  app.editor.anchor = {2, 0};
  app.editor.caret = {4, 3};
  PagesViewInput in = editor_area_input(app, pages_geometry(app));
  EXPECT_FALSE(in.caret);
  // The expected rectangles run from block 2, offset 0 to block 4, offset 3, the same ends the
  // anchor and caret hold.
  EXPECT_EQ(in.selection, locate::selection_rects(app.layout, 2, 0, 4, 3));
  std::swap(app.editor.anchor, app.editor.caret);  // selected backwards: the same rectangles
  EXPECT_EQ(editor_area_input(app, pages_geometry(app)).selection, in.selection);
  // Collapsing the range onto the caret must bring the caret back and clear the rectangles in the
  // same input.
  app.editor.anchor = app.editor.caret;
  in = editor_area_input(app, pages_geometry(app));
  EXPECT_TRUE(in.caret);
  EXPECT_TRUE(in.selection.empty());
}

TEST_F(EditorAreaTest, ReadingHighlightOnlyForALineOfTheScript) {
  ReadingSession session;
  // The highlight goes by the block index, here 4, and covers that block from offset 0 to its end.
  // The second line points to block 99, which this script does not have.
  session.lines.push_back(ReadingLine{"One more cup.", "AHMED", 4, false});
  session.lines.push_back(ReadingLine{"Gone", std::nullopt, 99, false});
  session.status = ReadingStatus::playing(0);
  app.readthrough.session = session;
  EXPECT_EQ(editor_area_input(app, pages_geometry(app)).reading_block,
            locate::selection_rects(app.layout, 4, 0, 4, app.editor.script.blocks[4].text.size()));
  app.readthrough.session->status = ReadingStatus::playing(1);
  EXPECT_TRUE(editor_area_input(app, pages_geometry(app)).reading_block.empty()) << "a block past the end";
  // The session has two lines, so index 7 is outside the list. It must give an empty highlight,
  // just as a missing block does, and not a read past the end.
  app.readthrough.session->status = ReadingStatus::playing(7);
  EXPECT_TRUE(editor_area_input(app, pages_geometry(app)).reading_block.empty()) << "a line past the list";
}

TEST_F(EditorAreaTest, AScriptWithoutPagesHasAnEmptyWindowAndNoCaret) {
  // The pages and the block-to-page table are emptied together so that they agree. The editor
  // still holds its caret at block 2, so the missing caret below comes from the layout.
  app.layout.pages.clear();
  app.layout.block_pages.clear();
  const PagesGeometry g = pages_geometry(app);
  EXPECT_EQ(g.window.start, g.window.end);
  EXPECT_FALSE(editor_area_input(app, g).caret);
}

TEST_F(EditorAreaTest, SceneNoteMarkersStandOnTheReadingSideOfTheHeading) {
  app.editor.script.blocks[0].note = "Rain later.";
  app.editor.script.blocks[6].note = "  ";  // blank: no marker
  PagesViewInput in = editor_area_input(app, pages_geometry(app));
  ASSERT_EQ(in.scene_note_markers.size(), 1u);
  // The heading's first caret position is the reference for the marker's distance.
  const auto start = *locate::caret_rect(app.layout, 0, 0);
  EXPECT_NEAR(in.scene_note_markers[0].x, start.x - 20, 0.5f);
  app.editor.script.settings.scene_numbers = true;
  in = editor_area_input(app, pages_geometry(app));
  // With scene numbers on, the marker stands 34 units further left, 54 instead of 20. The start
  // measured earlier still serves, because nothing here lays the script out again.
  EXPECT_NEAR(in.scene_note_markers[0].x, start.x - 54, 0.5f);
}

// The input method asks for its box on each redraw: read it back.
std::optional<gui::InputMethodRequest> input_method_request(gui::Element built, gui::Size window) {
  // The fonts are declared before the interface that uses them, so they are also destroyed after
  // it.
  testing::ShippedFonts fonts;
  gui::UserInterface ui(fonts.system());
  ui.rebuild(std::move(built));
  ui.relayout(window);
  gui::Shell shell;
  gui::MemoryClipboard clipboard;
  // The tree must be built and laid out before this event, since the box comes from laid-out
  // positions. No pointer is needed for a redraw. The result is empty if no widget asked for an
  // input method.
  ui.update(gui::RedrawRequested{}, gui::Cursor::unavailable(), clipboard, shell);
  return shell.input_method();
}

TEST_F(EditorAreaTest, InputMethodBoxIsTheCaretBox) {
  const PagesGeometry g = pages_geometry(app);
  const CaretRect caret = *locate::caret_rect(app.layout, 2, 3);
  const auto request = input_method_request(input_method_layer(app, g), {1000, 800});
  ASSERT_TRUE(request && request->enabled);
  // The page is centred in the window, so half the spare width lies to its left. Caret positions
  // are in layout units and need the scale before this margin is added.
  const float left = (1000 - g.page_width) / 2;
  EXPECT_NEAR(request->caret.x, left + caret.x * g.scale, 0.01);
  // The first page begins 32 px below the top of the area when nothing is scrolled.
  EXPECT_NEAR(request->caret.y, 32 + caret.top * g.scale, 0.01);
  EXPECT_NEAR(request->caret.height, (caret.bottom - caret.top) * g.scale, 0.01);
  app.caret_shown = false;  // the blink does not move the input method
  EXPECT_EQ(input_method_request(input_method_layer(app, g), {1000, 800}), request);
  app.find_mode = 0;
  app.find_focused = true;
  const auto hidden = input_method_request(input_method_layer(app, g), {1000, 800});
  // Either no request or a disabled one will do, as both keep the input method off the page.
  EXPECT_FALSE(hidden && hidden->enabled) << "the find field takes the text";
}

TEST_F(EditorAreaTest, PillOnlyAfterScrollingAwayFromTheWritingSpot) {
  EXPECT_FALSE(back_to_writing_shown(app)) << "caret in view";
  // Records the place the writer was at when the view moved away. The pill depends on the caret
  // still being there, which is why moving the caret at the end hides it.
  app.caret_left_view = app.editor.caret;
  app.scroll_y = 5000;
  app.viewport_height = 300;
  app.layout.pages.resize(std::max<std::size_t>(app.layout.pages.size(), 1));
  // A result of 2 means the caret is on neither side of the view. The rest of the test needs it
  // out of sight, so it is skipped in that case.
  if (main::caret_offscreen_side(app) == 2) GTEST_SKIP() << "the script is too short to scroll the caret away";
  EXPECT_TRUE(back_to_writing_shown(app));
  app.list_drag = 0;
  EXPECT_FALSE(back_to_writing_shown(app)) << "a scene drag";
  // The value 2 stands for no drag here. It is put back before the page drag is tried, so that
  // each condition is tested alone.
  app.list_drag = 2;
  app.page_drag = 0;
  EXPECT_FALSE(back_to_writing_shown(app)) << "a press on the pages";
  app.page_drag = 2;
  put_caret({0, 0});
  EXPECT_FALSE(back_to_writing_shown(app)) << "clicked elsewhere";
}

// Reads one pixel at four bytes each, cutting fractions off the coordinates. The alpha is given as
// 1 whatever the picture holds, and the point must lie inside it.
gui::Color pixel(const gui::Screenshot& shot, float x, float y) {
  const std::size_t at = (static_cast<std::size_t>(y) * shot.width + static_cast<std::size_t>(x)) * 4;
  return {shot.rgba[at] / 255.0f, shot.rgba[at + 1] / 255.0f, shot.rgba[at + 2] / 255.0f, 1};
}

// Sums the three colour differences, so the limit of 0.02 allows about five steps of 255 in total,
// not per channel.
bool near(gui::Color a, gui::Color b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 0.02f;
}

// Whether the caret's ink shows within two pixels of x (the bar snaps to whole pixels).
bool caret_pixels(const gui::Screenshot& shot, float x, float y) {
  // Tries five columns, from two pixels left of the rounded position to two right of it, on a
  // single row.
  for (float dx = -2; dx <= 2; ++dx)
    if (near(pixel(shot, std::round(x) + dx, y), overlay::kCaret)) return true;
  return false;
}

TEST_F(EditorAreaTest, CaretPixelsStandAtTheCaretRect) {
  for (auto& page : app.pages) page.raster.reset();  // blank pages: only the overlay draws
  const PagesGeometry g = pages_geometry(app);
  const CaretRect caret = *locate::caret_rect(app.layout, 2, 3);
  const float x = (1000 - g.page_width) / 2 + caret.x * g.scale;
  // Aims at the middle of the caret's height, where a small error in its top or bottom does not
  // matter.
  const float y = 32 + (caret.top + caret.bottom) / 2 * g.scale;
  // Each call builds the area again from the app as it is then, so the changes between the checks
  // below show up. The last argument supplies the blink state for the picture.
  auto frame = [&] {
    return testing::render([&] { return view_editor_area(app); }, {1000, 800}, {}, [&] { return caret_blink_shown(app); });
  };
  EXPECT_TRUE(caret_pixels(frame(), x, y));
  EXPECT_FALSE(caret_pixels(frame(), x + 40, y)) << "nothing beside it";
  EXPECT_FALSE(caret_pixels(frame(), x, y + 40)) << "nothing below it";
  app.find_mode = 0;
  app.find_focused = true;
  EXPECT_FALSE(caret_pixels(frame(), x, y)) << "hidden while the find field has focus";
  // The focus is given back before the blink is turned off, so the blink alone is what hides the
  // caret in the next check.
  app.find_focused = false;
  app.caret_shown = false;
  EXPECT_FALSE(caret_pixels(frame(), x, y)) << "the blink's off phase";
  clock.advance(61s);
  EXPECT_TRUE(caret_pixels(frame(), x, y)) << "drawn still after a minute idle";
}

// A new empty block in an Urdu script, made with Enter or Tab at the end of
// a block, shows its caret where the first letter typed into it stands: the
// caret drawn after typing one letter and stepping back before it. In both
// forms of an Urdu script, so the drama's brackets and labels cannot hide an
// offset of their own.
TEST(EditorAreaUrduTest, ANewEmptyBlocksCaretStandsWhereItsFirstLetterWill) {
  using testing::editing_fixture::letter;
  using testing::editing_fixture::named;
  // The expected kind is checked before any position is compared, so a wrong block type is
  // reported as such and not as a shifted caret.
  struct Case {
    const char* what;
    std::size_t after;  // the block the caret ends
    gui::NamedKey make;
    BlockKind made;
    gui::NamedKey back;  // steps back before the typed letter
  };
  // In right-to-left text the right arrow steps towards the start, so after one typed letter it
  // leads back before that letter, as Home does in the other cases. The numbers in the second
  // column index the blocks built below.
  const Case cases[] = {
      {"Enter after the heading", 0, gui::NamedKey::Enter, BlockKind::Action, gui::NamedKey::Home},
      {"Enter after the cue", 1, gui::NamedKey::Enter, BlockKind::Dialogue, gui::NamedKey::Home},
      {"Enter after the speech", 2, gui::NamedKey::Enter, BlockKind::Character, gui::NamedKey::Home},
      {"Tab after the speech", 2, gui::NamedKey::Tab, BlockKind::Parenthetical, gui::NamedKey::ArrowRight},
      {"Enter after the action", 4, gui::NamedKey::Enter, BlockKind::Action, gui::NamedKey::Home},
      {"Enter after the transition", 5, gui::NamedKey::Enter, BlockKind::SceneHeading, gui::NamedKey::Home},
  };
  for (Format format : {Format::Screenplay, Format::Drama}) {
    for (const Case& c : cases) {
      const std::string name = std::string(c.what) + " in " + std::string(variant_name(format));
      Script script;
      script.settings.language = Language::Urdu;
      script.settings.urdu_format = format;
      // The script is made afresh for each of the twelve combinations, because installing it moves
      // it into the app and the keys then change it.
      script.blocks = {Block::make(BlockKind::SceneHeading, "اندرونی۔ چائے خانہ - رات"),
                       Block::make(BlockKind::Character, "عالیہ"),
                       Block::make(BlockKind::Dialogue, "میں کل صبح جاؤں گی"),
                       Block::make(BlockKind::Character, "احمد"),
                       Block::make(BlockKind::Action, "کیتلی سے بھاپ اٹھ رہی ہے۔"),
                       Block::make(BlockKind::Transition, "کٹ"),
                       Block::make(BlockKind::SceneHeading, "بیرونی۔ گلی - دن")};
      testing::ManualClock clock;
      App app = testing::plain_app(clock);
      app.window_width = 1000;
      app.viewport_height = 800;
      main::install_opened_document(app, std::move(script), std::nullopt, std::nullopt);
      editor::move_caret_to(app.editor, c.after, app.editor.script.blocks[c.after].text.size(), false);
      main::update(app, named(c.make));
      const TextPos at = app.editor.caret;
      ASSERT_EQ(at.block, c.after + 1) << name;
      ASSERT_EQ(app.editor.script.blocks[at.block].kind, c.made) << name;
      // Taken while the block is still empty; once the letter is typed this position can no longer
      // be measured.
      const auto empty = caret_box(app);
      main::update(app, letter("گ"));
      main::update(app, named(c.back));
      // The caret must be at the very same block and offset as before typing. Otherwise the two
      // boxes would describe different places and their comparison would prove nothing.
      ASSERT_EQ(app.editor.caret, at) << name << ": back before the letter";
      const auto first = caret_box(app);
      ASSERT_TRUE(empty && first) << name;
      // Just the horizontal place and the page are compared, with a tolerance of 0.05 for
      // rounding.
      EXPECT_NEAR(empty->x, first->x, 0.05f) << name;
      EXPECT_EQ(empty->page, first->page) << name;
    }
  }
}

// The blocks whose markers a walk over the whole script finds for the window.
struct WalkedMarkers {
  std::vector<std::size_t> notes, comments, alternates;
  bool operator==(const WalkedMarkers&) const = default;
};
// The plain reference: it visits every block and asks the layout for its page. It costs a full
// walk each time, but it cannot miss a block that an edit moved to another page.
WalkedMarkers walked_markers(const App& app, PageWindow window) {
  WalkedMarkers out;
  const auto& blocks = app.editor.script.blocks;
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    // A block counts if its page falls within the window and its start has a caret position, since
    // a marker needs a place to stand.
    if (!window.holds_block_on(typeset::page_of_block(app.layout, b)) || !locate::caret_rect(app.layout, b, 0)) continue;
    const Block& block = blocks[b];
    if (block.kind == BlockKind::SceneHeading && !text::trim(block.note).empty()) out.notes.push_back(b);
    // One unresolved comment is enough for a marker; a block whose comments are all resolved gets
    // none.
    if (std::any_of(block.comments.begin(), block.comments.end(), [](const Comment& c) { return !c.resolved; }))
      out.comments.push_back(b);
    if (!block.alternates.empty()) out.alternates.push_back(b);
  }
  return out;
}
// Keeps the markers' order and any repeats, so comparing with the walk also catches a marker that
// is drawn twice or out of turn.
template <class Marker>
std::vector<std::size_t> blocks_of(const std::vector<Marker>& markers) {
  std::vector<std::size_t> out;
  for (const Marker& m : markers) out.push_back(m.block);
  return out;
}

// The margin markers walk only the blocks on the pages near the viewport: at
// every scroll position, after edits that move blocks across pages, they are
// those a walk over the whole script finds.
TEST(EditorAreaMarkers, AreThoseOfAWalkOverTheWholeScriptAtEveryPlace) {
  using namespace testing::editing_fixture;
  std::string text;
  // Each scene is a heading and nine actions, ten blocks, so the script has 140 blocks and its
  // headings fall on the multiples of ten.
  for (int s = 0; s < 14; ++s) {
    text += "INT. ROOM " + std::to_string(s) + " - DAY\n\n";
    for (int i = 0; i < 9; ++i)
      text += "Line " + std::to_string(i) + " of scene " + std::to_string(s) +
              " runs on long enough to wrap across the width of the page once or twice over.\n\n";
  }
  testing::ManualClock clock;
  App app = testing::app_with_script(clock, text);
  app.window_width = 1000;
  app.viewport_height = 800;
  auto& blocks = app.editor.script.blocks;
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    // The three rules use different steps so the markers fall on varied blocks. Notes go to
    // headings 0, 30, 60, 90 and 120, comments to 1, 6, 11 and so on, and alternates to 2, 9, 16
    // and so on. Block 16 has both a comment and an alternate.
    if (blocks[b].kind == BlockKind::SceneHeading && b % 3 == 0) blocks[b].note = "Later.";
    if (b % 5 == 1) blocks[b].comments.push_back(Comment{"", "Check", "", "2026-01-01", b % 10 == 6});
    if (b % 7 == 2) blocks[b].alternates.push_back(Alternate{"Other", {}});
  }
  // With fewer pages the window could hold the whole script at once, and the narrowed walk would
  // not be tested.
  ASSERT_GE(app.layout.pages.size(), 8u);
  const auto check_everywhere = [&](const std::string& what) {
    const PagesGeometry at = pages_geometry(app);
    for (std::size_t page = 0; page <= app.layout.pages.size(); ++page) {
      // Page 0 gives a scroll of -300, above the top, and the loop runs one step past the last
      // page, so both ends of the script are covered.
      app.scroll_y = at.stride * static_cast<float>(page) - 300;
      // The window of pages follows the scroll position, so the geometry from before the loop
      // serves for the stride alone.
      const PagesGeometry g = pages_geometry(app);
      const PagesViewInput in = editor_area_input(app, g);
      const WalkedMarkers want = walked_markers(app, g.window);
      EXPECT_EQ(blocks_of(in.scene_note_markers), want.notes) << what << ", page " << page;
      EXPECT_EQ(blocks_of(in.comment_markers), want.comments) << what << ", page " << page;
      EXPECT_EQ(blocks_of(in.alternates_markers), want.alternates) << what << ", page " << page;
    }
    // Returns to the top so the next edit starts from the same scroll position.
    app.scroll_y = 0;
  };
  check_everywhere("opened");
  // The edits build on one another in this order: the joins work on the blocks that Enter made,
  // and the undo works on what came before it.
  const std::pair<const char*, std::function<void()>> edits[] = {
      {"typing", [&] { for (const char* c : {"a", "b", "c"}) (void)main::update(app, letter(c)); }},
      {"Enter at a scene's start",
       [&] {
         // Block 20 is the heading of the third scene, as typing three letters added no blocks.
         // Pressing Enter there pushes the later scenes down and across page ends.
         editor::move_caret_to(app.editor, 20, 0, false);
         for (int i = 0; i < 6; ++i) (void)main::update(app, named(gui::NamedKey::Enter));
       }},
      {"blocks joined", [&] { for (int i = 0; i < 3; ++i) (void)main::update(app, named(gui::NamedKey::Backspace)); }},
      {"a scene deleted", [&] { (void)main::update(app, msg::DeleteScene{2}); }},
      {"undo", [&] { (void)main::update(app, letter("z", ctrl)); }},
  };
  // Checking after each edit, not just at the end, shows which one left the markers out of step.
  for (const auto& [what, edit] : edits) {
    edit();
    check_everywhere(what);
  }
}

}  // namespace
}  // namespace qirt::view
