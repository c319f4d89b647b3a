/*
 * Checks the rows and pickers of the sidebar and pop-ups: characters, places, scene colours,
 * element kinds, completions and highlight chips, along with the helpers that shorten text and
 * compute shares. A test builds rows from hand-made data inside a ViewHarness, finds paragraphs
 * and buttons by text, kind or id, then moves or clicks at computed points and compares the
 * collected messages in order. The harness receives just the builder, so messages do not change
 * the app state; tests set hover and preview values themselves. Most rendering tests run in
 * English and Urdu, expecting the same messages with mirrored positions. The last test stacks the
 * rows together and checks that no text is clipped.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../support/fixture.hpp"
#include "app/reports/report_parts.hpp"
#include "app/state/messages/editing.hpp"
#include "app/state/messages/notes.hpp"
#include "app/state/messages/screens.hpp"
#include "app/state/messages/structure.hpp"
#include "app/view/kind_labels.hpp"
#include "app/state/messages/export.hpp"
#include "app/view/colour_picker.hpp"
#include "app/view/highlight_chips.hpp"
#include "app/view/icons.hpp"
#include "app/view/kind_menu.hpp"
#include "app/view/shorten.hpp"
#include "app/view/sidebar_rows.hpp"
#include "qirt/core/text.hpp"
#include "qirt/gui/flex.hpp"
#include "view_harness.hpp"

namespace qirt::view {
namespace {

using testing::paragraph_with;

// Fills just the fields the rows and helpers are tested on; everything else in the stats keeps its
// default.
stats::CharacterStats character(std::string name, std::size_t cues, std::size_t words,
                                std::vector<std::string> aliases = {}) {
  stats::CharacterStats c;
  c.name = std::move(name);
  c.cues = cues;
  c.words = words;
  c.aliases = std::move(aliases);
  return c;
}

// Counts the direct children of the column without laying it out, which is enough to show that an
// empty list adds no rows.
std::size_t rows_of(gui::Flex column) { return column.child_elements().size(); }

TEST(ShortenAtWord, CutsAtTheLastSpaceAndMarksTheCut) {
  // At 5 characters a word, 160 characters end exactly on the space after the 32nd word, so the
  // cut falls on a word boundary.
  std::string words;
  while (words.size() < 300) words += "chai ";
  // The limit counts characters, not bytes, and the ellipsis comes on top of it. For "one two
  // three" at 9 the kept part is "one two t", whose last space leaves "one two". In the Urdu case
  // 5 characters reach just past the first word, whereas 5 bytes would end in the middle of its
  // third letter.
  struct Case { std::string text; std::size_t n; std::string shortened; } cases[] = {
      {"short", 160, "short"},                                            // shorter stays whole
      {std::string(160, 'a'), 160, std::string(160, 'a')},               // exactly n stays whole
      {std::string(170, 'a'), 160, std::string(160, 'a') + "\u2026"},    // no space: cut at n
      {"one two three", 9, "one two\u2026"},                              // cut before the last space
      {"one two   three", 9, "one two\u2026"},                            // trailing spaces go
      {"\u0686\u0627\u0626\u06D2 \u067E\u06CC\u0648", 5, "\u0686\u0627\u0626\u06D2\u2026"},  // by characters
  };
  for (const Case& c : cases) EXPECT_EQ(shorten_at_word(c.text, c.n), c.shortened) << c.text;
  const std::string cut = shorten_at_word(words, 160);
  // 161 is the limit of 160 plus the ellipsis.
  EXPECT_LE(text::char_count(cut), 161u);
  // The ellipsis takes three bytes in UTF-8, so the last 7 bytes are a whole "chai" and the mark.
  EXPECT_EQ(cut.substr(cut.size() - 7), "chai\u2026");
}

TEST(CharacterRows, ShareAndPercent) {
  // The two results have different denominators: the bar is relative to the most talkative
  // character and the percentage to all words. For {5, 10, 8} the bar is 5 / 10 = 0.5 while the
  // percentage comes from 5 / 8.
  struct Case { std::size_t words, most, total; CharacterShare share; } cases[] = {
      {0, 100, 400, {0.001f, 0}},     // a silent character still shows the bar's minimum
      {400, 400, 400, {1.0f, 100}},   // one character speaks every word
      {5, 10, 8, {0.5f, 63}},         // 62.5 % rounds half up
      {1, 3, 200, {1.0f / 3, 1}},     // 0.5 % rounds up
      {0, 0, 0, {0.001f, 0}},         // nothing spoken at all: no division by zero
  };
  for (const Case& c : cases) {
    const CharacterShare s = character_share(c.words, c.most, c.total);
    EXPECT_FLOAT_EQ(s.share, c.share.share) << c.words;
    EXPECT_EQ(s.percent, c.share.percent) << c.words;
  }
}

TEST(CharacterRows, NamesAndNoteLines) {
  EXPECT_EQ(collect_character_names(character("AHMED", 1, 1)), std::vector<std::string>{"AHMED"});
  // The main name comes first and the aliases follow in their stored order.
  EXPECT_EQ(collect_character_names(character("AHMED", 1, 1, {"ABBU", "احمد"})),
            (std::vector<std::string>{"AHMED", "ABBU", "احمد"}));
  // The first line with visible text wins, with its surrounding blanks and carriage return
  // removed. A note of nothing but whitespace gives an empty line.
  struct Case { std::string note; std::string line; } cases[] = {
      {"", ""},
      {"  \n\t\r\n \n", ""},
      {"\n   \r\n  Runs the tea stall.\r\nLoves cricket.", "Runs the tea stall."},
      {"First\nSecond", "First"},
  };
  for (const Case& c : cases) EXPECT_EQ(report::first_note_line(c.note), c.line) << c.note;
}

// The clock must stay declared before the app, because members are initialised in declaration
// order and the app is built from the clock. The app supplies the hovered name and the profiles,
// while the rows themselves come from the list.
struct CharacterFixture {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  std::vector<stats::CharacterStats> list{character("AHMED", 1, 3, {"ABBU"}), character("ZARA", 2, 2)};

  gui::Element rows(bool urdu) {
    const ui::UiText& t = ui::ui_text(urdu);
    // 3 and 5 belong to the list above: AHMED's 3 words are the most, and 3 + 2 make the total. A
    // test that adds characters needs its own figures, as the gallery test below passes.
    gui::Flex column = character_rows(list, 3, 5, urdu, app, "Rename", "Profile", t, 18.0f, gui::column());
    column.width(gui::Length::fill());
    return column;
  }
};

TEST(CharacterRows, CountsNamesAndPresses) {
  CharacterFixture f;
  testing::ViewHarness h([&] { return f.rows(false); }, {320, 300});
  gui::RecordingRenderer r = h.draw();
  EXPECT_TRUE(paragraph_with(r, "AHMED \u00B7 ABBU"));
  EXPECT_TRUE(paragraph_with(r, "1 speech  \u00B7  60%")) << "3 of 5 words";
  EXPECT_TRUE(paragraph_with(r, "2 speeches  \u00B7  40%"));
  EXPECT_EQ(rows_of(character_rows({}, 1, 1, false, f.app, "", "", ui::ui_text(false), 18, gui::column())), 0u);

  // Moving onto the first row reports the hover, the click asks for the next line of that
  // character, and moving to the bottom of the 300 high view, below both rows, ends the hover. The
  // comparison is on the whole list, so an extra or reordered message fails too.
  h.move({100, 10});
  h.press();
  h.release();
  h.move({100, 299});
  const std::vector<Message> expected{msg::HoverCharacter{"AHMED", true}, msg::NextLineOf{"AHMED"},
                                      msg::HoverCharacter{"AHMED", false}};
  EXPECT_EQ(h.messages, expected);
}

TEST(CharacterRows, HoverSwapsTheCountsForProfileAndRename) {
  for (const bool urdu : {false, true}) {
    testing::InterfaceLanguage language(urdu);
    CharacterFixture f;
    // Hover is set directly, since the hover message from a pointer move would not reach this app.
    f.app.hovered_character = "ZARA";
    testing::ViewHarness h([&] { return f.rows(urdu); }, {320, 300});
    gui::RecordingRenderer r = h.draw();
    // In Urdu the percentage is looked for instead of the wording: ZARA has 2 of 5 words, so 40 in
    // Urdu digits must be gone while AHMED's 60 remains.
    const std::string zara_counts = urdu ? "\u06F4\u06F0" : "2 speeches";
    EXPECT_FALSE(paragraph_with(r, zara_counts)) << urdu;
    EXPECT_TRUE(paragraph_with(r, urdu ? "\u06F6\u06F0" : "1 speech")) << "the other row keeps its counts";

    // Profile comes first in reading order: left in English, right in Urdu.
    std::vector<gui::Rectangle> buttons;
    // The width limit keeps the two narrow buttons in the hovered row and skips wider ones; the
    // count below confirms that nothing else got through.
    for (const gui::InspectedWidget& w : h.inspect())
      if (w.kind == "Button" && w.bounds.width < 40) buttons.push_back(w.bounds);
    ASSERT_EQ(buttons.size(), 2u) << urdu;
    // The list is taken to run from left to right, so the Urdu indices are swapped. The position
    // check below and the messages from the clicks would both expose a wrong assumption.
    const gui::Rectangle profile = urdu ? buttons[1] : buttons[0];
    const gui::Rectangle rename = urdu ? buttons[0] : buttons[1];
    EXPECT_EQ(profile.x < rename.x, !urdu);
    h.click({rename.x + rename.width / 2, rename.y + rename.height / 2});
    h.click({profile.x + profile.width / 2, profile.y + profile.height / 2});
    // The clicks also move the pointer, which can add hover messages, so just the two press
    // messages are kept. Rename is clicked first and must therefore come first.
    std::vector<Message> presses;
    for (const Message& m : h.messages)
      if (m.tag() == MessageTag::StartRename || m.tag() == MessageTag::OpenProfile) presses.push_back(m);
    EXPECT_EQ(presses, (std::vector<Message>{msg::StartRename{"ZARA"}, msg::OpenProfile{"ZARA"}})) << urdu;
  }
}

// The interface stays English for both rows, so the alignment and the length limit must follow the
// text of each note and not the interface language.
TEST(CharacterRows, ProfileNoteLineIsShortenedByItsDirection) {
  CharacterFixture f;
  Profile ahmed;
  ahmed.name = "AHMED";
  ahmed.note = "\n  \nA tea seller who remembers every face that ever stopped at his stall";
  Profile zara;
  zara.name = "ZARA";
  zara.note = "وہ ہر شام اسٹال پر آتی ہے اور ہمیشہ ایک اور کپ مانگتی ہے اور پھر چلی جاتی ہے";
  f.app.editor.script.profiles = {ahmed, zara};
  testing::ViewHarness h([&] { return f.rows(false); }, {400, 300});
  gui::RecordingRenderer r = h.draw();
  // The blank lines at the front are trimmed before the length is counted. The first 40 characters
  // end in "face th", so the cut goes back to the space after "face", at 37 characters.
  EXPECT_TRUE(paragraph_with(r, shorten_at_word(text::trim(ahmed.note), 40)));
  EXPECT_TRUE(paragraph_with(r, "A tea seller who remembers every face\u2026"));
  // A right-to-left note may run to 48 characters, against 40 for the Latin one.
  const gui::RecordedParagraph* urdu = paragraph_with(r, shorten_at_word(zara.note, 48));
  ASSERT_TRUE(urdu);
  // 390 is the view's width of 400 less a padding of 10. The tolerance is there because painted
  // ink does not fill the glyphs' full advance.
  EXPECT_NEAR(urdu->ink.x + urdu->ink.width, 390, 4) << "a right-to-left note ends at the row's right padding";
  EXPECT_NEAR(paragraph_with(r, "A tea seller")->ink.x, 10, 4);
}

TEST(PlaceRows, SceneCountAndPress) {
  // The numbers are the scenes at each place, and the row shows how many there are: {4, 9} reads
  // as 2 scenes.
  const std::vector<stats::PlaceScenes> places{{"TEA STALL", {0}}, {"ROAD", {4, 9}}};
  for (const bool urdu : {false, true}) {
    testing::InterfaceLanguage language(urdu);
    testing::ViewHarness h(
        [&] {
          gui::Flex c = place_rows(places, urdu, ui::ui_text(urdu), gui::column());
          c.width(gui::Length::fill());
          return c;
        },
        {300, 200});
    EXPECT_FLOAT_EQ(h.layout().size.height, 100) << "two rows of 50";
    gui::RecordingRenderer r = h.draw();
    const gui::RecordedParagraph* one = paragraph_with(r, urdu ? "\u06F1 منظر" : "1 scene");
    const gui::RecordedParagraph* two = paragraph_with(r, urdu ? "\u06F2 مناظر" : "2 scenes");
    const gui::RecordedParagraph* place = paragraph_with(r, "TEA STALL");
    ASSERT_TRUE(one && two && place) << urdu;
    EXPECT_EQ(place->origin.x < one->origin.x, !urdu) << "the count follows the place in reading order";
    // With rows of 50, a y of 75 is the middle of the second row, which belongs to ROAD.
    h.click({150, 75});
    EXPECT_EQ(h.messages, std::vector<Message>{msg::NextSceneAtPlace{"ROAD"}});
  }
}

TEST(SidebarParts, AbsentAndEmptyPartsAreDropped) {
  using O = std::optional<std::string>;
  // An absent value and an empty string are treated alike, and the parts that remain keep their
  // order. Both collectors must follow the same rule.
  struct Case { O a, b, c; std::vector<std::string> kept; } cases[] = {
      {"Page 2 of 9", "1,200 words", "About 12 min", {"Page 2 of 9", "1,200 words", "About 12 min"}},
      {"Page 2 of 9", "", "About 12 min", {"Page 2 of 9", "About 12 min"}},
      {std::nullopt, "1,200 words", std::nullopt, {"1,200 words"}},
      {std::nullopt, std::nullopt, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(collect_status_parts(c.a, c.b, c.c), c.kept);
    EXPECT_EQ(collect_sidebar_row_details(c.a, c.b, c.c), c.kept);
  }
}

TEST(SceneColourPicker, SwatchesNamesAndMessages) {
  for (const bool urdu : {false, true}) {
    testing::InterfaceLanguage language(urdu);
    // The builder captures this by reference. It starts with no preview, so the name shown is that
    // of the scene's current colour.
    std::uint8_t preview = kNoPreview;
    testing::ViewHarness h([&] { return scene_colour_picker(urdu, kNoColour, preview, 7); }, {400, 60});
    EXPECT_FLOAT_EQ(h.layout().size.height, 32);
    const gui::RecordingRenderer drawn = h.draw();
    const gui::RecordedParagraph* name = paragraph_with(drawn, urdu ? "کوئی رنگ نہیں" : "No colour");
    ASSERT_TRUE(name) << urdu;
    // The name has palette colour 10 while no colour is chosen or previewed, and colour 8 once a
    // real one is shown.
    EXPECT_EQ(name->color, palette_colour(10));

    std::vector<gui::Rectangle> swatches;
    for (const gui::InspectedWidget& w : h.inspect())
      if (w.kind == "Button") swatches.push_back(w.bounds);
    ASSERT_EQ(swatches.size(), 6u);
    // Reversing the Urdu list makes the index equal the colour number in both languages, so swatch
    // 3 is Blue either way.
    if (urdu) std::reverse(swatches.begin(), swatches.end());
    EXPECT_EQ(swatches[0].x < swatches[5].x, !urdu) << "Rose first in reading order";
    EXPECT_EQ(name->origin.x < swatches[0].x, urdu) << "the name after the swatches";

    const gui::Rectangle blue = swatches[3];
    h.click({blue.x + 12, blue.y + 12});
    // The picker is 32 high, so a y of 59 is outside it and must clear the preview. The click
    // before it reports the hover first and then the choice, with scene 7 before colour 3.
    h.move({blue.x + 12, 59});
    EXPECT_EQ(h.messages, (std::vector<Message>{msg::HoverSceneColour{3}, msg::SetSceneColour{7, 3},
                                                msg::HoverSceneColour{kNoPreview}}));
    // The preview takes precedence over the scene's own colour: the name turns to Blue although
    // the scene still has none. A fresh harness is built so that the new value is used.
    preview = 3;
    testing::ViewHarness hovered([&] { return scene_colour_picker(urdu, kNoColour, preview, 7); }, {400, 60});
    const gui::RecordingRenderer hovered_drawn = hovered.draw();
    const gui::RecordedParagraph* shown = paragraph_with(hovered_drawn, urdu ? "نیلا" : "Blue");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->color, palette_colour(8));
  }
  // This call gives five buttons, one fewer than the picker shows above.
  EXPECT_EQ(colour_swatch_buttons(0, 1).size(), 5u);
  // A number that matches no palette entry falls back to the name for no colour.
  EXPECT_EQ(colour_name(200, false), "No colour");
}

TEST(ElementKindMenu, CurrentKindSelectedAndBadgesInAsciiDigits) {
  for (const bool urdu : {false, true}) {
    testing::InterfaceLanguage language(urdu);
    testing::ViewHarness h(
        [&] {
          gui::Flex c = element_kind_buttons(element_kind_entries(), 0, BlockKind::Dialogue, urdu, gui::column());
          c.width(gui::Length::fixed(240));
          return c;
        },
        {300, 400});
    // Nine kinds, each in a row 34 high; the click further down relies on the same height.
    EXPECT_FLOAT_EQ(h.layout().size.height, 9 * 34);
    gui::RecordingRenderer r = h.draw();
    for (int k = 0; k < 9; ++k) {
      const std::string_view name = view::kind_name(static_cast<BlockKind>(k), urdu);
      const gui::RecordedParagraph* p = paragraph_with(r, name);
      // The shortcut counts from 1 while the kinds count from 0. It keeps ASCII digits in Urdu
      // too, matching the digits std::to_string produces.
      const gui::RecordedParagraph* badge = paragraph_with(r, "Ctrl " + std::to_string(k + 1));
      ASSERT_TRUE(p && badge) << k;
      // Row 4 is the Dialogue row passed in as current, so it alone has the selected colour 8.
      EXPECT_EQ(p->color, palette_colour(k == 4 ? 8 : 9)) << name;
      EXPECT_EQ(badge->origin.x < p->origin.x, urdu) << "badge at the far side";
    }
    // The middle of the fifth row: 4 * 34 + 17 = 153. Choosing the kind that is already current
    // still sends its message.
    h.click({120, 4 * 34 + 17});
    EXPECT_EQ(h.messages, std::vector<Message>{msg::SetBlockKind{4}});
  }
}

TEST(CompletionRows, OnlyTheHighlightedRowIsMarked) {
  const std::vector<std::string> suggestions{"ZARA  ", "ZAHID", "ZAINAB"};
  // Finds the Tab badge by widget id rather than by text, so the result does not depend on what
  // the badge says.
  auto tab_signs = [](testing::ViewHarness& h) {
    std::vector<gui::Rectangle> signs;
    for (const gui::InspectedWidget& w : h.inspect())
      if (w.id == std::string(kTabBadgeId)) signs.push_back(w.bounds);
    return signs;
  };
  for (const bool urdu : {false, true}) {
    testing::ViewHarness h(
        [&] {
          // The highlight is index 1, ZAHID. The first suggestion carries trailing spaces on
          // purpose, which the drawn text must lose.
          gui::Flex c = completion_rows(suggestions, 0, 1, urdu, gui::column());
          c.width(gui::Length::fixed(200));
          return c;
        },
        {300, 200});
    gui::RecordingRenderer r = h.draw();
    const std::vector<gui::Rectangle> signs = tab_signs(h);
    ASSERT_EQ(signs.size(), 1u);
    // Rows are 34 high, so the second one runs from 34 up to 68.
    EXPECT_GE(signs[0].y, 34) << "on the second row";
    EXPECT_LT(signs[0].y, 68);
    const gui::RecordedParagraph* zara = paragraph_with(r, "ZARA");
    ASSERT_TRUE(zara);
    EXPECT_EQ(zara->text.find(' '), std::string::npos) << "trailing spaces dropped";
    EXPECT_EQ(paragraph_with(r, "ZAHID")->color, palette_colour(8));
    EXPECT_EQ(zara->color, palette_colour(9));
    EXPECT_EQ(signs[0].x < paragraph_with(r, "ZAHID")->origin.x, urdu);
    // Clicks the third row although the second is highlighted: a click accepts the row under the
    // pointer, counted from 0.
    h.click({100, 2 * 34 + 17});
    EXPECT_EQ(h.messages, std::vector<Message>{msg::AcceptCompletion{2}});
  }
  // Three suggestions have indices 0 to 2, so 3 is the first value past the end. The rows are
  // still built.
  testing::ViewHarness past([&] { return completion_rows(suggestions, 0, 3, false, gui::column()); });
  EXPECT_TRUE(tab_signs(past).empty()) << "a highlight past the end marks no row";
  EXPECT_EQ(rows_of(completion_rows({}, 0, 0, false, gui::column())), 0u);
}

TEST(ElementKindMenu, CharacterIsSuggestedOnce) {
  Block action;
  action.kind = BlockKind::Action;
  Block cue;
  cue.kind = BlockKind::Character;
  std::vector<BlockKind> kinds{BlockKind::SceneHeading};
  // The second, identical call is the real check: the kind is appended after the existing ones
  // once and not again.
  context::suggest_character_kind(action, kinds);
  context::suggest_character_kind(action, kinds);
  EXPECT_EQ(kinds, (std::vector<BlockKind>{BlockKind::SceneHeading, BlockKind::Character}));
  std::vector<BlockKind> none;
  context::suggest_character_kind(cue, none);
  EXPECT_TRUE(none.empty()) << "already a character";
}

TEST(HighlightChips, TheChosenNameIsSelectedIgnoringCaseAndTheListIsCut) {
  std::vector<stats::CharacterStats> list;
  for (const char* name : {"Ahmed", "ZARA", "ZAHID", "NANI", "BILAL", "SANA"}) list.push_back(character(name, 1, 1));
  // The chosen name is given in lower case and must still match ZARA. Six characters against a
  // limit of 5 leave out the last one, SANA.
  testing::ViewHarness h([&] { return gui::row(highlight_character_chips(list, std::string("zara"), 5)); }, {700, 60});
  gui::RecordingRenderer r = h.draw();
  EXPECT_FALSE(paragraph_with(r, "SANA")) << "five chips only";
  ASSERT_TRUE(paragraph_with(r, "AHMED")) << "names in upper case";
  EXPECT_EQ(paragraph_with(r, "ZARA")->color, palette_colour(8));
  EXPECT_EQ(paragraph_with(r, "AHMED")->color, palette_colour(9));
  const gui::InspectedWidget first = h.first("Button");
  EXPECT_FLOAT_EQ(first.bounds.height, 26);
  h.click({first.bounds.x + 5, first.bounds.y + 13});
  // The chip shows AHMED, but the message carries the name as it is stored, so upper case is for
  // display alone.
  EXPECT_EQ(h.messages, std::vector<Message>{msg::SetExportHighlight{"Ahmed"}});
  // With no chosen name, every chip must have the unselected colour.
  testing::ViewHarness none([&] { return gui::row(highlight_character_chips(list, std::nullopt, 5)); }, {700, 60});
  const gui::RecordingRenderer unchosen = none.draw();
  for (const gui::RecordedParagraph& p : unchosen.paragraphs()) EXPECT_EQ(p.color, palette_colour(9)) << p.text;
}

// The rows together as the sidebar and the pop-ups stack them: every text's
// ink stays in its clip; with QIRT_VIEW_PNG set the frames are written there.
TEST(RowsGallery, TextInkStaysInsideItsClipInBothLanguages) {
  for (const bool urdu : {false, true}) {
    testing::InterfaceLanguage language(urdu);
    CharacterFixture f;
    // A long Urdu name with a Latin alias puts both directions in one row. Its 340 words are now
    // the most, and with the 3 and 2 of the others they make the 345 passed below.
    f.list.push_back(character("احمد", 12, 340, {"ABBU"}));
    f.app.hovered_character = "ZARA";
    const std::vector<stats::PlaceScenes> places{{"TEA STALL", {0}}, {"پرانا اسٹیشن", {4, 9}}};
    // Used for the harness and again for the image, so both show the same frame. It captures by
    // reference and must not outlive this pass of the loop.
    auto build = [&] {
      const ui::UiText& t = ui::ui_text(urdu);
      gui::Flex people = character_rows(f.list, 340, 345, urdu, f.app, urdu ? "نام بدلیں" : "Rename",
                                        urdu ? "خاکہ" : "Profile", t, 30.0f, gui::column());
      people.spacing(2.0f).width(gui::Length::fill());
      gui::Flex where = place_rows(places, urdu, t, gui::column());
      where.spacing(2.0f).width(gui::Length::fill());
      gui::Flex kinds = element_kind_buttons(element_kind_entries(), 0, BlockKind::Dialogue, urdu, gui::column());
      kinds.spacing(1.0f).width(gui::Length::fixed(240)).padding(6.0f);
      gui::Flex names = completion_rows({"ZARA", "ZAHID  "}, 0, 0, urdu, gui::column());
      names.spacing(1.0f).width(gui::Length::fixed(200)).padding(5.0f);
      gui::Flex popups = gui::row(std::move(kinds), std::move(names));
      popups.spacing(12.0f);
      // The picker has a current colour of 2 and a different preview of 3, so both states appear
      // in one frame.
      gui::Flex all = gui::column(std::move(people), std::move(where), scene_colour_picker(urdu, 2, 3, 0),
                                  std::move(popups));
      all.spacing(12.0f).padding(12.0f).width(gui::Length::fixed(500));
      return gui::Element(std::move(all));
    };
    testing::ViewHarness h(build, {520, 900});
    gui::RecordingRenderer r = h.draw();
    // Guards the loop below, which would pass without checking anything if the frame held no text.
    EXPECT_GT(r.paragraphs().size(), 20u);
    for (const gui::RecordedParagraph& p : r.paragraphs()) {
      // Ink is compared with the clip on all four sides, with half a unit allowed for rounding, so
      // cut-off ascenders and descenders are caught as well as overlong lines.
      EXPECT_GE(p.ink.x, p.clip.x - 0.5f) << p.text;
      EXPECT_LE(p.ink.right(), p.clip.right() + 0.5f) << p.text;
      EXPECT_GE(p.ink.y, p.clip.y - 0.5f) << p.text;
      EXPECT_LE(p.ink.bottom(), p.clip.bottom() + 0.5f) << p.text;
    }
    // getenv returns null when the variable is unset, and then no image is written.
    if (const char* dir = std::getenv("QIRT_VIEW_PNG"))
      testing::render(build, {520, 900}, std::filesystem::path(dir) / (urdu ? "rows-ur.png" : "rows-en.png"));
  }
}

}  // namespace
}  // namespace qirt::view
