// The board as the writer uses it: cards laid out for the width, the texts
// they fit, and a card dragged with real pointer events through the toolkit.

#include <gtest/gtest.h>

#include "app/panels/board.hpp"
#include "app/panels/board_view.hpp"
#include "app/state/messages/input.hpp"
#include "app/shell/update.hpp"
#include "app/view/icons.hpp"
#include "qirt/gui/user_interface.hpp"
#include "../support/fixture.hpp"
#include "../view/view_harness.hpp"

namespace qirt::board {
namespace {

// Checks the board at three levels: the helpers that shape a card's text and fit, the drawn board
// as recorded paragraphs and inspected widgets, and a live board driven by pointer events. The
// helper tests compare plain values. The drawn ones build board_area from an App through a view
// harness, with board_scope set to 0 so that the board shows. The drag tests go through LiveBoard,
// where an event passes to the widgets, their messages to the update function, and the changed app
// back into a new widget tree. A drag therefore has to be sent in order: move, press, move,
// release.
TEST(BoardCards, HeadingKeepsTheTimeOfDayWithItsDash) {
  EXPECT_EQ(card_heading("  EXT. ROOF - NIGHT "), "EXT. ROOF -\u00A0NIGHT");
  EXPECT_EQ(card_heading("INT. A \u2013 DAY - LATER"), "INT. A \u2013\u00A0DAY -\u00A0LATER");
  EXPECT_EQ(card_heading("INT. A-B - DAY"), "INT. A-B -\u00A0DAY");
  EXPECT_EQ(card_heading("   "), "");
  EXPECT_EQ(card_heading("ext. roof - night"), "EXT. ROOF -\u00A0NIGHT") << "in capitals, as on the page";
  EXPECT_EQ(card_heading("اندرونی۔ گھر - دن"), "اندرونی۔ گھر -\u00A0دن");
}

// A length of whole pages and eighths keeps its two parts an en space apart,
// so "1 3/8" never reads as thirteen eighths.
TEST(BoardCards, LengthsInEighths) {
  struct Case {
    float pages;
    bool urdu;
    const char* text;
  };
  // At 1.4 pages the remainder is 0.4 of a page, or 3.2 eighths, which comes out as 3. A whole
  // number drops the eighths part, and 0 and 0.01 both give 1/8, so a card does not show an empty
  // length. The expected texts begin with U+2066 and end with U+2069, the pair that keeps a
  // left-to-right run together inside Urdu text.
  const Case cases[] = {
      {0.01f, false, "\u20661/8\u2069"}, {1.0f, false, "\u20661\u2069"}, {1.4f, false, "\u20661\u20023/8\u2069"},
      {0.0f, false, "\u20661/8\u2069"},  {1.4f, true, "\u2066\u06F1\u2002\u06F3/\u06F8\u2069"},
      {2.0f, true, "\u2066\u06F2\u2069"},
  };
  for (const Case& c : cases) EXPECT_EQ(card_length(c.urdu, c.pages), c.text) << c.pages << " " << c.urdu;
}

// On the card the whole pages stand left of the eighths in either interface
// (alone among Urdu digits the length once turned round: 6/8 1).
TEST(BoardCards, ALengthOfPagesAndEighthsReadsWholePagesFirst) {
  std::string text = "INT. ROAD - DAY\n\n";
  // The paragraphs follow a single heading, so they add up to one scene longer than a page. A
  // scene of a page or less would have no whole-pages part beside its eighths to check.
  for (int i = 0; i < 34; ++i) text += "They walk on beside the canal, past the brick kiln and the shuttered school.\n\n";
  for (const bool urdu : {false, true}) {
    SCOPED_TRACE(urdu ? "Urdu" : "English");
    testing::InterfaceLanguage language(urdu);
    testing::ManualClock clock;
    App app = testing::app_with_script(clock, text);
    app.ui_urdu = urdu;
    app.board_scope = 0;
    testing::ViewHarness h([&] { return board_area(app); }, {600, 400});
    const gui::RecordingRenderer r = h.draw();
    // The length is recognised by its en space together with a slash, so the search does not
    // depend on which digits the interface uses. If several paragraphs match, the last one is
    // kept.
    const gui::RecordedParagraph* length = nullptr;
    for (const gui::RecordedParagraph& p : r.paragraphs())
      if (p.text.find("\u2002") != std::string::npos && p.text.find('/') != std::string::npos) length = &p;
    ASSERT_TRUE(length) << "a length of whole pages and eighths";
    EXPECT_TRUE(testing::whole_pages_first(*length)) << length->text;
  }
}

TEST(BoardCards, TextFitsByCharacterCounts) {
  struct Case {
    float width;
    std::size_t heading_chars;
    bool heading_rtl, body_rtl, nastaliq;
    CardFit fit;
  };
  // The counts follow from the characters a line holds. A heading of 50 at 21 a line needs 3
  // lines, which leaves 2 body lines, and 2 times 23 gives the 46 body characters. A heading of 20
  // fits on 1 line, so 4 body lines remain and the budget is 92.
  const Case cases[] = {
      // W 216: Wh 169, 21 heading characters a line, 23 body characters a line.
      {216, 20, false, false, false, {16.25f, 1, 15, 4, 92}},
      {216, 50, false, false, false, {16.25f, 3, 15, 2, 46}},
      {216, 500, false, false, false, {16.25f, 3, 15, 2, 46}},  // never more than three lines
      {216, 0, false, false, false, {16.25f, 1, 15, 4, 92}},    // an empty heading still takes a line
      {216, 60, true, true, false, {28.0f, 2, 26.25f, 1, 26}},  // Gulzar: at most two heading lines
      {216, 60, true, true, true, {36.8f, 2, 34.5f, 0, 0}},     // Noto Nastaliq leaves no body line
  };
  for (const Case& c : cases)
    EXPECT_EQ(fit_card(c.width, c.heading_chars, c.heading_rtl, c.body_rtl, c.nastaliq), c.fit)
        << c.width << " " << c.heading_chars << " " << c.heading_rtl << c.nastaliq;
}

// A card's heading and summary show whole lines: the box each sits in holds
// the lines its text is laid out in, at the card's line heights, so no line
// is cut through, in English and in both Urdu faces, at every card width.
TEST(BoardCards, HeadingAndSummaryAreCutAtALineNeverThroughOne) {
  const std::string english =
      "Ahmed pours tea for the last customer of the night while the radio plays an old song about the monsoon, the rain "
      "that never came, and the boy who waited for it by the well until the well ran dry.";
  const std::string urdu = "زارا بینچ پر بیٹھی ٹرین کا انتظار کر رہی ہے۔ پلیٹ فارم پر کوئی نہیں، صرف ایک پرانی گھڑی "
                           "جو ہر گھنٹے بجتی ہے اور ایک چائے والا جو سو رہا ہے۔";
  struct Case {
    const char* heading;
    const std::string* synopsis;
    UrduFace face;
  };
  const Case cases[] = {
      {"INT. AHMED'S TEA STALL BESIDE THE OLD GRAND TRUNK ROAD - NIGHT", &english, UrduFace::Gulzar},
      {"INT. TEA STALL - NIGHT", &english, UrduFace::Gulzar},
      {"اندرونی۔ اسٹیشن۔ رات", &urdu, UrduFace::Gulzar},
      {"اندرونی۔ اسٹیشن۔ رات", &urdu, UrduFace::NotoNastaliq},
  };
  for (const Case& c : cases)
    for (const float width : {300.0f, 560.0f, 1000.0f}) {
      SCOPED_TRACE(std::string(c.heading) + " at " + std::to_string(int(width)));
      testing::ManualClock clock;
      App app = testing::app_with_script(clock, "INT. X - DAY\n\nY.\n");
      // Setting the blocks directly fixes their kinds, so the long heading and its action reach
      // the card as given, without depending on how script text is read.
      app.editor.script.blocks = {Block{BlockKind::SceneHeading, c.heading}, Block{BlockKind::Action, *c.synopsis}};
      app.editor.script.settings.urdu_face = c.face;
      app.board_scope = 0;
      testing::ViewHarness h([&] { return board_area(app); }, {width, 400});
      const gui::RecordingRenderer r = h.draw();
      // This counts bytes, not letters. In the Urdu text the cut falls inside the seventh
      // character, which does no harm because the search below compares bytes too.
      const std::string start = c.synopsis->substr(0, 12);
      for (const gui::RecordedParagraph& p : r.paragraphs()) {
        const bool body = p.text.find(start) != std::string::npos, heading = p.text.find("INT.") == 0 || p.text.find("اندرونی") != std::string::npos;
        // Cards draw other paragraphs as well, and the line rule is checked just for the heading
        // and the summary.
        if (!body && !heading) continue;
        // Glyphs may reach past their line a little; a line too many would lose half its height or more.
        EXPECT_LE(p.ink.bottom(), p.clip.bottom() + 4) << p.text;
      }
    }
}

// Each scene is one heading and one action, and the four headings differ, so a list of headings is
// enough to show the order of the scenes.
std::string four_scenes() {
  return "INT. KITCHEN - DAY\n\nAmna cooks.\n\nEXT. ROOF - NIGHT\n\nBilal waits.\n\n"
         "INT. HALL - DAY\n\nA door.\n\nEXT. STREET - DAWN\n\nRain.\n";
}

// Reads the script's blocks rather than the drawn cards, so a changed order here means the
// document itself changed.
std::vector<std::string> headings(const App& app) {
  std::vector<std::string> out;
  for (const Block& b : app.editor.script.blocks)
    if (b.kind == BlockKind::SceneHeading) out.push_back(b.text);
  return out;
}

// The board in a window, driven by pointer events; the messages its widgets
// send (and the window's release) go through the update function at once.
struct LiveBoard {
  // Members are built in the order they are declared: the clock has to exist before the
  // constructor hands it to the app, and the fonts before the interface takes their system.
  testing::ManualClock clock;
  App app;
  testing::ShippedFonts fonts;
  gui::UserInterface ui{fonts.system()};
  gui::MemoryClipboard clipboard;
  // Starts outside the window, so no card lies under the pointer until the first move.
  gui::Point pointer{-1, -1};
  gui::Size window{1000, 700};

