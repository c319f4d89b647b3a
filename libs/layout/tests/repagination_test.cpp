// Typesetting again after an edit takes over the pages the edit left as they
// were; the result must be exactly that of paginating from the first page.
// Random bilingual scripts take random edits, and after each one the
// incremental result is compared with a full run, dump for dump.

#include "qirt/layout/repagination.hpp"
#include "qirt/layout/typeset.hpp"
#include "typeset_fixture.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

namespace qirt {
namespace {

using testing::block;
using testing::full_dump;
using testing::urdu_words;
using testing::words;

struct Dice {
  std::mt19937 random;
  explicit Dice(unsigned seed) : random(seed) {}
  std::size_t below(std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random); }
  bool chance(int percent) { return below(100) < std::size_t(percent); }
};

// Mostly short texts, now and then one long enough to break across pages.
std::string some_text(Dice& dice, bool urdu) {
  const std::size_t count = dice.chance(8) ? 40 + dice.below(200) : 1 + dice.below(25);
  std::string text = urdu ? urdu_words(count) : words(count);
  text += " " + std::to_string(dice.below(1000));
  return text;
}

Block some_block(Dice& dice, bool drama_script) {
  static constexpr BlockKind kinds[] = {BlockKind::SceneHeading, BlockKind::Action,   BlockKind::Action,
                                        BlockKind::Character,    BlockKind::Character, BlockKind::Parenthetical,
                                        BlockKind::Dialogue,     BlockKind::Dialogue,  BlockKind::Dialogue,
                                        BlockKind::Transition,   BlockKind::Shot,      BlockKind::Centered,
                                        BlockKind::Lyric};
  const BlockKind kind = kinds[dice.below(std::size(kinds))];
  const bool urdu = drama_script ? !dice.chance(10) : dice.chance(40);
  std::string text = kind == BlockKind::Character     ? (urdu ? "آمنہ" : "amna")
                     : kind == BlockKind::Parenthetical ? "(softly)"
                     : kind == BlockKind::Centered && dice.chance(30) ? "BREAK"
                                                                      : some_text(dice, urdu);
  Block b = block(kind, std::move(text));
  b.dual = kind == BlockKind::Character && dice.chance(30);
  b.page_break_before = dice.chance(3);
  if (dice.chance(10)) b.revision = 1;
  if (dice.chance(15)) b.marks.push_back(Mark{0, 4, Emphasis{dice.chance(50), dice.chance(50), dice.chance(30)}});
  return b;
}

Script some_script(Dice& dice, std::size_t blocks) {
  Script s;
  const bool drama_script = dice.chance(25);
  s.settings.language = drama_script ? Language::Urdu : Language::Bilingual;
  if (drama_script) s.settings.urdu_format = Format::Drama;
  s.settings.scene_numbers = dice.chance(70);
  s.settings.revision = 1;
  if (dice.chance(40)) s.title.fields = {TitleField{"title", "THE RIVER / دریا", {}, {}, {}, false}};
  for (std::size_t k = 0; k < blocks; ++k) s.blocks.push_back(some_block(dice, drama_script));
  return s;
}

// One edit of the kinds a writer makes: typing, deleting, new and removed
// blocks, kind changes, dual and break flags, revisions and page locks.
void edit(Dice& dice, Script& s) {
  const bool drama_script = s.settings.urdu_format == Format::Drama;
  if (s.blocks.empty()) {
    s.blocks.push_back(some_block(dice, drama_script));
    return;
  }
  const std::size_t at = dice.below(s.blocks.size());
  Block& b = s.blocks[at];
  switch (dice.below(10)) {
    case 0:
    case 1: b.text += dice.chance(50) ? " کتاب" : " wordsmith"; break;
    case 2:  // the last word deleted
      b.text.resize(b.text.find_last_of(' ') == std::string::npos ? 0 : b.text.find_last_of(' '));
      b.marks.clear();
      break;
    case 3: s.blocks.insert(s.blocks.begin() + std::ptrdiff_t(at), some_block(dice, drama_script)); break;
    case 4: s.blocks.erase(s.blocks.begin() + std::ptrdiff_t(at)); break;
    case 5: b.kind = some_block(dice, drama_script).kind; break;
    case 6: b.dual = !b.dual; break;
    case 7: b.page_break_before = !b.page_break_before; break;
    case 8:
      if (b.revision) b.revision.reset();
      else b.revision = 1;
      break;
    case 9:
      if (b.page_lock) b.page_lock.reset();
      else b.page_lock = PageLock{std::to_string(1 + dice.below(9)), dice.chance(30)};
      break;
  }
}

// Pages, items, labels and every layout's text, box and line boxes, exactly:
// what a wrong index or a layout out of place would change. (The glyphs of
// each layout follow from these inputs and are compared by the shaping tests.)
std::string page_dump(const TypesetScript& ts) {
  std::ostringstream out;
  out.precision(9);
  for (const Page& page : ts.pages) out << page << '\n';
  for (std::uint64_t p : ts.block_pages) out << p << ' ';
  out << '\n';
  for (const OffsetMap& map : ts.block_maps) {
    out << "map " << map.text_len;
    for (auto [a, b] : map.pairs) out << ' ' << a << ':' << b;
    out << '\n';
  }
  for (const SharedText& t : ts.layouts) {
    out << t->text << " w" << t->width << ' ' << t->align << " rtl" << t->rtl << " s" << t->font_size;
    for (const Mark& m : t->marks) out << ' ' << m.start << '-' << m.end;
    for (const LineBox& line : t->layout.lines) {
      out << " [" << line.top << ' ' << line.bottom << ' ' << line.baseline << ' ' << line.x << ' ' << line.start
          << '-' << line.end << ']';
    }
    out << '\n';
  }
  return out.str();
}

// Random scripts edited 40 times each: after every edit, the incremental
// run's pages must be exactly those of a run from nothing.
template <class EditFn>
void expect_edits_give_the_full_runs_pages(unsigned first_seed, unsigned last_seed, EditFn edit_script) {
  Typesetter incremental = testing::make_typesetter();
  Typesetter full = testing::make_typesetter();
  for (unsigned seed = first_seed; seed <= last_seed; ++seed) {
    Dice dice(seed);
    Script s = some_script(dice, 30 + dice.below(60));
    for (int step = 0; step < 40; ++step) {
      const std::string got = page_dump(typeset::typeset_script(s, incremental));
      full.forget_previous_run();
      const std::string expected = page_dump(typeset::typeset_script(s, full));
      ASSERT_EQ(got, expected) << "seed " << seed << ", step " << step;
      edit_script(dice, s);
    }
  }
}

TEST(Repagination, EveryEditGivesExactlyTheFullRunsPages) {
  expect_edits_give_the_full_runs_pages(1, 8, [](Dice& dice, Script& s) { edit(dice, s); });
}

// Edits whose reach goes past the blocks they touch: a cue renamed or a
// scene split changes the continued marks of later cues, a speech turned to
// Urdu turns its drama cue, several blocks replaced at once, settings that
// every flag depends on, page labels that change the printed numbers of
// pages after them, and scene numbers set by hand, which renumber the
// scenes after them.
void far_reaching_edit(Dice& dice, Script& s) {
  const bool drama_script = s.settings.urdu_format == Format::Drama;
  if (s.blocks.size() < 4) {
    s.blocks.push_back(some_block(dice, drama_script));
    return;
  }
  const std::size_t at = dice.below(s.blocks.size());
  Block& b = s.blocks[at];
  switch (dice.below(11)) {
    case 0: b = block(BlockKind::Character, dice.chance(50) ? "bilal" : (dice.chance(50) ? "آمنہ" : "amna")); break;
    case 1: s.blocks.insert(s.blocks.begin() + std::ptrdiff_t(at), block(BlockKind::SceneHeading, "INT. YARD")); break;
    case 2: {  // a scene heading taken away, so two scenes become one
      std::size_t h = at;
      while (h < s.blocks.size() && s.blocks[h].kind != BlockKind::SceneHeading) ++h;
      if (h < s.blocks.size()) s.blocks.erase(s.blocks.begin() + std::ptrdiff_t(h));
      break;
    }
    case 3: b.text = dice.chance(50) ? testing::urdu_words(1 + dice.below(20)) : words(1 + dice.below(20)); break;
    case 4: {  // a stretch of blocks replaced by others, as a paste over a selection does
      const std::size_t end = std::min(s.blocks.size(), at + 1 + dice.below(6));
      std::vector<Block> pasted;
      for (std::size_t k = dice.below(6); k > 0; --k) pasted.push_back(some_block(dice, drama_script));
      s.blocks.erase(s.blocks.begin() + std::ptrdiff_t(at), s.blocks.begin() + std::ptrdiff_t(end));
      s.blocks.insert(s.blocks.begin() + std::ptrdiff_t(at), pasted.begin(), pasted.end());
      break;
    }
    case 5: s.settings.auto_continued = !s.settings.auto_continued; break;
    case 6: s.settings.language = s.settings.language == Language::Urdu ? Language::Bilingual : Language::Urdu; break;
    case 7: edit(dice, s); break;
    case 8: s.settings.numerals = s.settings.numerals == Numerals::Urdu ? Numerals::Western : Numerals::Urdu; break;
    case 9: b.page_lock = PageLock{std::to_string(10 + dice.below(9)), false}; break;  // page numbers of one length
    case 10: {
      std::size_t h = at;
      while (h < s.blocks.size() && s.blocks[h].kind != BlockKind::SceneHeading) ++h;
      if (h == s.blocks.size()) break;
      auto& number = s.blocks[h].scene_number;
      if (number && dice.chance(50)) number.reset();
      else number = dice.chance(50) ? std::to_string(3 + dice.below(20)) : "7A";
      break;
    }
  }
}

TEST(Repagination, EditsReachingPastTheirBlocksGiveExactlyTheFullRunsPages) {
  expect_edits_give_the_full_runs_pages(21, 30, [](Dice& dice, Script& s) { far_reaching_edit(dice, s); });
}

TEST(Repagination, OneThreadAndThePoolShapeTheSameScripts) {
  const FontCollection fonts = fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR));
  for (unsigned seed = 11; seed <= 13; ++seed) {
    Dice dice(seed);
    const Script s = some_script(dice, 120);
    Typesetter alone(fonts, fonts::default_font_setup(), 0);
    Typesetter pool(fonts, fonts::default_font_setup());
    EXPECT_EQ(full_dump(typeset::typeset_script(s, pool)), full_dump(typeset::typeset_script(s, alone)))
        << "seed " << seed;
  }
}

