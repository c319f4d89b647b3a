/*
 * Typesets small scripts and checks where their pages break and where the items on them stand.
 * Many tests build blocks with the fixture's helpers, pass them through script_of and run, and
 * compare the compact text of summary with an expected string; others read the items' positions
 * and look up their text with layout_text. Two tests drive Paginator directly instead. The
 * expected breaks of the English scripts are line arithmetic: 54 lines of 12 points on US Letter,
 * shared between text, the blank lines above blocks, and the (MORE) and repeated cue of a split
 * speech.
 */
#include "qirt/layout/pagination.hpp"

#include "qirt/layout/typeset.hpp"
#include "typeset_fixture.hpp"

#include "qirt/core/lang.hpp"

#include <gtest/gtest.h>

namespace qirt {
namespace {

using namespace qirt::testing;

// Takes the script by const reference, so a test can change its script and run it again to compare
// the two results.
TypesetScript run(const Script& script) { return typeset::typeset_script(script, shared_typesetter()); }

// Settings and vocabulary keep their defaults, which give US Letter and the English words; a test
// that needs others sets them on the result.
Script script_of(std::vector<Block> blocks) {
  Script s;
  s.blocks = std::move(blocks);
  return s;
}

// A lower-case name comes out upper-cased once typeset: cue("ali") prints ALI.
Block cue(std::string name) { return block(BlockKind::Character, std::move(name)); }

TEST(PaginationFixture, LineCountsAreWhatTheTablesAssume) {
  // The tables below add up lines, so action_lines(n) and dialogue_lines(n) must lay out to
  // exactly n lines of 12 points: 4 lines are 48. If a font or column width changes that, the
  // expected breaks no longer follow from the counts.
  const auto ts = run(script_of({action_lines(4), dialogue_lines(5), action_lines(1)}));
  EXPECT_EQ(ts.layouts[0]->line_count(), 4u);
  EXPECT_EQ(ts.layouts[1]->line_count(), 5u);
  EXPECT_EQ(ts.layouts[0]->layout.height, 48.0f);
}

struct Case {
  const char* name;
  std::vector<Block> blocks;
  const char* pages;
};

// US Letter: the text area runs from 72 to 720, 54 Courier lines. A filler
// action of K lines at the top of a page leaves the next piece at 72 + 12 K.
TEST(PaginationTable, ScreenplayRules) {
  // Blank lines above a block count too: one for an action or a cue, two for a heading, none at
  // the top of a page. After 50 lines an action has 54 - 51 = 3 lines left and splits two and two;
  // after 51 it has 2, and three lines cannot leave two on each side. A heading after 48 lines
  // needs 48 + 2 + 1 + 1 + 2 = 54 with the action's first two lines, so it stays; after 49 it
  // needs 55 and moves.
  const Case cases[] = {
      {"a short script stays on one page", {action_lines(2), action_lines(1)}, "T0[0-2] T1[0-1]"},
      {"four action lines with room for three split two and two",
       {action_lines(50), action_lines(4)}, "T0[0-50] T1[0-2] | T1[2-4] P"},
      {"four action lines with room for one move whole",
       {action_lines(52), action_lines(4)}, "T0[0-52] | T1[0-4] P"},
      {"three action lines never split", {action_lines(51), action_lines(3)}, "T0[0-51] | T1[0-3] P"},
      {"a heading stays when the action's opening two lines fit",
       {action_lines(48), block(BlockKind::SceneHeading, "INT. HOUSE - DAY"), action_lines(4)},
       "T0[0-48] T1[0-1] T2[0-2] | T2[2-4] P"},
      {"a heading moves on when they do not",
       {action_lines(49), block(BlockKind::SceneHeading, "INT. HOUSE - DAY"), action_lines(4)},
       "T0[0-49] | T1[0-1] T2[0-4] P"},
      {"a heading before a short action needs room for all of it",
       {action_lines(48), block(BlockKind::SceneHeading, "INT. HOUSE - DAY"), action_lines(3)},
       "T0[0-48] | T1[0-1] T2[0-3] P"},
      {"a speech splits two and two with (MORE) and the repeated cue",
       {action_lines(49), cue("ali"), dialogue_lines(4)}, "T0[0-49] T1[0-1] T2[0-2] M1 | C1 T2[2-4] P"},
      {"a three-line speech moves whole", {action_lines(50), cue("ali"), dialogue_lines(3)},
       "T0[0-50] | T1[0-1] T2[0-3] P"},
      {"a split never falls right after a parenthetical",
       {action_lines(49), cue("ali"), dialogue_lines(1), block(BlockKind::Parenthetical, "(beat)"),
        dialogue_lines(2)},
       "T0[0-49] | T1[0-1] T2[0-1] T3[0-1] T4[0-2] P"},
      {"a speech before a transition keeps the transition's opening",
       {action_lines(49), cue("ali"), dialogue_lines(2), block(BlockKind::Transition, "cut to:")},
       "T0[0-49] | T1[0-1] T2[0-2] T3[0-1] P"},
      {"at the top of a page the look-ahead is ignored",
       {action_lines(53), block(BlockKind::Transition, "cut to:")}, "T0[0-53] | T1[0-1] P"},
      {"a dual pair too tall for the rest of the page moves whole",
       {action_lines(49), cue("ali"), dialogue_lines(2), [] {
          auto b = cue("zed");
          // Setting dual on the second cue pairs its speech with the one before it. The right side
          // is the taller: 49 + 1 + 1 + 4 = 55 lines, one too many, so both sides move together.
          b.dual = true;
          return b;
        }(), dialogue_lines(4)},
       "T0[0-49] | T1[0-1] T2[0-2] T3[0-1] T4[0-4] P"},
      {"forced breaks make no empty page", {[] {
          auto b = action_lines(1);
          // This break is already met at the top of the first page, so only the second block's
          // break turns a page.
          b.page_break_before = true;
          return b;
        }(), [] {
          auto b = action_lines(1);
          b.page_break_before = true;
          return b;
        }(), action_lines(1)},
       "T0[0-1] | T1[0-1] T2[0-1] P"},
      {"a commercial break ends the page", {action_lines(1), block(BlockKind::Centered, "[ COMMERCIAL BREAK ]"),
                                            action_lines(1), block(BlockKind::Centered, "THE END"), action_lines(1)},
       "T0[0-1] T1[0-1] | T2[0-1] T3[0-1] T4[0-1] P"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(summary(run(script_of(c.blocks))), c.pages) << c.name;
  }
}

TEST(PaginationTable, RepeatedCueCarriesTheContinuedWordOnce) {
  Script s = script_of({action_lines(49), cue("ali"), dialogue_lines(4)});
  auto ts = run(s);
  // Stops on a wrong page count, since the checks below index both pages.
  ASSERT_EQ(ts.pages.size(), 2u);
  // The first page has no page number after its text, so (MORE) is its last item.
  const auto& more = ts.pages[0].items.back();
  ASSERT_EQ(more.kind, DisplayItemKind::More);
  EXPECT_EQ(layout_text(ts, more), "(MORE)");
  // (MORE) lines up with the cue's column, not with the dialogue at 180. Its top comes to 708,
  // which leaves exactly one 12-point line above the foot at 720.
  EXPECT_EQ(more.x, 266.4f);
  EXPECT_EQ(more.y, 72 + 49 * 12 + 12 + 12 + 24.0f);  // right under the last kept line
  const auto& again = ts.pages[1].items.front();
  EXPECT_EQ(layout_text(ts, again), "ALI (CONT'D)");
  EXPECT_EQ(again.y, 72.0f);

  // The new blocks go in ahead of the old cue, and the opening action shrinks to 44 lines so that
  // the second speech starts where the first one did: 44, plus 3 for the short speech and 2 for
  // the action between, is 49 again.
  s.blocks.insert(s.blocks.begin() + 1, {cue("ali"), dialogue_lines(1), action_lines(1)});
  s.blocks[0] = action_lines(44);
  ts = run(s);
  // The second speech of ALI shows the continued word already; it is not doubled.
  std::string repeated;
  for (const auto& page : ts.pages) {
    for (const auto& item : page.items) {
      // If no repeated cue is found the string stays empty, and the check below fails for that
      // too.
      if (item.kind == DisplayItemKind::ContinuedCue) repeated = layout_text(ts, item);
    }
  }
  EXPECT_EQ(repeated, "ALI (CONT'D)");

  // A writer's own continued word is found in the upper-cased cue whatever
  // the case of its ASCII letters.
  Script own = script_of({action_lines(49), cue("ali (cont.)"), dialogue_lines(4)});
  // The cue prints as ALI (CONT.), which differs from this word in case only, so the repeated cue
  // adds nothing to it.
  own.vocabulary.set(false, Keyword::Continued, "(cont.)");
  ts = run(own);
  ASSERT_EQ(ts.pages.size(), 2u);
  EXPECT_EQ(layout_text(ts, ts.pages[1].items.front()), "ALI (CONT.)");
  // Now the cue lacks the word, and it is added as the vocabulary spells it: the name is
  // upper-cased, the word is not.
  own.blocks[1].text = "ali";
  ts = run(own);
  EXPECT_EQ(layout_text(ts, ts.pages[1].items.front()), "ALI (cont.)");
}

TEST(PaginationTable, UnitsTallerThanAPageStillEnd) {
  // A 120-line action fills pages of 54, 54 and 12 lines; a speech of 130
  // lines keeps (MORE) at the foot of each page and the cue at each head.
  auto ts = run(script_of({action_lines(120)}));
  EXPECT_EQ(summary(ts), "T0[0-54] | T0[54-108] P | T0[108-120] P");
  // Each full page of the speech spends two lines on its frame: 1 cue + 52 + 1 (MORE) = 54. The
  // last page holds the remaining 130 - 104 = 26 lines and needs no (MORE).
  ts = run(script_of({cue("ali"), dialogue_lines(130)}));
  ASSERT_EQ(ts.pages.size(), 3u);
  EXPECT_EQ(summary(ts), "T0[0-1] T1[0-52] M0 | C0 T1[52-104] M0 P | C0 T1[104-130] P");

  // A cue taller than a page (three nine-letter words a line at 237.6 pt,
  // 56 lines): the speech is placed overflowing, with no "(MORE)" and no
  // repeated cue left over with nothing under it.
  ts = run(script_of({cue(words(3 * 56)), dialogue_lines(1), action_lines(1)}));
  // Confirms the premise of the case: 56 lines do not fit in 54.
  EXPECT_EQ(ts.layouts[0]->line_count(), 56u);
  EXPECT_EQ(summary(ts), "T0[0-56] T1[0-1] | T2[0-1] P");
  // With more lines under it, one line goes with the cue on each page.
  ts = run(script_of({cue(words(3 * 56)), dialogue_lines(3)}));
  // The cue alone overfills every page here, so taking at least one line of speech each time is
  // what brings the run to an end: three lines, three pages.
  EXPECT_EQ(summary(ts), "T0[0-56] T1[0-1] M0 | C0 T1[1-2] M0 P | C0 T1[2-3] P");
  // A heading taller than a page is cut wherever it must be.
  ts = run(script_of({block(BlockKind::SceneHeading, words(6 * 60)), action_lines(1)}));
  // Six words fill a line, so 360 words make 60 lines, cut into 54 and 6. The action then follows
  // on the second page.
  EXPECT_EQ(summary(ts), "T0[0-54] | T0[54-60] T1[0-1] P");
}

TEST(PaginationTable, DualPairTallerThanAPageIsSetAsTwoSpeeches) {
  // Side by side it would run off the page: the two speeches follow each
  // other in the ordinary columns and the first breaks like any speech.
  auto right = cue("zed");
  right.dual = true;
  // The left side alone is 1 + 60 = 61 lines, more than an empty page holds, so moving the pair
  // would not help.
  const auto ts = run(script_of({cue("ali"), dialogue_lines(60), right, dialogue_lines(2), action_lines(1)}));
  EXPECT_EQ(summary(ts), "T0[0-1] T1[0-52] M0 | C0 T1[52-60] T2[0-1] T3[0-2] T4[0-1] P");
  // Items 0 and 1 are the repeated cue and the rest of the first speech; 2 and 3 belong to the
  // second speaker. They stand at the ordinary 266.4 and 180, not at the 396 and 331.2 of a
  // right-hand column.
  EXPECT_EQ(ts.pages[1].items[2].x, 266.4f);
  EXPECT_EQ(ts.pages[1].items[3].x, 180.0f);

  // A pair that fits an empty page still moves there whole, side by side.
  const auto fits = run(script_of({action_lines(40), cue("ali"), dialogue_lines(30), right, dialogue_lines(2)}));
  // The pair is 1 + 30 = 31 lines tall: too much for what 40 lines leave, but well within an empty
  // page.
  EXPECT_EQ(summary(fits), "T0[0-40] | T1[0-1] T2[0-30] T3[0-1] T4[0-2] P");
  EXPECT_EQ(fits.pages[1].items[2].x, 396.0f);
}

TEST(PaginationTable, ScenePerPageAndBothPapers) {
  Script s = script_of({block(BlockKind::SceneHeading, "INT. A"), action_lines(1),
                        block(BlockKind::SceneHeading, "INT. B"), action_lines(1)});
  // Each heading now starts a page. The first one is at the top of a page already, so no empty
  // page comes before it.
  s.settings.scene_per_page = true;
  EXPECT_EQ(summary(run(s)), "T0[0-1] T1[0-1] | T2[0-1] T3[0-1] P");

  Script tall = script_of({action_lines(56)});
  // 56 lines are two more than Letter holds, and fit within the 58 of A4 below.
  EXPECT_EQ(summary(run(tall)), "T0[0-54] | T0[54-56] P");
  tall.settings.paper = Paper::A4;  // 698 pt of text area: 58 lines
  const auto a4 = run(tall);
  EXPECT_EQ(summary(a4), "T0[0-56]");
  EXPECT_EQ(a4.page_width, 595.0f);
  EXPECT_EQ(a4.page_height, 842.0f);
}

TEST(PaginationTable, UrduLinesPaginateByTheirTrueHeight) {
  Script s;
  s.settings.language = Language::Urdu;
  s.blocks = {block(BlockKind::Action, urdu_words(1200))};
  const auto ts = run(s);
  const auto& layout = *ts.layouts[0];
  // Far more lines than one page takes at this height, so the text is sure to run on to a second
  // page.
  ASSERT_GT(layout.line_count(), 40u);
  for (std::size_t k = 0; k + 1 < layout.line_count(); ++k) {
    // The tolerance is one Pango unit, 1/1024 of a point, so a line's height may be off by
    // rounding and no more.
    EXPECT_NEAR(layout.line(k).bottom - layout.line(k).top, 22.8f, 1.0f / 1024) << k;
  }
  // 648 pt hold 28 lines of 22.8 pt.
  ASSERT_GE(ts.pages.size(), 2u);
  // 28 * 22.8 = 638.4 fits in 648, while a 29th line would need 661.2. Paging by a fixed 12-point
  // step would put 54 lines here.
  EXPECT_EQ(ts.pages[0].items[0].end_line, 28u);
  const auto& first = ts.pages[0].items[0];
  EXPECT_EQ(first.x, 72.0f) << "a right-to-left action stands mirrored";
  // Page numbers of an Urdu script stand in the left margin, in the script's numerals.
  s.settings.numerals = Numerals::Urdu;
  const auto urdu = run(s);
  // The page number is the last item of its page. The second page is read because the first prints
  // none.
  const auto& number = urdu.pages[1].items.back();
  ASSERT_EQ(number.kind, DisplayItemKind::PageNumber);
  EXPECT_EQ(number.x, 72.0f);
  EXPECT_EQ(layout_text(urdu, number), "۲");
}

// Headings numbered by hand print their numbers, and those after them
// follow on from them, as the script numbers its scenes.
TEST(PaginationTable, ScenesNumberedByHandPrintTheScriptsNumbers) {
  struct Numbering {
    const char* what;
    std::vector<std::optional<std::string>> set;  // per heading
  };
  // An entry of nullopt leaves the heading to the script's own count. The last case repeats a
  // number, which must print twice as set.
  const Numbering cases[] = {
      {"none set", {std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
      {"the second set", {std::nullopt, "5", std::nullopt, std::nullopt}},
      {"a suffix", {"7A", std::nullopt, std::nullopt, std::nullopt}},
      {"two set, the last again", {"3", std::nullopt, "9", "9"}},
  };
  for (const Numbering& c : cases) {
    std::vector<Block> blocks;
    for (const auto& number : c.set) {
      Block heading = block(BlockKind::SceneHeading, "INT. HOUSE - DAY");
      heading.scene_number = number;
      blocks.push_back(heading);
      blocks.push_back(action_lines(2));
    }
    Script s = script_of(blocks);
    s.settings.scene_numbers = true;
    const TypesetScript ts = run(s);
    std::vector<std::string> printed;  // the left one of each heading's two
    for (const Page& page : ts.pages) {
      for (const DisplayItem& item : page.items) {
        // 36 is where the left number of a left-to-right heading stands. A right-to-left heading
        // has its numbers elsewhere and would be missed by this filter.
        if (item.kind == DisplayItemKind::SceneNumber && item.x == 36.0f) printed.push_back(layout_text(ts, item));
      }
    }
    // The expected list comes from the script itself rather than from literals, so the test holds
    // the printed numbers to Script::scene_numbers whatever rule that follows.
    EXPECT_EQ(printed, s.scene_numbers()) << c.what;
  }
}

TEST(PaginationTable, SceneNumbersAndRevisionMarks) {
  Script s = script_of({block(BlockKind::SceneHeading, "INT. HOUSE - DAY"), action_lines(2),
                        block(BlockKind::SceneHeading, "اندر۔ گھر"), [] {
                          auto b = action_lines(2);
                          b.revision = 1;
                          return b;
                        }(), [] {
                          // A revised block of spaces only: it takes up a line, T4, but gets no
                          // asterisk.
                          auto b = block(BlockKind::Action, "   ");
                          b.revision = 1;
                          return b;
                        }()});
  s.settings.scene_numbers = true;
  s.settings.revision = 1;
  const auto ts = run(s);
  // Each heading has two S items, one for each margin, and block 3 has one R for each of its two
  // lines. L, the revision label, closes the page.
  EXPECT_EQ(summary(ts), "T0[0-1] S0 S0 T1[0-2] T2[0-1] S2 S2 T3[0-2] R3 R3 T4[0-1] L");
  const auto& items = ts.pages[0].items;
  EXPECT_EQ(layout_text(ts, items[1]), "1");
  EXPECT_EQ(items[1].x, 36.0f);
  EXPECT_NEAR(items[2].x, 612 - 64.8f, 1e-3);
  // The numbers are mirrored as boxes, width included: the one at 36 goes to 612 - 36 - 61.2 =
  // 514.8, and the one at 547.2 goes to 612 - 547.2 - 43.2 = 21.6.
  EXPECT_NEAR(items[5].x, 612 - 36 - 61.2f, 1e-3) << "a right-to-left heading swaps the margins";
  EXPECT_NEAR(items[6].x, 64.8f - 43.2f, 1e-3);
  EXPECT_NEAR(items[8].x, 612 - 39.6f, 1e-3);
  // The asterisk sits on its text line's baseline.
  const auto& text = items[7];
  // Items 7 and 8 are the revised action and the asterisk of its first line. They are separate
  // layouts whose baselines may differ, so y plus baseline is compared, not y alone.
  const auto& star = items[8];
  EXPECT_NEAR(star.y + ts.layouts[star.layout]->line(0).baseline,
              text.y + ts.layouts[text.layout]->line(0).baseline, 1e-3);
  EXPECT_EQ(layout_text(ts, items.back()), "BLUE REVISION");
}

TEST(SpeechLinesTest, GroupsAndHeights) {
  const auto ts = run(script_of({cue("ali"), dialogue_lines(2), block(BlockKind::Parenthetical, "(beat)"),
                                 block(BlockKind::Dialogue, "")}));
  // The cue, block 0, heads the speech and is not among its lines. The others come as block and
  // line, in reading order.
  const auto lines = typeset::speech_lines(ts.layouts, 0, 4);
  EXPECT_EQ(lines, (std::vector<SpeechLine>{{1, 0}, {1, 1}, {2, 0}, {3, 0}}));
  // Neighbouring lines of one block join into one group, and a change of block starts the next:
  // four lines become three groups.
  EXPECT_EQ(typeset::line_groups(lines), (std::vector<LineGroup>{{1, 0, 2}, {2, 0, 1}, {3, 0, 1}}));
  EXPECT_EQ(typeset::lines_height(ts.layouts, lines, 12), 48.0f);
  EXPECT_EQ(typeset::lines_height(ts.layouts, {}, 12), 0.0f);
}

TEST(PaginationTable, UrduSpeechesSplitWithTheUrduWords) {
  Script s;
  s.settings.language = Language::Urdu;
  s.blocks = {cue("علی"), block(BlockKind::Dialogue, urdu_words(900))};
  const auto ts = run(s);
  ASSERT_GE(ts.pages.size(), 2u);
  const auto& foot = ts.pages[0].items.back();
  ASSERT_EQ(foot.kind, DisplayItemKind::More);
  EXPECT_EQ(layout_text(ts, foot), lang::builtin_word(true, Keyword::More));
  EXPECT_TRUE(ts.layouts[foot.layout]->rtl);
  const auto& head = ts.pages[1].items.front();
  ASSERT_EQ(head.kind, DisplayItemKind::ContinuedCue);
  EXPECT_EQ(layout_text(ts, head), "علی " + std::string(lang::builtin_word(true, Keyword::Continued)));
  // The cue's box taken from the right edge, 612 - 504 = 108.
  EXPECT_NEAR(head.x, 612 - 266.4f - 237.6f, 1e-3) << "the cue stands mirrored";
  // The repeated cue looks like the cue itself: Urdu cues are bold throughout.
  const auto& marks = ts.layouts[head.layout]->marks;
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0], (Mark{0, ts.layouts[head.layout]->text.size() - 3, {true, false, false}}));
}

TEST(PaginationTable, DramaSpeechesSplitWithoutMoreOrRepeatedCue) {
  Script s;
  s.settings.language = Language::Urdu;
  s.settings.urdu_format = Format::Drama;
  s.blocks = {cue("علی"), block(BlockKind::Dialogue, urdu_words(900)), block(BlockKind::Action, "وہ چلا جاتا ہے۔")};
  const auto ts = run(s);
  ASSERT_GE(ts.pages.size(), 2u);
  // Searches all the pages, since (MORE) would stand at the foot of one page and the repeated cue
  // at the head of the next.
  for (const auto& page : ts.pages) {
    for (const auto& item : page.items) {
      EXPECT_NE(item.kind, DisplayItemKind::More);
      EXPECT_NE(item.kind, DisplayItemKind::ContinuedCue);
    }
  }
  const auto& items = ts.pages[0].items;
  ASSERT_GE(items.size(), 2u);
  EXPECT_EQ(items[0].index, 0u);
  EXPECT_EQ(items[1].index, 1u);
  // The cue stands beside the speech: both tops on one line.
  EXPECT_NEAR(items[0].y + ts.layouts[0]->line(0).top, items[1].y + ts.layouts[1]->line(0).top, 1e-3);
  // The second page opens straight with the rest of the speech, block 1, where a screenplay would
  // repeat the cue.
  EXPECT_EQ(ts.pages[1].items.front().index, 1u);
}

TEST(PaginationTable, EmptyUnitListGivesOneEmptyPage) {
  const Script s;
  // Built by hand with empty collections, so the one page found below can only come from the
  // paginator itself.
  Paginator paginator(s, shared_typesetter(), {}, {}, {}, page_size(Paper::UsLetter), 12);
  paginator.paginate({});
  ASSERT_EQ(paginator.pages.size(), 1u);
  EXPECT_TRUE(paginator.pages[0].items.empty());
  // The page counts as numbered and has number 1, yet it holds no page number item: the first
  // page's number is kept but not printed.
  EXPECT_TRUE(paginator.pages[0].numbered);
  EXPECT_EQ(paginator.pages[0].number, 1u);
  EXPECT_TRUE(paginator.layouts.empty());
}

TEST(PaginationTable, TopOfPageAllowsAHundredthOfAPoint) {
  const Script s;
  Paginator paginator(s, shared_typesetter(), {}, {}, {}, page_size(Paper::UsLetter), 12);
  // y is a running sum of float heights, so a tiny excess over 72 must still count as the top:
  // 72.009 does, 72.02 does not. Only the first entry has to name std::pair; the braces after it
  // convert to that type.
  for (auto [y, top] : {std::pair{72.0f, true}, {72.009f, true}, {72.02f, false}, {84.0f, false}}) {
    paginator.y = y;
    EXPECT_EQ(paginator.at_top(), top) << y;
  }
}

TEST(PaginationTable, SceneNumbersStandOnlyBesideAHeadingsFirstLines) {
  Script s = script_of({block(BlockKind::SceneHeading, words(6 * 60)), action_lines(1)});
  s.settings.scene_numbers = true;
  const auto ts = run(s);
  EXPECT_EQ(summary(ts), "T0[0-54] S0 S0 | T0[54-60] T1[0-1] P");

  // The drama layout prints no scene numbers at all.
  Script drama;
  drama.settings.language = Language::Urdu;
  drama.settings.urdu_format = Format::Drama;
  drama.settings.scene_numbers = true;
  drama.blocks = {block(BlockKind::SceneHeading, "اندر۔ گھر"), block(BlockKind::Action, "وہ آتا ہے۔")};
  // Binding the loop to the pages member keeps the whole temporary result of run alive until the
  // loop ends.
  for (const auto& page : run(drama).pages) {
    for (const auto& item : page.items) EXPECT_NE(item.kind, DisplayItemKind::SceneNumber);
  }
}

TEST(PaginationTable, RightToLeftRevisionsAndColumnsStandMirrored) {
  Script s;
  s.settings.language = Language::Urdu;
  s.settings.paper = Paper::A4;
  s.blocks = {block(BlockKind::Action, urdu_words(3)), block(BlockKind::Character, "علی"),
              block(BlockKind::Dialogue, urdu_words(2)), block(BlockKind::Character, "زید"),
              block(BlockKind::Dialogue, urdu_words(2))};
  s.blocks[0].revision = 1;
  // Pairs blocks 3 and 4 with the speech in blocks 1 and 2.
  s.blocks[3].dual = true;
  const auto ts = run(s);
  // settings.revision is left at its default here: the revised line still gets its asterisk, R0,
  // but no L item is printed.
  EXPECT_EQ(summary(ts), "T0[0-1] R0 T1[0-1] T2[0-1] T3[0-1] T4[0-1]");
  const auto& items = ts.pages[0].items;
  EXPECT_EQ(items[0].x, 55.0f) << "an A4 action right to left starts 55 pt from the left edge";
  EXPECT_EQ(items[1].x, 18.0f) << "the asterisk of a right-to-left line stands in the left margin";
  EXPECT_NEAR(items[1].y + ts.layouts[items[1].layout]->line(0).baseline,
              items[0].y + ts.layouts[items[0].layout]->line(0).baseline, 1e-3);
  // The columns change sides: the left speech stands right, the right one left of it.
  EXPECT_NEAR(items[2].x, 595 - 172.8f - 144, 1e-3);
  // On each side, cue and dialogue come to share a left edge: 278.2 for the first speech and 55
  // for the second. The second dialogue ends at 55 + 208.8 = 263.8, so 14.4 points stay free
  // between the columns.
  EXPECT_NEAR(items[3].x, 595 - 108 - 208.8f, 1e-3);
  EXPECT_NEAR(items[4].x, 595 - 396 - 144, 1e-3);
  EXPECT_NEAR(items[5].x, 595 - 331.2f - 208.8f, 1e-3);
}

TEST(PaginationTable, AnEmptyContinuedWordAddsNothing) {
  Script s = script_of({action_lines(49), cue("ali"), dialogue_lines(4)});
  // Written straight into the word map instead of through set.
  s.vocabulary.words[{false, Keyword::Continued}] = "";
  const auto ts = run(s);
  ASSERT_EQ(ts.pages.size(), 2u);
  const auto& again = ts.pages[1].items.front();
  ASSERT_EQ(again.kind, DisplayItemKind::ContinuedCue);
  // The repeated cue is still placed as an item of its own, and its text ends at the name, with no
  // space left behind it.
  EXPECT_EQ(layout_text(ts, again), "ALI");
}

}  // namespace
}  // namespace qirt

namespace qirt {
namespace {

// A dual pair whose speeches differ in direction: the pair's columns follow
// its first cue, and each speech stays in its own column.
TEST(PaginationTable, MixedDirectionDualPairsKeepSeparateColumns) {
  struct Speaker {
    const char* name;
    const char* line;
  };
  const Speaker english{"ali", "wordsmith wordsmith"};
  const Speaker urdu{"زید", "کہانی کہانی"};
  struct PairCase {
    const char* name;
    Speaker left, right;
    // The expected x of items 0 to 3, in the order they are placed.
    float cue_left, dialogue_left, cue_right, dialogue_right;
  };
  constexpr float w = 612;
  const PairCase cases[] = {
      {"English and English", english, english, 172.8f, 108, 396, 331.2f},
      {"Urdu and Urdu: the columns change sides", urdu, urdu, w - 172.8f - 144, w - 108 - 208.8f,
       w - 396 - 144, w - 331.2f - 208.8f},
      {"English then Urdu: the Urdu speech stays in the right column", english, urdu, 172.8f, 108, 396, 331.2f},
      {"Urdu then English: the English speech stays left of it", urdu, english, w - 172.8f - 144,
       w - 108 - 208.8f, w - 396 - 144, w - 331.2f - 208.8f},
  };
  for (const PairCase& c : cases) {
    auto right = cue(c.right.name);
    right.dual = true;
    const auto ts = run(script_of({cue(c.left.name), block(BlockKind::Dialogue, c.left.line), right,
                                   block(BlockKind::Dialogue, c.right.line)}));
    ASSERT_EQ(summary(ts), "T0[0-1] T1[0-1] T2[0-1] T3[0-1]") << c.name;
    const auto& items = ts.pages[0].items;
    EXPECT_NEAR(items[0].x, c.cue_left, 1e-3) << c.name;
    EXPECT_NEAR(items[1].x, c.dialogue_left, 1e-3) << c.name;
    EXPECT_NEAR(items[2].x, c.cue_right, 1e-3) << c.name;
    EXPECT_NEAR(items[3].x, c.dialogue_right, 1e-3) << c.name;
    // The columns never overlap: each line's ink stays inside its column.
    for (std::size_t k = 0; k < 4; ++k) {
      const ShapedText& text = *ts.layouts[items[k].layout];
      // The reference column comes from the same geometry as in the page model: items 0 and 2 are
      // cues, 1 and 3 dialogue, and the first two belong to column 0.
      const BlockGeometry g = BlockGeometry::screenplay(k == 0 || k == 2 ? BlockKind::Character
                                                                           : BlockKind::Dialogue,
                                                        k < 2 ? 0 : 1);
      // Compares pointers, not text. It works because the cases copy the two Speaker constants
      // above, so a new case must be built from those as well.
      const bool pair_mirrored = c.left.name == urdu.name;
      const float column_x = pair_mirrored ? w - g.x - g.width : g.x;
      // An item's x is its column's left edge even when the text runs right to left, so the ink is
      // found from the line's own offset and advance. An Urdu cue in the plain right column has x
      // 396, but its ink ends near 396 + 144 = 540.
      const float ink_left = items[k].x + text.line(0).x;
      const float ink_right = ink_left + text.line(0).advance;
      EXPECT_GE(ink_left, column_x - 1e-3) << c.name << " item " << k;
      EXPECT_LE(ink_right, column_x + g.width + 1e-3) << c.name << " item " << k;
      // Each speech starts at its own column's edge in its own direction.
      const bool right_to_left = (k < 2 ? c.left : c.right).name == urdu.name;
      EXPECT_NEAR(right_to_left ? ink_right : ink_left, right_to_left ? column_x + g.width : column_x, 0.5f)
          << c.name << " item " << k;
    }
  }

  // Two pairs in a row: each takes the direction of its own first cue.
  auto english_answer = cue(english.name);
  english_answer.dual = true;
  auto urdu_answer = cue(urdu.name);
  urdu_answer.dual = true;
  const auto ts = run(script_of({cue(urdu.name), block(BlockKind::Dialogue, urdu.line), english_answer,
                                 block(BlockKind::Dialogue, english.line), cue(english.name),
                                 block(BlockKind::Dialogue, english.line), urdu_answer,
                                 block(BlockKind::Dialogue, urdu.line)}));
  // Two pairs of one-line cues and speeches give eight items, all on the first page, which adds no
  // page number.
  ASSERT_EQ(ts.pages[0].items.size(), 8u);
  // The first four are mirrored for the Urdu cue that opens the first pair, the last four plain
  // for the English one. The direction of the answering cue changes neither.
  const float xs[] = {w - 172.8f - 144, w - 108 - 208.8f, w - 396 - 144, w - 331.2f - 208.8f,
                      172.8f,           108,              396,           331.2f};
  for (std::size_t k = 0; k < 8; ++k) EXPECT_NEAR(ts.pages[0].items[k].x, xs[k], 1e-3) << k;
}

}  // namespace
}  // namespace qirt
