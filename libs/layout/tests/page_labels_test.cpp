#include "qirt/layout/page_labels.hpp"

#include "typeset_fixture.hpp"

#include <gtest/gtest.h>

namespace qirt {
namespace {

using namespace qirt::testing;

TypesetScript run(const Script& script) { return typeset::typeset_script(script, shared_typesetter()); }

// Three pages of one action block each (a forced break before each).
Script three_pages() {
  Script s;
  for (int k = 0; k < 3; ++k) {
    auto b = action_lines(2);
    b.page_break_before = true;
    s.blocks.push_back(b);
  }
  return s;
}

std::vector<std::string> labels(const TypesetScript& ts) {
  std::vector<std::string> out;
  for (const auto& page : ts.pages) out.push_back(Page::label_text(page));
  return out;
}

std::vector<std::string> printed_numbers(const TypesetScript& ts) {
  std::vector<std::string> out;
  for (const auto& page : ts.pages) {
    std::string printed;
    for (const auto& item : page.items) {
      if (item.kind == DisplayItemKind::PageNumber) printed = layout_text(ts, item);
    }
    out.push_back(printed);
  }
  return out;
}

TEST(PageLabels, UnlockedScriptsNumberPagesAndSkipTheFirst) {
  const auto ts = run(three_pages());
  EXPECT_EQ(labels(ts), (std::vector<std::string>{"1", "2", "3"}));
  for (const auto& page : ts.pages) EXPECT_FALSE(page.label);
  EXPECT_EQ(printed_numbers(ts), (std::vector<std::string>{"", "2.", "3."}));
  const auto& number = ts.pages[1].items.back();
  EXPECT_EQ(number.x, 612 - 144.0f);
  EXPECT_EQ(number.y + ts.layouts[number.layout]->line(0).top, 36.0f);
  EXPECT_NEAR(number.x + ts.layouts[number.layout]->line(0).x + ts.layouts[number.layout]->layout.width, 540.0f,
              1e-3) << "the number ends one inch from the right edge";
  EXPECT_EQ(typeset::page_label_of_block(ts, 2), "3");
  EXPECT_EQ(typeset::page_of_block(ts, 9), std::nullopt);
}

TEST(PageLabels, LockingCapturesAndHonoursLabels) {
  Script s = three_pages();
  s.blocks[1] = action_lines(60);  // splits across pages 2 and 3, pushing the third block to page 4
  s.blocks[1].page_break_before = true;
  auto ts = run(s);
  const auto locks = typeset::page_locks(ts);
  ASSERT_EQ(locks.size(), 4u);
  EXPECT_EQ(locks[0], (PageLockEntry{0, "1", false}));
  EXPECT_EQ(locks[1], (PageLockEntry{1, "2", false}));
  EXPECT_EQ(locks[2], (PageLockEntry{1, "3", true}));
  EXPECT_EQ(locks[3], (PageLockEntry{2, "4", false}));

  // Store the first, second and fourth; then new material on page 2 pushes text over.
  s.blocks[0].page_lock = PageLock{"1", false};
  s.blocks[1].page_lock = PageLock{"2", false};
  s.blocks[2].page_lock = PageLock{"4", false};
  s.blocks[1] = action_lines(120);
  s.blocks[1].page_break_before = true;
  s.blocks[1].page_lock = PageLock{"2", false};
  ts = run(s);
  EXPECT_EQ(labels(ts), (std::vector<std::string>{"1", "2", "2A", "2B", "4"}));
  EXPECT_EQ(printed_numbers(ts), (std::vector<std::string>{"", "2.", "2A.", "2B.", "4."}));
  EXPECT_EQ(typeset::page_label_of_block(ts, 2), "4");
}

TEST(PageLabels, PagesBeforeTheFirstLockAreLetteredFromZero) {
  Script s = three_pages();
  s.blocks[2].page_lock = PageLock{"7", false};
  const auto ts = run(s);
  EXPECT_EQ(labels(ts), (std::vector<std::string>{"0A", "0B", "7"}));
  EXPECT_EQ(printed_numbers(ts), (std::vector<std::string>{"0A.", "0B.", "7."}));
}

TEST(PageLabels, LockedPagesStartAPageUnlessContinued) {
  Script s;
  s.blocks = {action_lines(1), action_lines(1), action_lines(1)};
  s.blocks[1].page_lock = PageLock{"5", true};
  // A continued lock matches only a page opening part-way through its block.
  EXPECT_EQ(summary(run(s)), "T0[0-1] T1[0-1] T2[0-1] P");
  EXPECT_EQ(labels(run(s)), (std::vector<std::string>{"0A"}));
  s.blocks[1].page_lock = PageLock{"5", false};
  const auto ts = run(s);
  EXPECT_EQ(summary(ts), "T0[0-1] P | T1[0-1] T2[0-1] P");
  EXPECT_EQ(labels(ts), (std::vector<std::string>{"0A", "5"}));
}

TEST(PageLabels, NumberTextInBothNumerals) {
  std::vector<Page> pages(2);
  pages[0].number = 7;
  pages[1].number = 8;
  pages[1].label = "12A";
  ScriptSettings western;
  ScriptSettings urdu;
  urdu.numerals = Numerals::Urdu;
  EXPECT_EQ(typeset::page_number_text(pages, western, 0), "7.");
  EXPECT_EQ(typeset::page_number_text(pages, western, 1), "12A.");
  EXPECT_EQ(typeset::page_number_text(pages, urdu, 0), "۷");
  EXPECT_EQ(typeset::page_number_text(pages, urdu, 1), "۱۲A");
}

TEST(PageLabels, LabelOneShowsNoNumberAndTheEpisodeHeaderReplacesNumbers) {
  Script s = three_pages();
  s.blocks[0].page_lock = PageLock{"1A", false};
  EXPECT_EQ(printed_numbers(run(s)), (std::vector<std::string>{"1A.", "1B.", "1C."}));
  s.blocks[0].page_lock.reset();
  s.settings.episode_header = true;
  EXPECT_EQ(printed_numbers(run(s)), (std::vector<std::string>{"", "", ""}));
}

TEST(PageLabels, BlockLabelsStayAsciiWhateverTheNumerals) {
  Script s = three_pages();
  s.settings.numerals = Numerals::Urdu;
  const auto ts = run(s);
  EXPECT_EQ(typeset::page_of_block(ts, 2), 2u);
  EXPECT_EQ(typeset::page_label_of_block(ts, 2), "3");
  EXPECT_EQ(printed_numbers(ts), (std::vector<std::string>{"", "۲", "۳"}));
}

TEST(PageLabels, TitlePageIsNeitherNumberedLabelledNorCaptured) {
  Script s = three_pages();
  s.title.fields.push_back(TitleField{"title", "The Road", {}, std::nullopt, std::nullopt, false});
  s.blocks[1].page_lock = PageLock{"2", false};
  const auto ts = run(s);
  ASSERT_EQ(ts.pages.size(), 4u);
  EXPECT_FALSE(ts.pages[0].numbered);
  EXPECT_EQ(ts.pages[0].number, 0u);
  EXPECT_FALSE(ts.pages[0].label);
  EXPECT_EQ(ts.pages[1].number, 1u);
  EXPECT_EQ(labels(ts), (std::vector<std::string>{"0", "0A", "2", "2A"}));
  EXPECT_EQ(printed_numbers(ts), (std::vector<std::string>{"", "0A.", "2.", "2A."}));
  const auto locks = typeset::page_locks(ts);
  ASSERT_EQ(locks.size(), 3u);
  EXPECT_EQ(locks[0], (PageLockEntry{0, "0A", false}));
  EXPECT_EQ(typeset::page_label_of_block(ts, 0), "0A");
}

}  // namespace
}  // namespace qirt