// The edits a writer makes, one after another on one script, each checked
// against a full run: where pagination resumes, where it meets the old pages
// again, and what it takes over from them.
TEST(Repagination, TheWritersEditsEachGiveTheFullRunsPages) {
  Script s;
  s.settings.language = Language::Bilingual;
  s.settings.scene_numbers = true;
  for (int k = 0; k < 40; ++k) {
    const bool urdu = k % 3 == 1;
    std::string heading = urdu ? "اندر۔ گھر " : "INT. HOUSE ";
    heading.append(std::to_string(k));
    s.blocks.push_back(block(BlockKind::SceneHeading, heading));
    s.blocks.push_back(block(BlockKind::Action, urdu ? urdu_words(20 + std::size_t(k % 4) * 9) : words(24 + std::size_t(k % 5) * 7)));
    s.blocks.push_back(block(BlockKind::Character, urdu ? "آمنہ" : "AMNA"));
    s.blocks.push_back(block(BlockKind::Dialogue, urdu ? urdu_words(12 + std::size_t(k % 6) * 5) : words(14 + std::size_t(k % 6) * 6)));
    if (k % 7 == 3) {  // a speech long enough to break across pages, with (MORE) and (CONT'D)
      s.blocks.push_back(block(BlockKind::Character, "BILAL"));
      s.blocks.push_back(block(BlockKind::Dialogue, words(260)));
    }
  }
  auto index_of = [&](BlockKind kind, std::size_t from) {
    while (from < s.blocks.size() && s.blocks[from].kind != kind) ++from;
    return from;
  };
  const std::size_t mid = s.blocks.size() / 2;
  struct Edit {
    const char* what;
    std::function<void()> apply;
  };
  const std::vector<Edit> edits = {
      {"a letter typed mid-speech", [&] { s.blocks[index_of(BlockKind::Dialogue, mid)].text.insert(5, 1, 'x'); }},
      {"a space typed, a word ends", [&] { s.blocks[index_of(BlockKind::Dialogue, mid)].text.insert(5, 1, ' '); }},
      {"an Urdu word typed", [&] { s.blocks[index_of(BlockKind::Action, 4)].text += " کتاب"; }},
      {"a block split in two",
       [&] {
         const std::size_t at = index_of(BlockKind::Action, mid);
         Block tail = s.blocks[at];
         const std::size_t cut = s.blocks[at].text.find(' ', s.blocks[at].text.size() / 2);
         tail.text = s.blocks[at].text.substr(cut + 1);
         s.blocks[at].text.resize(cut);
         s.blocks.insert(s.blocks.begin() + std::ptrdiff_t(at + 1), tail);
       }},
      {"two blocks joined",
       [&] {
         const std::size_t at = index_of(BlockKind::Action, mid);
         s.blocks[at].text.append(1, ' ').append(s.blocks[at + 1].text);
         s.blocks.erase(s.blocks.begin() + std::ptrdiff_t(at + 1));
       }},
      {"a paragraph pasted", [&] { s.blocks[index_of(BlockKind::Action, 20)].text.append(1, ' ').append(words(90)); }},
      {"blocks deleted across a page break",
       [&] { s.blocks.erase(s.blocks.begin() + std::ptrdiff_t(mid - 6), s.blocks.begin() + std::ptrdiff_t(mid + 6)); }},
      {"the first speech grows", [&] { s.blocks[index_of(BlockKind::Dialogue, 0)].text.append(1, ' ').append(words(40)); }},
      {"the long speech grows", [&] {
         std::size_t at = 0;
         while (at < s.blocks.size() && s.blocks[at].text.size() < 1000) ++at;
         s.blocks[at].text.append(1, ' ').append(words(30));
       }},
      {"a speech made dual", [&] { s.blocks[index_of(BlockKind::Character, mid)].dual = true; }},
      {"a dual pair undone", [&] { s.blocks[index_of(BlockKind::Character, mid)].dual = false; }},
      {"a page break before a block", [&] { s.blocks[index_of(BlockKind::SceneHeading, 30)].page_break_before = true; }},
      {"the page break taken away", [&] { s.blocks[index_of(BlockKind::SceneHeading, 30)].page_break_before = false; }},
      {"a page locked", [&] { s.blocks[index_of(BlockKind::SceneHeading, mid)].page_lock = PageLock{"12", false}; }},
      {"a heading turned into action", [&] { s.blocks[index_of(BlockKind::SceneHeading, mid + 8)].kind = BlockKind::Action; }},
      {"the last block deleted", [&] { s.blocks.pop_back(); }},
      {"a block added at the end", [&] { s.blocks.push_back(block(BlockKind::Transition, "CUT TO:")); }},
      {"the first block deleted", [&] { s.blocks.erase(s.blocks.begin()); }},
      {"revisions shown, two late blocks revised",
       [&] {
         s.settings.revision = 1;
         s.blocks[index_of(BlockKind::Action, mid + 20)].revision = 1;
         s.blocks[index_of(BlockKind::Action, s.blocks.size() - 12)].revision = 1;
       }},
      // The asterisk is now made before the scene numbers of the pages between.
      {"an early block revised", [&] { s.blocks[index_of(BlockKind::Action, 8)].revision = 1; }},
      {"the early revision taken back", [&] { s.blocks[index_of(BlockKind::Action, 8)].revision.reset(); }},
  };
  Typesetter incremental = testing::make_typesetter();
  Typesetter full = testing::make_typesetter();
  typeset::typeset_script(s, incremental);
  for (const Edit& edit : edits) {
    edit.apply();
    const std::string got = page_dump(typeset::typeset_script(s, incremental));
    full.forget_previous_run();
    ASSERT_EQ(got, page_dump(typeset::typeset_script(s, full))) << edit.what;
  }
}

