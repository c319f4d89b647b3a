// The popups the editor area lays over the pages: the completion list at the
// word being completed, the element-kind menu at the foot of the area, the
// context menu among the area's layers, and which layer shows when.

#include <gtest/gtest.h>

#include "app/panels/editor_area.hpp"
#include "app/panels/editor_layers.hpp"
#include "app/state/messages/editing.hpp"
#include "app/shell/update.hpp"
#include "app/view/kind_labels.hpp"
#include "app/view/completion_popup.hpp"
#include "app/view/title_page_panel.hpp"
#include "qirt/gui/user_interface.hpp"
#include "qirt/layout/locate.hpp"
#include "../support/fixture.hpp"
#include "../view/view_harness.hpp"

namespace qirt::view {
namespace {

// Lays popups over a short script in English and Urdu and checks where they stand and what they
// send. Most tests set a field of the App, work out the expected place from the page geometry and
// the caret's rectangle, then look for the popup's text among the paragraphs the editor area
// draws. Clicks go through the harness, which collects the messages, and the kind menu's message
// is passed on to update to see its effect. Tests address blocks by index in this script: 0 is the
// first heading, 1 the long action, 2 the cue, 3 the dialogue, 4 the second heading and 5 the Urdu
// action.
const char* const script =
    "INT. TEA STALL - NIGHT\n\nAhmed pours tea for the third time tonight, slowly, carefully, the steam rising "
    "into the cold air of the stall while the rain keeps falling outside.\n\nAHMED\nOne more cup.\n\n"
    "EXT. سڑک - DAWN\n\nسڑک خالی ہے۔\n";

struct FloatingLayersTest : ::testing::Test {
  // The clock has to be declared before the app, because members are initialised in that order and
  // the app is built from the clock.
  testing::ManualClock clock;
  App app = testing::app_with_script(clock, script);
  void SetUp() override {
    // The same width as the harness window below, so places worked out from 1000 agree with what
    // is drawn.
    app.window_width = 1000;
    app.viewport_height = 800;
    put_caret({2, 5});  // the end of the cue AHMED
  }
  // Moves both ends of the selection together, so nothing is selected.
  void put_caret(TextPos at) { app.editor.anchor = app.editor.caret = at; }
  // Builds and draws the whole editor area anew on each call, so the result reflects the App as it
  // is at that moment.
  std::vector<std::string> texts() {
    testing::ViewHarness view([&] { return view_editor_area(app); }, {1000, 800});
    std::vector<std::string> out;
    // Held in a variable so that the recording lives through the loop over its paragraphs.
    const gui::RecordingRenderer drawn = view.draw();
    for (const gui::RecordedParagraph& p : drawn.paragraphs()) out.push_back(p.text);
    return out;
  }
  bool shows(std::string_view text) {
    const auto all = texts();
    return std::any_of(all.begin(), all.end(), [&](const std::string& t) { return t.find(text) != std::string::npos; });
  }
};

TEST(CompletionPopup, OriginKeepsTheListInsideTheView) {
  struct Case {
    const char* what;
    float anchor_x, top;
    bool rtl;
    float left, shown_top;
  };
  // A view 1000 wide with an 816 px page: the page's left edge is at 92.
  const float cx100 = 100 * 4.0f / 3.0f + 92;
  // The anchor is in page units: 600 scales to 800 and, with the margin of 92, lands at 892. A
  // list 300 wide would run past 1000 from there, so it starts at 692. Right to left, 500 gives
  // 666.67 + 92 + 15 - 300 = 473.67, while 10 would give a negative left edge and is held at 8.
  const Case cases[] = {
      {"before the caret", 100, 300, false, cx100 - 15, 300},
      {"pulled in 8 before the right edge", 600, 300, false, 1000 - 300 - 8, 300},
      {"right to left: ends 15 past the caret", 500, 300, true, 500 * 4.0f / 3.0f + 92 + 15 - 300, 300},
      {"right to left near the left edge", 10, 300, true, 8, 300},
      {"never above 8", 100, 3, false, cx100 - 15, 8},
  };
  for (const Case& c : cases) {
    CompletionPopupSpec spec;
    spec.page_width = 816;
    spec.scale = 4.0f / 3.0f;
    spec.anchor_x = c.anchor_x;
    spec.top = c.top;
    spec.rtl = c.rtl;
    const gui::Point at = completion_popup_origin(spec, 1000);
    EXPECT_NEAR(at.x, c.left, 0.01) << c.what;
    EXPECT_NEAR(at.y, c.shown_top, 0.01) << c.what;
  }
}

TEST_F(FloatingLayersTest, CompletionListStandsUnderTheCaretAndAcceptsAClick) {
  EXPECT_FALSE(completion_spec(app, pages_geometry(app))) << "no completions";
  // The completed word covers characters 0 to 5 of block 2, which is where SetUp left the caret.
  app.completions = Completions{{"AHMED ZAIDI", "AHMAD"}, 2, 0, 5};
  app.completion_selected = 1;
  const PagesGeometry g = pages_geometry(app);
  const auto spec = completion_spec(app, g);
  ASSERT_TRUE(spec);
  const CaretRect caret = *locate::caret_rect(app.layout, 2, 5);
  const CaretRect start = *locate::caret_rect(app.layout, 2, 0);
  EXPECT_EQ(spec->anchor_x, start.x) << "lined up with the start of the word";
  // The anchor above stays in page units, but the top is already in screen units: the caret's
  // bottom is scaled, added to the page's top, and followed by a gap of 6.
  EXPECT_NEAR(spec->top, page_top_on_screen(app, g, caret.page) + caret.bottom * g.scale + 6, 0.01);
  EXPECT_EQ(spec->highlighted, 1u);
  EXPECT_FALSE(spec->rtl);

  testing::ViewHarness view([&] { return view_editor_area(app); }, {1000, 800});
  // The row found below is a pointer to a paragraph of this recording, so the recording must stay
  // alive while the row is used.
  const gui::RecordingRenderer drawn_row = view.draw();
  const gui::RecordedParagraph* row = testing::paragraph_with(drawn_row, "AHMED ZAIDI");
  ASSERT_TRUE(row);
  const gui::Point at = completion_popup_origin(*spec, 1000);
  // The row's text must start within the list's width of 300 and within 40 of its top, which holds
  // for the first row without fixing the exact padding.
  EXPECT_GE(row->origin.x, at.x);
  EXPECT_LE(row->origin.x, at.x + 300);
  EXPECT_GE(row->origin.y, at.y);
  EXPECT_LE(row->origin.y, at.y + 40);
  view.click({row->origin.x + 2, row->origin.y + 4});
  ASSERT_FALSE(view.messages.empty());
  // The message carries the index of the clicked row, 0, although row 1 is the highlighted one.
  EXPECT_EQ(view.messages.back(), Message(msg::AcceptCompletion{0}));
}

TEST_F(FloatingLayersTest, CompletionStartedOnAnEarlierLineTakesTheCaretX) {
  const std::size_t end = app.editor.script.blocks[1].text.size();
  put_caret({1, end});
  app.completions = Completions{{"TONIGHT"}, 1, 0, end};  // the word runs back to the block's first line
  const auto spec = completion_spec(app, pages_geometry(app));
  ASSERT_TRUE(spec);
  // The start of the word is on another line than the caret, so its x would say nothing about the
  // caret's line; the list lines up with the caret itself instead.
  EXPECT_EQ(spec->anchor_x, locate::caret_rect(app.layout, 1, end)->x);
  app.layout.pages.clear();
  EXPECT_FALSE(completion_spec(app, pages_geometry(app))) << "the caret on no laid-out page";
}

TEST_F(FloatingLayersTest, RightToLeftCaretBlockOpensTheListTowardsTheLeft) {
  // Block 5 is the Urdu action. The English cue in block 2 gave a list that is not right to left,
  // so the caret's block matters here.
  put_caret({5, 3});
  app.completions = Completions{{"سڑک"}, 5, 0, 3};
  const auto spec = completion_spec(app, pages_geometry(app));
  ASSERT_TRUE(spec);
  EXPECT_TRUE(spec->rtl);
}

TEST_F(FloatingLayersTest, ElementKindMenuSetsTheKindAndCloses) {
  main::update(app, Message(MessageTag::ToggleElementMenu));
  ASSERT_TRUE(app.element_menu_open);
  testing::ViewHarness view([&] { return view_editor_area(app); }, {1000, 800});
  // Taken from the same label function as the rest of the app, so the test follows a change of
  // wording.
  const std::string name(view::kind_name(BlockKind::Transition, false));
  const gui::RecordingRenderer drawn_row = view.draw();
  const gui::RecordedParagraph* row = testing::paragraph_with(drawn_row, name);
  ASSERT_TRUE(row);
  // A menu 240 wide centred in 1000 starts at 380. The tolerance accepts a label anywhere from 260
  // to 500, so the inset of the text may change.
  EXPECT_NEAR(row->origin.x, 500 - 120, 120) << "centred in a wide area";
  view.click({row->origin.x + 2, row->origin.y + 4});
  ASSERT_FALSE(view.messages.empty());
  // The kind changes on the caret's block, which SetUp put at 2, so that is the block checked
  // next.
  main::update(app, view.messages.back());
  EXPECT_EQ(app.editor.script.blocks[2].kind, BlockKind::Transition);
  EXPECT_FALSE(app.element_menu_open) << "choosing a kind closes the menu";

  // Both fields are set beforehand to show that opening the menu clears them. The second toggle
  // then closes the menu again.
  app.settings_open = true;
  app.command_query = "x";
  main::update(app, Message(MessageTag::ToggleElementMenu));
  EXPECT_TRUE(app.element_menu_open);
  EXPECT_FALSE(app.settings_open);
  EXPECT_FALSE(app.command_query);
  main::update(app, Message(MessageTag::ToggleElementMenu));
  EXPECT_FALSE(app.element_menu_open);
}

TEST_F(FloatingLayersTest, ElementKindMenuKeepsToTheStartSideInANarrowArea) {
  app.element_menu_open = true;
  for (const bool urdu : {false, true}) {
    // The language is set here and in the App, and the label searched for below uses the same one,
    // so all three must agree.
    testing::InterfaceLanguage language(urdu);
    app.ui_urdu = urdu;
    app.window_width = 700;
    testing::ViewHarness view([&] { return view_editor_area(app); }, {700, 800});
    const gui::RecordingRenderer drawn_row = view.draw();
    const gui::RecordedParagraph* row =
        testing::paragraph_with(drawn_row, std::string(view::kind_name(BlockKind::Transition, urdu)));
    ASSERT_TRUE(row) << urdu;
    // With a margin of 22 and a menu 240 wide, the Urdu label must start right of 438 and the
    // English one left of 262. The two ranges do not overlap, so a menu on the wrong side fails.
    if (urdu) EXPECT_GT(row->origin.x, 700 - 22 - 240) << "Urdu: at the right";
    else EXPECT_LT(row->origin.x, 22 + 240) << "English: at the left";
  }
}

TEST_F(FloatingLayersTest, EachLayerShowsOnlyUnderItsCondition) {
  struct Case {
    const char* what;
    std::function<void(App&)> change;
    std::vector<const char*> shown, hidden;
  };
  // This kind's name serves as the mark of an open kind menu: no block of the script shows it, and
  // the first case expects it to be absent.
  const char* const kind_menu_only = "Transition";
  const Case cases[] = {
      {"nothing open", [](App&) {}, {"100%"}, {kind_menu_only, "Copy", "AHMED ZAIDI", "No matches"}},
      {"focus mode takes the bars", [](App& a) { a.focus_mode = true; }, {}, {"100%"}},
      {"a blocking panel takes the bars", [](App& a) { a.export_open = true; }, {}, {"100%"}},
      {"the guide takes the bars", [](App& a) { a.guide_open = true; }, {}, {"100%"}},
      {"the comment composer takes the bars", [](App& a) { a.comment_composer = CommentComposer{}; }, {}, {"100%"}},
      {"kind menu", [](App& a) { a.element_menu_open = true; }, {kind_menu_only}, {"Copy"}},
      {"context menu", [](App& a) { a.context_menu = ContextMenu{0, 100, 100, std::nullopt}; }, {"Copy"}, {}},
      {"completions", [](App& a) { a.completions = Completions{{"AHMED ZAIDI"}, 2, 0, 5}; }, {"AHMED ZAIDI"}, {}},
      {"find bar",
       [](App& a) {
         a.find_mode = 0;
         a.find_query = "zzz";
       },
       {"No matches"},
       {}},
  };
  for (const Case& c : cases) {
    testing::ManualClock own;
    // A new App for every case keeps one case's flags out of the next. It also drops what SetUp
    // did, so the width and the caret are set again before the change is applied.
    app = testing::app_with_script(own, script);
    app.window_width = 1000;
    put_caret({2, 5});
    c.change(app);
    // Drawn once after the change; all the texts of the case are looked up in this one list.
    const auto all = texts();
    const auto has = [&](const char* t) {
      return std::any_of(all.begin(), all.end(), [&](const std::string& s) { return s.find(t) != std::string::npos; });
    };
    for (const char* t : c.shown) EXPECT_TRUE(has(t)) << c.what << ": " << t;
    for (const char* t : c.hidden) EXPECT_FALSE(has(t)) << c.what << ": " << t;
    // A closed layer still takes up an entry, so the count stays at nine whatever is open. Adding
    // or removing a layer means changing this number.
    EXPECT_EQ(floating_layers(app, pages_geometry(app)).size(), 9u) << c.what << ": every layer keeps its slot";
  }
}

TEST_F(FloatingLayersTest, ComposingTextStandsUnderTheCaret) {
  app.ime_preedit = "سلا";
  const PagesGeometry g = pages_geometry(app);
  const CaretRect caret = *locate::caret_rect(app.layout, 2, 5);
  // The page is centred, so its left margin is half of what it leaves of the 1000; the caret's x
  // is scaled before it is added.
  const float x = (1000 - g.page_width) / 2 + caret.x * g.scale;
  const float bottom = page_top_on_screen(app, g, caret.page) + caret.bottom * g.scale;
  testing::ViewHarness view([&] { return view_editor_area(app); }, {1000, 800});
  const gui::RecordingRenderer drawn_shown = view.draw();
  const gui::RecordedParagraph* shown = testing::paragraph_with(drawn_shown, "سلا");
  ASSERT_TRUE(shown);
  EXPECT_NEAR(shown->origin.x, x - 8 + 8, 1.0) << "the pill starts 8 before the caret, its text 8 in";
  EXPECT_NEAR(shown->origin.y, bottom + 4 + 2, 1.0) << "4 below the caret, 2 of padding";
}

TEST(TitleFieldTag, NamesByKeyInBothLanguages) {
  struct Case {
    const char* key;
    bool urdu;
    const char* name;
  };
  // Case is ignored and the whole key has to match: TITLE becomes Title, but a longer key that
  // merely starts with Title keeps its own text. So does a key with no name of its own, such as
  // Producer.
  const Case cases[] = {
      {"Title", false, "Title"},          {"TITLE", false, "Title"},
      {"source", false, "Based on"},      {"Source", true, "ماخذ"},
      {"Draft date", false, "Draft"},     {"Episode title", true, "قسط کا عنوان"},
      {"Producer", false, "Producer"},    {"Title of the original play", false, "Title of the original play"},
  };
  for (const Case& c : cases) EXPECT_EQ(title_field_name(c.urdu, c.key), c.name) << c.key;
}

TEST_F(FloatingLayersTest, TitleFieldTagStandsAboveTheEditedFieldUnlessTextIsComposed) {
  // Replaces the fixture's App with one that has a title page, so the window width has to be set
  // again.
  app = testing::app_with_script(clock, std::string("Title: Dawn\nContact: 1 Road\n\n") + script);
  app.window_width = 1000;
  std::size_t contact = 0;
  // The field is looked up by key, so the test does not depend on where the parser puts it.
  for (std::size_t i = 0; i < app.editor.script.title.fields.size(); ++i)
    if (app.editor.script.title.fields[i].key == "Contact") contact = i;
  app.title_editing = TitleEditing{contact, 2, 2};
  const auto box = caret_box(app);
  ASSERT_TRUE(box);
  const PagesGeometry g = pages_geometry(app);
  const float x = (1000 - g.page_width) / 2 + box->x * g.scale;
  const float top = page_top_on_screen(app, g, box->page) + box->top * g.scale;
  testing::ViewHarness view([&] { return view_editor_area(app); }, {1000, 800});
  const gui::RecordingRenderer drawn_tag = view.draw();
  const gui::RecordedParagraph* tag = testing::paragraph_with(drawn_tag, "Contact · right-click for options");
  ASSERT_TRUE(tag);
  // The tag starts 8 left of the box and 26 above it, but never at less than 0. Its text then sits
  // 8 in and 1 down from the tag's corner.
  EXPECT_NEAR(tag->origin.x, std::max(x - 8, 0.0f) + 8, 1.0);
  EXPECT_NEAR(tag->origin.y, std::max(top - 26, 0.0f) + 1, 1.0);
  // Only the composing text differs from the first drawing, so it alone must account for the
  // missing tag.
  app.ime_preedit = "سل";
  testing::ViewHarness composing([&] { return view_editor_area(app); }, {1000, 800});
  const gui::RecordingRenderer drawn = composing.draw();
  EXPECT_FALSE(testing::paragraph_with(drawn, "right-click for options")) << "the composing text wins";
}

}  // namespace
}  // namespace qirt::view