namespace qirt {
namespace {

// What "Lock pages" does: the captured labels stored on their blocks.
Script locked(Script s, const std::vector<PageLockEntry>& locks) {
  for (const auto& lock : locks) s.blocks[lock.block].page_lock = PageLock{lock.label, lock.continued};
  return s;
}

// Per numbered page: its label and the first text line it opens with.
std::vector<std::string> openings(const TypesetScript& ts) {
  std::vector<std::string> out;
  for (const auto& page : ts.pages) {
    if (!page.numbered) continue;
    std::string opening = Page::label_text(page) + ":";
    for (const auto& item : page.items) {
      if (item.kind != DisplayItemKind::Text) continue;
      opening += std::to_string(item.index) + "[" + std::to_string(item.first_line) + "]";
      break;
    }
    out.push_back(opening);
  }
  return out;
}

Block cue(std::string name) { return block(BlockKind::Character, std::move(name)); }

TEST(PageLocks, PagesOpeningInsideASpeechKeepTheirLabels) {
  // The speech splits between its two dialogue blocks: page 2 opens with the
  // repeated cue and block 3.
  Script s;
  s.blocks = {action_lines(49), cue("ali"), dialogue_lines(2), dialogue_lines(3), action_lines(1)};
  auto ts = run(s);
  ASSERT_EQ(summary(ts), "T0[0-49] T1[0-1] T2[0-2] M1 | C1 T3[0-3] T4[0-1] P");
  const auto locks = typeset::page_locks(ts);
  ASSERT_EQ(locks, (std::vector<PageLockEntry>{{0, "1", false}, {3, "2", false}}));

  // Typeset again with the locks stored: the same pages, the same labels.
  Script with_locks = locked(s, locks);
  const auto again = run(with_locks);
  EXPECT_EQ(summary(again), summary(ts));
  EXPECT_EQ(openings(again), (std::vector<std::string>{"1:0[0]", "2:3[0]"}));
  EXPECT_EQ(typeset::page_locks(again), locks);

  // Material cut from page 1 leaves room for the whole speech, yet the
  // locked page still opens with its block, under the repeated cue.
  with_locks.blocks[0] = action_lines(40);
  with_locks.blocks[0].page_lock = PageLock{"1", false};
  ts = run(with_locks);
  EXPECT_EQ(summary(ts), "T0[0-40] T1[0-1] T2[0-2] M1 | C1 T3[0-3] T4[0-1] P");
  EXPECT_EQ(openings(ts), (std::vector<std::string>{"1:0[0]", "2:3[0]"}));

  // Material added to page 1 pushes the start of the speech over: the page
  // it spills onto is 1A, and the locked block still opens page 2.
  with_locks.blocks[0] = action_lines(53);
  with_locks.blocks[0].page_lock = PageLock{"1", false};
  ts = run(with_locks);
  EXPECT_EQ(summary(ts), "T0[0-53] | T1[0-1] T2[0-2] M1 P | C1 T3[0-3] T4[0-1] P");
  EXPECT_EQ(openings(ts), (std::vector<std::string>{"1:0[0]", "1A:1[0]", "2:3[0]"}));
}


TEST(PageLocks, DramaSpeechesBreakAtALockedBlock) {
  // The cue stands beside its speech, so page 2 opens with block 3 itself.
  Script s;
  s.settings.language = Language::Urdu;
  s.settings.urdu_format = Format::Drama;
  s.blocks = {block(BlockKind::Action, urdu_words(520)), cue("علی"), block(BlockKind::Dialogue, urdu_words(20)),
              block(BlockKind::Dialogue, urdu_words(30)), block(BlockKind::Action, "وہ چلا جاتا ہے۔")};
  auto ts = run(s);
  ASSERT_EQ(summary(ts), "T0[0-24] T1[0-1] T2[0-2] | T3[0-2] T4[0-1] E P");
  const auto locks = typeset::page_locks(ts);
  ASSERT_EQ(locks, (std::vector<PageLockEntry>{{0, "1", false}, {3, "2", false}}));

  Script with_locks = locked(s, locks);
  EXPECT_EQ(summary(run(with_locks)), summary(ts));
  with_locks.blocks[0].text = urdu_words(300);
  ts = run(with_locks);
  EXPECT_EQ(summary(ts), "T0[0-14] T1[0-1] T2[0-2] | T3[0-2] T4[0-1] E P");
  EXPECT_EQ(openings(ts), (std::vector<std::string>{"1:0[0]", "2:3[0]"}));
}

TEST(PageLocks, ALockWhereAUnitCannotBreakStartsThePageWithTheUnit) {
  // A lock on a speech's first line, or on any block of a dual pair: the
  // page opens with the cue, and the locked block's page takes the label.
  auto answer = cue("zed");
  answer.dual = true;
  struct LockCase {
    const char* name;
    std::size_t locked;
  };
  const LockCase cases[] = {{"the first line under the cue", 2}, {"the answer of a dual pair", 3},
                            {"the answer's dialogue", 4}};
  for (const LockCase& c : cases) {
    Script s;
    s.blocks = {action_lines(2), cue("ali"), dialogue_lines(1), answer, dialogue_lines(1), action_lines(1)};
    if (c.locked == 2) s.blocks[3].dual = false;
    s.blocks[c.locked].page_lock = PageLock{"7", false};
    const auto ts = run(s);
    EXPECT_EQ(summary(ts), "T0[0-2] P | T1[0-1] T2[0-1] T3[0-1] T4[0-1] T5[0-1] P") << c.name;
    EXPECT_EQ(labels(ts), (std::vector<std::string>{"0A", "7"})) << c.name;
  }
}

TEST(PageLocks, ALockedBlockInsideASpeechStillSplitsTheLinesBeforeIt) {
  // The lines before the locked block do not all fit: they split by the
  // usual rules, and the locked block still opens a page of its own.
  Script s;
  s.blocks = {action_lines(48), cue("ali"), dialogue_lines(6), dialogue_lines(1)};
  s.blocks[0].page_lock = PageLock{"1", false};
  s.blocks[3].page_lock = PageLock{"2", false};
  const auto ts = run(s);
  EXPECT_EQ(summary(ts), "T0[0-48] T1[0-1] T2[0-3] M1 | C1 T2[3-6] M1 P | C1 T3[0-1] P");
  EXPECT_EQ(openings(ts), (std::vector<std::string>{"1:0[0]", "1A:2[3]", "2:3[0]"}));
}

}  // namespace
}  // namespace qirt