  explicit LiveBoard(bool urdu = false) : app(testing::app_with_script(clock, four_scenes())) {
    app.ui_urdu = urdu;
    // The language is set before the first rebuild, because the widgets are built and laid out
    // there.
    theme::set_interface_language(urdu ? theme::kUrduInterface : 0);
    app.board_scope = 0;
    rebuild();
  }
  // The interface language is not held by this board, so it is put back to 0 here. Otherwise an
  // Urdu board would leave its setting to the tests that run after it.
  ~LiveBoard() { theme::set_interface_language(0); }
  // Building comes first, since the layout works on the new tree. The layout step also writes the
  // column count into the app, which the first drag test reads.
  void rebuild() {
    ui.rebuild(board_area(app));
    ui.relayout(window);
  }
  // Takes one event all the way round. The pointer is updated first so that a move is handled at
  // its new place, then the widgets' messages are applied, then the release message, and last the
  // tree is rebuilt so the next event meets the changed board.
  void send(const gui::Event& e) {
    if (const auto* m = std::get_if<gui::CursorMoved>(&e)) pointer = m->position;
    gui::Shell shell;
    ui.update(e, gui::Cursor::at(pointer), clipboard, shell);
    for (std::any& m : shell.messages()) (void)main::update(app, std::any_cast<Message>(m));
    if (const auto* b = std::get_if<gui::ButtonReleased>(&e); b && b->button == gui::MouseButton::Left)
      (void)main::update(app, Message(MessageTag::MouseReleased));  // as the window's listener sends it
    rebuild();
  }
  void move(float x, float y) { send(gui::CursorMoved{{x, y}}); }
  void press() { send(gui::ButtonPressed{gui::MouseButton::Left}); }
  void release() { send(gui::ButtonReleased{gui::MouseButton::Left}); }
  // A slot stands before each card, so card 1 begins after two slots and one card width. This
  // counts from the left edge and so suits the left-to-right board; the Urdu test works out its
  // own position.
  float card_left(std::size_t k) const {
    const BoardLayout l = board_layout(window.width, app.ui_urdu);
    return slot_width + static_cast<float>(k) * (l.card_width + slot_width);
  }
  gui::Screenshot frame() {
    return testing::render([this] { return board_area(app); }, window);
  }
};

// Four bytes make a pixel, and fractions of a coordinate are cut off. The differences of red,
// green and blue are summed and must stay under 0.03, about seven steps of 255 in total; alpha is
// ignored. The point must lie inside the picture, as the index is not checked.
bool near(const gui::Screenshot& shot, float x, float y, gui::Color c) {
  const std::size_t at = (static_cast<std::size_t>(y) * shot.width + static_cast<std::size_t>(x)) * 4;
  const float r = shot.rgba[at] / 255.0f, g = shot.rgba[at + 1] / 255.0f, b = shot.rgba[at + 2] / 255.0f;
  return std::abs(r - c.r) + std::abs(g - c.g) + std::abs(b - c.b) < 0.03f;
}

TEST(BoardDrag, CardDraggedBeforeTheFirstMovesItsSceneAndUndoRestoresIt) {
  LiveBoard board;
  EXPECT_EQ(board.app.board_columns, 4u) << "the layout step stores the columns";
  const auto order = headings(board.app);
  const float y = first_row_top + card_height / 2;
  board.move(board.card_left(1) + 100, y);
  board.press();
  // The pressed spot is reported once more before the pointer moves on, so the 3 px that follow
  // are measured from a known place.
  board.move(board.card_left(1) + 100, y);
  board.move(board.card_left(1) + 103, y);  // 3 px: nothing lit yet
  ASSERT_TRUE(scene_drag(board.app));
  EXPECT_FALSE(scene_drag(board.app)->moved);
  EXPECT_FALSE(near(board.frame(), slot_width / 2, y, view::palette_colour(11)));
  // A card's left half means the slot before it, so 40 px into card 0 aims at slot 0.
  board.move(board.card_left(0) + 40, y);  // the first half of card 0
  EXPECT_EQ(scene_drag(board.app)->drop_slot, 0u);
  const gui::Screenshot shot = board.frame();
  EXPECT_TRUE(near(shot, slot_width / 2, y, view::palette_colour(11))) << "slot 0 lit";
  EXPECT_TRUE(near(shot, board.card_left(1) + 60, first_row_top + 150, view::palette_colour(4))) << "the dragged card";
  // Taken before the release, so that the whole drag is seen to add exactly one undo step.
  const std::size_t undo_before = board.app.editor.history.undo.size();
  board.release();
  auto moved = order;
  // Swapping two entries describes the move because the scenes are neighbours: kitchen, roof,
  // hall, street becomes roof, kitchen, hall, street.
  std::swap(moved[0], moved[1]);
  EXPECT_EQ(headings(board.app), moved);
  EXPECT_EQ(board.app.editor.history.undo.size(), undo_before + 1);
  ASSERT_TRUE(editor::undo(board.app.editor));
  EXPECT_EQ(headings(board.app), order);
}

TEST(BoardDrag, ReleaseOutsideTheCardsOrAfterFocusLossMovesNothing) {
  for (int variant = 0; variant < 2; ++variant) {
    LiveBoard board;
    const auto order = headings(board.app);
    const float y = first_row_top + card_height / 2;
    board.move(board.card_left(2) + 100, y);
    board.press();
    board.move(board.card_left(2) + 100, y);
    // Both variants first reach a place where a release would move the scene, so an unchanged
    // order shows that the later step cancelled the drop.
    board.move(board.card_left(0) + 40, y);
    if (variant == 0) {
      board.move(-5, -5);  // out of the card area
    } else {
      (void)main::update(board.app, msg::WindowFocused{0});
    }
    board.release();
    EXPECT_EQ(headings(board.app), order) << variant;
  }
}

TEST(BoardDrag, PressAndReleaseSelectsTheCard) {
  LiveBoard board;
  const float y = first_row_top + card_height / 2;
  board.move(board.card_left(3) + 100, y);
  board.press();
  // Two pixels each way is a distance of about 2.8, still a click and not a drag, so the release
  // selects the card.
  board.move(board.card_left(3) + 102, y + 2);
  board.release();
  EXPECT_EQ(scene_index_at_caret(board.app), 3u);
}

TEST(BoardDrag, UrduBoardStartsAtTheRightEdge) {
  LiveBoard board(true);
  const BoardLayout l = board_layout(board.window.width, true);
  // The columns with their slots, plus the closing slot, give the width of the card area. Going
  // back one slot from its right edge reaches the edge of the rightmost card, and 30 px more lands
  // inside it.
  const float area = static_cast<float>(l.columns) * (l.card_width + slot_width) + slot_width;
  const float y = first_row_top + card_height / 2;
  board.move(area - slot_width - 30, y);
  board.press();
  board.release();
  EXPECT_EQ(scene_index_at_caret(board.app), 0u) << "the rightmost card is the first scene";
}

TEST(BoardView, FarRowsAreSpacesOfTheirOwnHeight) {
  std::string text;
  for (int i = 0; i < 120; ++i) text += "INT. ROOM " + std::to_string(i) + " - DAY\n\nThing.\n\n";
  testing::ManualClock clock;
  App app = testing::app_with_script(clock, text);
  app.board_scope = 0;
  // The first number is the scroll offset and the second the height of the view, which matches the
  // harness window.
  app.board_scroll = {0, 600};
  testing::ViewHarness view([&] { return board_area(app); }, {1000, 600});  // four columns: 30 rows
  const auto widgets = view.inspect();
  const auto built = [&](std::string_view title) {
    return std::any_of(widgets.begin(), widgets.end(), [&](const gui::InspectedWidget& w) {
      return w.paragraph && w.paragraph->text.find(title) != std::string::npos;
    });
  };
  // The space before the dash stays an ordinary one in a card heading, so this search text with
  // its trailing space still matches.
  EXPECT_TRUE(built("ROOM 0 "));
  EXPECT_FALSE(built("ROOM 119"));
  const auto area = std::find_if(widgets.begin(), widgets.end(), [](const gui::InspectedWidget& w) {
    return w.kind == "MouseArea";
  });
  ASSERT_NE(area, widgets.end());
  // All 30 rows count towards the height although the last one was not built. If far rows took up
  // less room, the scroll range would shift as rows came into view.
  EXPECT_NEAR(area->bounds.height, first_row_top + 30 * row_pitch - 16 + 40, 0.5f) << "the whole board's height";
}

TEST(BoardView, CardsScrolledIntoViewShowTheirOwnScenes) {
  std::string text;
  // The number is repeated in the heading, the action and the speaker's name, so a card showing
  // text from another scene would be noticed.
  for (int i = 0; i < 120; ++i)
    text += "INT. ROOM " + std::to_string(i) + " - DAY\n\nThing " + std::to_string(i) + " happens.\n\n" +
            (i % 2 == 0 ? "AMINA" : "BILAL") + std::to_string(i) + "\nHello.\n\n";
  testing::ManualClock clock;
  App app = testing::app_with_script(clock, text);
  app.board_scope = 0;
  // Row 29 counts from zero and holds scenes 116 to 119. Its top is placed 300 px down a view of
  // 600.
  app.board_scroll = {first_row_top + 29 * row_pitch - 300, 600};  // the last of 30 rows in view
  testing::ViewHarness view([&] { return board_area(app); }, {1000, 600});
  const auto widgets = view.inspect();
  const auto shown = [&](std::string_view part) {
    return std::any_of(widgets.begin(), widgets.end(), [&](const gui::InspectedWidget& w) {
      return w.paragraph && w.paragraph->text.find(part) != std::string::npos;
    });
  };
  // These are the last and the first card of that row. Even scenes have AMINA and odd ones BILAL,
  // hence AMINA116 and BILAL119.
  for (const std::string_view part : {"ROOM 119", "Thing 119 happens.", "BILAL119", "ROOM 116", "Thing 116 happens.",
                                      "AMINA116"})
    EXPECT_TRUE(shown(part)) << part;
  EXPECT_FALSE(shown("Thing 0 happens."));
}

}  // namespace
}  // namespace qirt::board
