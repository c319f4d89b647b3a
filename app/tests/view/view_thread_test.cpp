/*
 * Checks the list builders behind the comment, alias, voice, scene navigator and board views,
 * together with the small helpers that filter or label their data. Most tests build a little data,
 * lay the rows out in a ViewHarness, find widgets by kind or paragraphs by text, click them and
 * compare the recorded messages in order. Clicks aim at rectangles read from the layout or worked
 * out from known sizes and gaps, so a change of size or spacing can move a click off its target.
 * Tests that depend on the interface language run once in English and once in Urdu.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/state/messages/comments.hpp"
#include "app/state/messages/notes.hpp"
#include "app/state/messages/pages_view.hpp"
#include "app/state/messages/read_playback.hpp"
#include "app/state/messages/read_voices.hpp"
#include "app/state/messages/screens.hpp"
#include "app/view/alias_chips.hpp"
#include "app/view/board_rows.hpp"
#include "app/view/comment_cards.hpp"
#include "app/view/icons.hpp"
#include "app/view/navigator_rows.hpp"
#include "app/view/scene_lists.hpp"
#include "../support/fixture.hpp"
#include "app/view/voice_lists.hpp"
#include "qirt/gui/flex.hpp"
#include "view_harness.hpp"

namespace qirt::view {
namespace {

using testing::paragraph_with;

// Five blocks with four comments, one of them resolved. The entries come out in block order:
// entries[0] belongs to block 0, entries[1] and entries[2] to block 2, entries[3] to block 4.
// Tests pick entries by these positions, so a comment added in the middle shifts them.
struct Thread {
  Script script;
  std::vector<palette::CommentEntry> entries;
  Thread() {
    // Block 0 stands before any heading, the heading at 1 has a place that can be parsed, and the
    // one at 3 has only padded text. Each gives comment_scene_line a different path.
    script.blocks = {Block::make(BlockKind::Action, "Before the first scene."), Block::make(BlockKind::SceneHeading, "INT. TEA STALL - NIGHT"),
                     Block::make(BlockKind::Action, "Ahmed pours tea."), Block::make(BlockKind::SceneHeading, "   the roof  "),
                     Block::make(BlockKind::Dialogue, "چائے ٹھنڈی ہو گئی")};
    script.blocks[0].comments = {Comment{"", "Open with rain?", "", "2024-03-05", false}};
    script.blocks[2].comments = {Comment{"pours tea", "Too slow", "", "2024-03-04", false},
                                 Comment{"", "Fixed", "", "2024-02-01", true}};
    script.blocks[4].comments = {Comment{"چائے", "Good line", "", "2024-03-05", false}};
    // Collected last, since the entries are built from the comments set just above.
    entries = palette::collect_comment_entries(script.blocks);
  }
};

const CommentTooltips tips{"Resolve", "Reopen", "Edit", "Delete"};

TEST(CommentThread, ShownCommentsAndSceneLines) {
  const Thread t;
  // The flag lets resolved comments in: all four with it, and three without it because "Fixed" is
  // resolved.
  EXPECT_EQ(collect_shown_comments(t.entries, true).size(), 4u);
  // The result points into t.entries, so the fixture has to outlive it.
  const std::vector<const palette::CommentEntry*> open = collect_shown_comments(t.entries, false);
  ASSERT_EQ(open.size(), 3u);
  EXPECT_TRUE(std::none_of(open.begin(), open.end(), [](auto* e) { return e->comment->resolved; }));
  EXPECT_EQ(comment_scene_line(t.script, 0), "") << "before the first heading";
  EXPECT_EQ(comment_scene_line(t.script, 2), "TEA STALL") << "the place of the parsed heading";
  EXPECT_EQ(comment_scene_line(t.script, 4), "THE ROOF") << "a heading without a place: its trimmed text";
  EXPECT_EQ(comment_scene_line(t.script, 99), "THE ROOF") << "past the end reads from the last block";
}

TEST(CommentThread, CardsAlignByTheirTextAndOfferResolveOrReopen) {
  const Thread t;
  for (const bool urdu : {false, true}) {
    // Made anew on each pass and before the harness, so that building and drawing happen under the
    // language being tested.
    testing::InterfaceLanguage language(urdu);
    const std::vector<const palette::CommentEntry*> shown = collect_shown_comments(t.entries, true);
    testing::ViewHarness h(
        [&] {
          gui::Flex c = gui::column(comment_cards(shown, ui::ui_text(urdu), urdu, t.script, tips, "2024-03-05"));
          c.spacing(8.0f).width(gui::Length::fixed(360));
          return c;
        },
        {400, 700});
    gui::RecordingRenderer r = h.draw();
    // The escapes spell the Urdu quote between curly quotation marks, which the card adds; the
    // stored quote has none.
    const gui::RecordedParagraph* quote = paragraph_with(r, "\u201C\u0686\u0627\u0626\u06D2\u201D");
    const gui::RecordedParagraph* english = paragraph_with(r, "Too slow");
    const gui::RecordedParagraph* fixed = paragraph_with(r, "Fixed");
    // The lines below read through these pointers, so a paragraph that is not found must stop the
    // test here.
    ASSERT_TRUE(quote && english && fixed) << urdu;
    // The column is 360 wide, so ink that ends beyond 330 lies against its right side.
    EXPECT_GT(quote->ink.x + quote->ink.width, 330) << "an Urdu quote sits at the right in either interface";
    EXPECT_LT(english->origin.x, 40) << "English text at the left in either interface";
    EXPECT_EQ(fixed->color, palette_colour(10)) << "resolved comments are muted";
    EXPECT_EQ(english->color, palette_colour(8));
    // The date handed to comment_cards equals the date of two of the comments, so they read as
    // today and the test does not depend on the real clock.
    EXPECT_TRUE(paragraph_with(r, urdu ? "آج" : "Today"));
    // Counts opening quotation marks: of the four comments only "pours tea" and the Urdu one have
    // a quote.
    EXPECT_EQ(std::count_if(r.paragraphs().begin(), r.paragraphs().end(),
                            [](const gui::RecordedParagraph& p) { return p.text.find("\u201C") != std::string::npos; }),
              2) << "an empty quote gives no quote line";
  }
}

TEST(CommentThread, ButtonsSendTheirMessagesAndTheCardGoesToItsBlock) {
  const Thread t;
  // One open and one resolved comment of the same block, so the messages can differ only in the
  // comment index and in the state asked for.
  const std::vector<const palette::CommentEntry*> shown{&t.entries[1], &t.entries[2]};
  testing::ViewHarness h(
      [&] {
        gui::Flex c = gui::column(comment_cards(shown, ui::ui_text(false), false, t.script, tips, "2024-03-05"));
        c.spacing(8.0f).width(gui::Length::fixed(360));
        return c;
      },
      {400, 400});
  // The rectangles are gathered before the first click; three buttons on each of two cards make
  // six.
  std::vector<gui::Rectangle> buttons;
  for (const gui::InspectedWidget& w : h.inspect())
    if (w.kind == "Button") buttons.push_back(w.bounds);
  ASSERT_EQ(buttons.size(), 6u);
  for (const gui::Rectangle& b : buttons) h.click({b.x + b.width / 2, b.y + b.height / 2});
  const std::vector<gui::Rectangle> cards = [&] {
    std::vector<gui::Rectangle> out;
    for (const gui::InspectedWidget& w : h.inspect())
      if (w.kind == "MouseArea") out.push_back(w.bounds);
    return out;
  }();
  ASSERT_EQ(cards.size(), 2u);
  // Near the top left corner of the second card, away from its buttons, so that only the card
  // itself can answer.
  h.click({cards[1].x + 30, cards[1].y + 8});
  // The last value of SetCommentResolved is the state wanted, not the present one: true for the
  // open comment 0, false for the resolved comment 1. GoToComment carries only the block, 2.
  const std::vector<Message> expected{msg::SetCommentResolved{2, 0, true}, msg::EditComment{2, 0},
                                      msg::DeleteComment{2, 0},            msg::SetCommentResolved{2, 1, false},
                                      msg::EditComment{2, 1},              msg::DeleteComment{2, 1},
                                      msg::GoToComment{2}};
  EXPECT_EQ(h.messages, expected) << "buttons take their press; the card sends only its own";
}

TEST(AliasChips, CandidatesLeaveOutTheCharacterAndChipsSendTheirChange) {
  std::vector<stats::CharacterStats> list(3);
  list[0].name = "AHMED";
  list[1].name = "Zara";
  list[2].name = "ahmed bhai";
  // The character's own entry is left out whatever its case, so "Zara" goes for both "ZARA" and
  // "zara". The remaining names keep their order and their spelling.
  EXPECT_EQ(collect_other_character_names(list, "ZARA"), (std::vector<std::string>{"AHMED", "ahmed bhai"}));
  EXPECT_EQ(collect_other_character_names(list, "zara"), (std::vector<std::string>{"AHMED", "ahmed bhai"}));

  Profile zara;
  zara.name = "ZARA";
  zara.also = {"zaru"};
  const AliasTooltips chip_tips{"Same character", "Not the same character"};
  testing::ViewHarness h([&] {
    std::vector<gui::Element> chips = alias_chips(false, zara, chip_tips);
    // The candidate chips follow the alias chips in one row, which makes the first button the
    // removal and the second the addition.
    for (gui::Element& e : alias_candidate_chips(false, "ZARA", {"AHMED"}, chip_tips)) chips.push_back(std::move(e));
    gui::Flex row = gui::row(std::move(chips));
    row.spacing(6.0f);
    return row;
  });
  gui::RecordingRenderer r = h.draw();
  EXPECT_TRUE(paragraph_with(r, "ZARU")) << "names in upper case";
  std::vector<gui::Rectangle> buttons;
  for (const gui::InspectedWidget& w : h.inspect())
    if (w.kind == "Button") buttons.push_back(w.bounds);
  ASSERT_EQ(buttons.size(), 2u);
  for (const gui::Rectangle& b : buttons) h.click({b.x + b.width / 2, b.y + b.height / 2});
  // The chip reads "ZARU", but the message carries the alias as it is stored, "zaru".
  EXPECT_EQ(h.messages, (std::vector<Message>{msg::RemoveCharacterAlias{"ZARA", "zaru"},
                                              msg::AddCharacterAlias{"ZARA", "AHMED"}}));
}

TEST(VoiceLists, FiltersCompareExactly) {
  std::vector<Voice> voices(3);
  voices[0].voice_id = "a", voices[0].gender = "female", voices[0].descriptive = "calm";
  voices[1].voice_id = "b", voices[1].gender = "Female", voices[1].descriptive = "calm";
  voices[2].voice_id = "c", voices[2].gender = "male", voices[2].descriptive = "";
  auto ids = [](const std::vector<const Voice*>& v) {
    std::string s;
    for (const Voice* x : v) s += x->voice_id;
    return s;
  };
  using O = std::optional<std::string>;
  // No value means no filter, while an empty string is a filter of its own that matches only an
  // empty field. So male with "calm" finds nothing, and male with "" finds voice c. The capital in
  // voice b's "Female" keeps it out of the "female" filter.
  struct Case { O gender, style; std::string ids; } cases[] = {
      {std::nullopt, std::nullopt, "abc"}, {"female", std::nullopt, "a"}, {std::nullopt, "calm", "ab"},
      {"male", "calm", ""}, {"male", "", "c"}};
  for (const Case& c : cases) EXPECT_EQ(ids(readthrough::collect_filtered_voices(voices, c.gender, c.style)), c.ids);
}

TEST(VoiceLists, GenderChipsMarkTheFilterAndSetIt) {
  for (const bool urdu : {false, true}) {
    testing::InterfaceLanguage language(urdu);
    testing::ViewHarness h([&] { return gui::row(readthrough::gender_filter_chips(std::string("female"), urdu)); });
    gui::RecordingRenderer r = h.draw();
    // The chip of the active filter takes colour 8 and another chip takes 9.
    EXPECT_EQ(paragraph_with(r, urdu ? "خاتون" : "Female")->color, palette_colour(8));
    EXPECT_EQ(paragraph_with(r, urdu ? "مرد" : "Male")->color, palette_colour(9));
    std::vector<gui::Rectangle> chips;
    for (const gui::InspectedWidget& w : h.inspect())
      if (w.kind == "Button") chips.push_back(w.bounds);
    ASSERT_EQ(chips.size(), 3u);
    for (const gui::Rectangle& b : chips) h.click({b.x + b.width / 2, b.y + b.height / 2});
    // The first chip clears the filter by sending no value. The two others send the lower case
    // words in both languages, whatever their labels say, because the filter compares exactly.
    EXPECT_EQ(h.messages, (std::vector<Message>{msg::SetVoiceGenderFilter{std::nullopt},
                                                msg::SetVoiceGenderFilter{"female"}, msg::SetVoiceGenderFilter{"male"}}));
  }
}

TEST(VoiceLists, ProgressSegmentsShareTheStripAndStartAtTheirFirstLine) {
  testing::ViewHarness h(
      [] {
        gui::Flex strip = gui::row(readthrough::progress_segments(40, 10, 3, 44));
        strip.width(gui::Length::fixed(300));
        return strip;
      },
      {320, 40});
  std::vector<gui::Rectangle> segments;
  for (const gui::InspectedWidget& w : h.inspect())
    if (w.kind == "Button") segments.push_back(w.bounds);
  ASSERT_EQ(segments.size(), 3u);
  // A third of the 300 wide strip, which leaves no gap between segments.
  EXPECT_FLOAT_EQ(segments[0].width, 100);
  EXPECT_FLOAT_EQ(segments[0].height, 18) << "a 4 px bar with 7 above and below";
  for (const gui::Rectangle& b : segments) h.click({b.x + b.width / 2, b.y + b.height / 2});
  // Ten lines do not divide evenly by three: segment i starts at 40 + i * 10 / 3 in whole numbers,
  // which gives 40, 43 and 46.
  EXPECT_EQ(h.messages, (std::vector<Message>{msg::PlayFromLine{40}, msg::PlayFromLine{43}, msg::PlayFromLine{46}}));
  gui::RecordingRenderer r = h.draw();
  std::vector<gui::Background> fills;
  // The bars are told from other quads by their height of 4.
  for (const gui::RecordedQuad& q : r.quads())
    if (q.bounds.height == 4) fills.push_back(q.background);
  ASSERT_EQ(fills.size(), 3u);
  EXPECT_NE(fills[0], fills[1]) << "read, current and ahead differ";
  EXPECT_NE(fills[1], fills[2]);
  EXPECT_TRUE(readthrough::progress_segments(0, 10, 0, std::nullopt).empty()) << "no segments, none drawn";
}

TEST(SceneNavigator, RowsShowThePlaceOrTheFallbackAndGoToTheirScene) {
  Script script;
  // A heading with a place, a blank one and one without a place, for the three ways a row can get
  // its text.
  script.blocks = {Block::make(BlockKind::SceneHeading, "INT. TEA STALL - NIGHT"), Block::make(BlockKind::SceneHeading, "   "),
                   Block::make(BlockKind::SceneHeading, "the roof")};
  const std::vector<SceneRef> scenes = script.scenes();
  const std::vector<std::string> numbers{"1", "2", "3"};
  for (const bool urdu : {false, true}) {
    testing::InterfaceLanguage language(urdu);
    const char* fallback = urdu ? "بغیر عنوان کا منظر" : "Scene without a heading";
    testing::ViewHarness h(
        [&] {
          // The 2 is the highlighted scene, counted from 0, so the third row stands out.
          gui::Flex c = gui::column(scene_navigator_rows(scenes, 2, script.vocabulary, fallback, numbers, urdu));
          c.spacing(2.0f).width(gui::Length::fixed(300));
          return c;
        },
        {320, 200});
    // Three rows of 32 and two gaps of 2, 100 in all.
    EXPECT_FLOAT_EQ(h.layout().size.height, 3 * 32 + 2 * 2);
    gui::RecordingRenderer r = h.draw();
    const gui::RecordedParagraph* place = paragraph_with(r, "TEA STALL");
    const gui::RecordedParagraph* blank = paragraph_with(r, fallback);
    const gui::RecordedParagraph* roof = paragraph_with(r, "THE ROOF");
    ASSERT_TRUE(place && blank && roof) << urdu;
    EXPECT_EQ(place->color, palette_colour(9));
    EXPECT_EQ(blank->color, palette_colour(10));
    EXPECT_EQ(roof->color, palette_colour(8)) << "the highlighted scene";
    // In Urdu the scene number is looked for as the Urdu digit one.
    const gui::RecordedParagraph* number = paragraph_with(r, urdu ? "\u06F1" : "1");
    ASSERT_TRUE(number);
    EXPECT_EQ(number->origin.x < place->origin.x, !urdu) << "the number comes first in reading order";
    // The second row starts at 32 + 2 = 34 and 16 is half its height, so the click lands on scene
    // 1.
    h.click({150, 34 + 16});
    EXPECT_EQ(h.messages, std::vector<Message>{msg::GoToScene{1}});
  }
  EXPECT_EQ(scene_row_title("EXT. ROAD - DAWN", script.vocabulary), "ROAD");
}

TEST(BoardRows, CardsNumberTheirScenesAndOpenThemInTheirEpisode) {
  Script script;
  script.blocks = {Block::make(BlockKind::Centered, "  Act two "), Block::make(BlockKind::SceneHeading, "INT. A - DAY"),
                   Block::make(BlockKind::SceneHeading, "INT. B - DAY"), Block::make(BlockKind::Centered, "   "),
                   Block::make(BlockKind::SceneHeading, "INT. C - DAY"), Block::make(BlockKind::SceneHeading, "INT. D - DAY")};
  // The argument is a block index, and only the block directly before it counts. Block 1 has the
  // act line before it, block 2 has a heading, block 4 a blank centred line, and block 0 has
  // nothing.
  EXPECT_EQ(centred_line_before(script, 1), "ACT TWO");
  EXPECT_FALSE(centred_line_before(script, 4)) << "a blank centred line is no title";
  EXPECT_FALSE(centred_line_before(script, 2));
  EXPECT_FALSE(centred_line_before(script, 0));

  std::vector<stats::SceneCard> second_row(2);
  // These are block indexes: blocks 4 and 5 are the headings of scenes C and D.
  second_row[0].heading = 4;
  second_row[1].heading = 5;
  const std::vector<std::string> numbers{"1", "2", "3", "4"};
  // Row 1 with two cards to a row, so its cards are scenes 1 * 2 + 0 = 2 and 1 * 2 + 1 = 3,
  // counted from 0. Those positions pick the numbers "3" and "4" and go into the messages.
  BoardRow row{1, 2, 200, 3, 3, 5};
  testing::ViewHarness h(
      [&] {
        gui::Flex r = gui::row(scene_list_rows(false, second_row, row, script, numbers));
        r.spacing(16.0f);
        return r;
      },
      {500, 200});
  gui::RecordingRenderer r = h.draw();
  EXPECT_TRUE(paragraph_with(r, "INT. C - DAY"));
  EXPECT_TRUE(paragraph_with(r, "3")) << "card 0 of row 1 is scene 2, numbered 3";
  EXPECT_TRUE(paragraph_with(r, "4"));
  h.click({100, 75});
  // The second card starts after one card of 200 and the gap of 16; adding 100 reaches its middle.
  h.click({216 + 100, 75});
  EXPECT_EQ(h.messages, (std::vector<Message>{msg::GoToEpisodeScene{3, 2}, msg::GoToEpisodeScene{3, 3}}));

  // The caret mark counts only in the open episode.
  std::vector<gui::Rectangle> marked;
  for (const std::optional<std::uint64_t> open : {std::optional<std::uint64_t>(3), std::optional<std::uint64_t>(4)}) {
    // Set before the harness is built, because its view reads row by reference. The cards belong
    // to episode 3, so with episode 4 open none may be marked.
    row.open_episode = open;
    testing::ViewHarness other([&] { return gui::row(scene_list_rows(false, second_row, row, script, numbers)); },
                               {500, 200});
    const gui::RecordingRenderer drawn = other.draw();
    std::size_t thick = 0;
    // The marked card is recognised by its border of 1.5; each comparison adds 0 or 1 to the
    // count.
    for (const gui::RecordedQuad& q : drawn.quads()) thick += q.border.width == 1.5f;
    EXPECT_EQ(thick, open == std::optional<std::uint64_t>(3) ? 1u : 0u);
  }
}

TEST(MainViewLabels, PageLabelsAndShortcutLabels) {
  Typesetter typesetter = testing::shipped_typesetter();
  Script script;
  for (int i = 0; i < 120; ++i) script.blocks.push_back(Block::make(BlockKind::Action, "Rain on the roof, line " + std::to_string(i)));
  const TypesetScript layout = typeset::typeset_script(script, typesetter);
  // With a single page the label of the last block would be "1" as well, and the checks below
  // could not tell a right answer from the fallback.
  ASSERT_GT(layout.pages.size(), 1u);
  // The first block, the last block and an index far past the end.
  const std::vector<std::string> labels = collect_page_labels({0, 119, 5000}, layout);
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[0], "1");
  EXPECT_EQ(labels[1], std::to_string(layout.pages.size()));
  EXPECT_EQ(labels[2], "1") << "a block on no page";
  // The command sign turns into "Ctrl " at the front; the shift sign and a plain "Esc" stay as
  // they are.
  EXPECT_EQ(collect_shortcut_labels({"⌘S", "⌘⇧F", "Esc"}),
            (std::vector<std::string>{"Ctrl S", "Ctrl ⇧F", "Esc"}));
}

}  // namespace
}  // namespace qirt::view