// A result's lists are held in chunks shared with the run before. Edits
// next to the chunks' edges, blocks added and taken away there, and edits
// that add or take away pages each give a full run's pages; the result
// shown before the edit keeps its own; and a letter typed leaves every
// chunk of block layouts and maps but its own shared with that result.
TEST(Repagination, EditsAtTheEdgesOfSharedChunksGiveTheFullRunsPagesAndLeaveTheLastOneAlone) {
  constexpr std::size_t chunk = SharedTexts::chunk_size;
  Dice dice(21);
  Script s = some_script(dice, 5 * chunk + 7);
  s.settings.language = Language::Bilingual;
  s.settings.urdu_format = Format::Screenplay;
  struct Edit {
    const char* what;
    std::size_t at;
    enum { Type, Insert, Remove, Paste, Cut } how;
  };
  const Edit edits[] = {
      {"a letter at a chunk's last block", chunk - 1, Edit::Type},
      {"a letter at the next chunk's first block", chunk, Edit::Type},
      {"a block added before a chunk's edge", 2 * chunk - 1, Edit::Insert},
      {"a block added at the edge", 2 * chunk, Edit::Insert},
      {"a block taken away at the edge", 2 * chunk, Edit::Remove},
      {"a block taken away after the edge", 3 * chunk + 1, Edit::Remove},
      {"a letter in the last block", 5 * chunk + 6, Edit::Type},
      {"a page's worth pasted", chunk + 3, Edit::Paste},
      {"the paste cut again", chunk + 3, Edit::Cut},
      {"a letter in the first block", 0, Edit::Type},
      {"a block added at the end", 5 * chunk + 7, Edit::Insert},
  };
  Typesetter incremental = testing::make_typesetter();
  Typesetter full = testing::make_typesetter();
  std::shared_ptr<const TypesetScript> shown = typeset::typeset_shared(s, incremental);
  for (const Edit& e : edits) {
    const std::string shown_dump = page_dump(*shown);
    const std::size_t at = std::min(e.at, s.blocks.size() - 1);
    switch (e.how) {
      case Edit::Type: s.blocks[at].text += s.blocks[at].is_rtl(Language::Bilingual) ? "ک" : "x"; break;
      case Edit::Insert:
        s.blocks.insert(s.blocks.begin() + std::ptrdiff_t(std::min(e.at, s.blocks.size())), some_block(dice, false));
        break;
      case Edit::Remove: s.blocks.erase(s.blocks.begin() + std::ptrdiff_t(at)); break;
      case Edit::Paste: s.blocks[at].text += " " + words(700); break;
      case Edit::Cut: s.blocks[at].text.resize(s.blocks[at].text.size() - words(700).size() - 1); break;
    }
    const auto edited = typeset::typeset_shared(s, incremental);
    full.forget_previous_run();
    ASSERT_EQ(page_dump(*edited), page_dump(typeset::typeset_script(s, full))) << e.what;
    EXPECT_EQ(page_dump(*shown), shown_dump) << e.what << ": the result shown before changed";
    if (e.how == Edit::Type) {
      const std::size_t whole = s.blocks.size() / chunk;  // chunks holding only block layouts
      EXPECT_GE(edited->layouts.shared_chunks(shown->layouts), whole - 1) << e.what;
      EXPECT_GE(edited->block_maps.shared_chunks(shown->block_maps), whole - 1) << e.what;
    }
    if (e.how == Edit::Paste) {
      EXPECT_GT(edited->pages.size(), shown->pages.size()) << e.what;
    }
    shown = edited;
  }
}

// The changes an edit tells, as an editor's log gives them: the blocks left
// alone at each end, or fewer (a commit may replace a block by its equal).
BlockChanges told_changes(Dice& dice, const std::vector<Block>& then, const std::vector<Block>& now) {
  BlockChanges c{now.size(), then.size(), 0, 0};
  const std::size_t shorter = std::min(now.size(), then.size());
  while (c.front < shorter && then[c.front] == now[c.front]) ++c.front;
  while (c.front + c.back < shorter && then[then.size() - 1 - c.back] == now[now.size() - 1 - c.back]) ++c.back;
  if (dice.chance(30)) c.front -= dice.below(std::min<std::size_t>(c.front, 3) + 1);
  if (dice.chance(30)) c.back -= dice.below(std::min<std::size_t>(c.back, 3) + 1);
  return c;
}

// A run told which blocks changed since the last run's takes that instead of
// comparing; told for blocks the last run did not read (another stamp), or
// without a stamp to start from, it compares. Each gives the full run's pages.
TEST(Repagination, ChangesToldByTheCallerGiveExactlyTheFullRunsPages) {
  Typesetter incremental = testing::make_typesetter();
  Typesetter full = testing::make_typesetter();
  for (unsigned seed = 41; seed <= 46; ++seed) {
    Dice dice(seed);
    Script s = some_script(dice, 30 + dice.below(60));
    std::uint64_t stamp = 1000 * seed;
    typeset::typeset_script(s, incremental, KnownBlocks{stamp, 0, std::nullopt});
    for (int step = 0; step < 40; ++step) {
      const std::vector<Block> then = s.blocks;
      edit(dice, s);
      KnownBlocks known{stamp + 1, stamp, told_changes(dice, then, s.blocks)};
      if (step % 7 == 3) {
        // Told of other blocks: nothing changed, since a stamp the last run never had.
        known.since = stamp + 500;
        known.changes = BlockChanges::unchanged(s.blocks.size());
      }
      ++stamp;
      const std::string got = page_dump(typeset::typeset_script(s, incremental, known));
      full.forget_previous_run();
      ASSERT_EQ(got, page_dump(typeset::typeset_script(s, full))) << "seed " << seed << ", step " << step;
    }
  }
}

TEST(Repagination, AnUnchangedScriptGetsTheLastRunsResultShared) {
  Script s;
  for (int k = 0; k < 30; ++k) {
    s.blocks.push_back(block(BlockKind::SceneHeading, "INT. ROOM " + std::to_string(k)));
    s.blocks.push_back(testing::action_lines(3));
  }
  Typesetter typesetter = testing::make_typesetter();
  const auto first = typeset::typeset_shared(s, typesetter);
  EXPECT_EQ(typeset::typeset_shared(s, typesetter), first) << "the same result, not a copy";
  EXPECT_EQ(full_dump(typeset::typeset_script(s, typesetter)), full_dump(*first));
  s.blocks[3].text += " more";
  const auto edited = typeset::typeset_shared(s, typesetter);
  EXPECT_NE(edited, first);
  Typesetter full = testing::make_typesetter();
  EXPECT_EQ(full_dump(*edited), full_dump(typeset::typeset_script(s, full)));
}

TEST(Repagination, PagesAfterTheEditAreTakenOverWithTheirNumbersAndLabels) {
  // A long script with page locks: an edit on an early page pushes one
  // block over, so a later page opens differently and the labels that
  // follow change; an edit on a late page leaves the early pages alone.
  Script s;
  s.settings.scene_numbers = true;
  for (int k = 0; k < 60; ++k) {
    s.blocks.push_back(block(BlockKind::SceneHeading, "INT. ROOM " + std::to_string(k)));
    s.blocks.push_back(testing::action_lines(4 + std::size_t(k % 5)));
    s.blocks.push_back(block(BlockKind::Character, "AMNA"));
    s.blocks.push_back(testing::dialogue_lines(2 + std::size_t(k % 7)));
  }
  s.blocks[40].page_lock = PageLock{"3", false};
  s.blocks[120].page_lock = PageLock{"9", false};
  Typesetter incremental = testing::make_typesetter();
  Typesetter full = testing::make_typesetter();
  typeset::typeset_script(s, incremental);
  const auto check = [&](const char* what) {
    const TypesetScript got = typeset::typeset_script(s, incremental);
    full.forget_previous_run();
    EXPECT_EQ(full_dump(got), full_dump(typeset::typeset_script(s, full))) << what;
  };
  s.blocks[5].text += " " + words(12);
  check("two more lines on page 1");
  s.blocks[200].text += " " + words(40);
  check("a longer speech near the end");
  s.blocks.insert(s.blocks.begin() + 10, block(BlockKind::Action, words(30)));
  check("a block inserted");
  s.blocks.erase(s.blocks.begin() + 3);
  check("a block removed");
  s.blocks[100].revision = 1;
  s.settings.revision = 1;
  check("a revision");
  s.blocks[60].kind = BlockKind::Dialogue;
  check("a kind change that joins two units");
  check("nothing changed");
}


TEST(Repagination, PageNumbersAreShapedAgainWhenWhatTheyPrintChanges) {
  // The last run's page numbers are taken over by what they were shaped
  // from: each change below prints other numbers on the same pages.
  Script s;
  for (int k = 0; k < 40; ++k) {
    s.blocks.push_back(block(BlockKind::SceneHeading, "INT. ROOM " + std::to_string(k)));
    s.blocks.push_back(testing::action_lines(6 + std::size_t(k % 4)));
  }
  struct Change {
    const char* what;
    std::function<void(Script&)> apply;
  };
  const Change changes[] = {
      {"Urdu numerals", [](Script& script) { script.settings.numerals = Numerals::Urdu; }},
      {"an Urdu script, the numbers set right to left", [](Script& script) { script.settings.language = Language::Urdu; }},
      {"a page lock labelling the pages after it", [](Script& script) { script.blocks[30].page_lock = PageLock{"4A", false}; }},
      {"Western numerals again", [](Script& script) { script.settings.numerals = Numerals::Western; }},
      {"a bilingual script", [](Script& script) { script.settings.language = Language::Bilingual; }},
      {"the lock gone", [](Script& script) { script.blocks[30].page_lock.reset(); }},
      {"a block inserted at the front, every number moving on",
       [](Script& script) { script.blocks.insert(script.blocks.begin() + 1, testing::action_lines(50)); }},
  };
  Typesetter incremental = testing::make_typesetter();
  Typesetter full = testing::make_typesetter();
  typeset::typeset_script(s, incremental);
  for (const Change& change : changes) {
    change.apply(s);
    const TypesetScript got = typeset::typeset_script(s, incremental);
    full.forget_previous_run();
    ASSERT_EQ(page_dump(got), page_dump(typeset::typeset_script(s, full))) << change.what;
  }
}

}  // namespace
}  // namespace qirt
