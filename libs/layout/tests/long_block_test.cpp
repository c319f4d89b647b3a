// Long blocks laid out in pieces (runs of paragraphs on the workers, windows
// of long paragraphs) against the engine's layout of the whole text at once.

#include "text_edits.hpp"
#include "qirt/core/text.hpp"
#include "typeset_fixture.hpp"

#include "../src/paragraph_pieces.hpp"
#include "../src/piece_assembly.hpp"

#include "qirt/layout/fonts.hpp"
#include "qirt/layout/text_engine.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace qirt {
namespace {

using namespace testing;

struct Case {
  std::string name;
  std::string text;
  std::vector<Mark> marks;
};

// Marks of every kind over random stretches, some across paragraph and
// window edges.
std::vector<Mark> random_marks(std::mt19937& random, const std::string& text, int count) {
  std::vector<Mark> marks;
  for (int m = 0; m < count && !text.empty(); ++m) {
    std::size_t a = random() % text.size(), b = a + random() % 3000;
    marks.push_back(Mark{a, std::min(b, text.size()), Emphasis{m % 3 == 0, m % 3 == 1, m % 2 == 0}});
  }
  return marks;
}

// The first line where two dumps differ, in each, or nothing when they agree:
// a whole dump of a long block would bury it.
std::string first_difference(const std::string& a, const std::string& b) {
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  if (at == a.size() && at == b.size()) return {};
  auto line_around = [&](const std::string& s) {
    const std::size_t from = s.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t start = std::max(from == std::string::npos ? 0 : from + 1, at < 150 ? 0 : at - 150);
    return s.substr(start, std::min<std::size_t>(s.find('\n', at) - start, 300));
  };
  return "at byte " + std::to_string(at) + ":\n  " + line_around(a) + "\nagainst\n  " + line_around(b);
}

void expect_pieces_match_the_whole(const std::vector<Case>& cases, const std::vector<float>& widths,
                                   const FontSetup& setup = fonts::default_font_setup(),
                                   const std::vector<bool>& directions = {false, true}, float size = 12) {
  const FontCollection fonts = fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR));
  Typesetter typesetter(fonts, setup, 0);
  for (const Case& c : cases) {
    for (bool rtl : directions) {
      for (float width : widths) {
        TextEngine::lay_out_paragraphs_apart(false);
        const std::string whole = dump_text(
            typesetter.build_layout(c.text, c.marks, rtl, width, LineAlign::Start, size, Rgba{0, 0, 0, 255}));
        TextEngine::lay_out_paragraphs_apart(true);
        const std::string apart = dump_text(
            typesetter.build_layout(c.text, c.marks, rtl, width, LineAlign::Start, size, Rgba{0, 0, 0, 255}));
        ASSERT_EQ(first_difference(apart, whole), "") << c.name << " rtl " << rtl << " width " << width;
        // And with nothing shaped before taken over, which could hide a
        // piece shaped unlike the whole text.
        const std::string afresh = laid_out_afresh(typesetter, c.text, c.marks, rtl, width, size);
        ASSERT_EQ(first_difference(afresh, whole), "") << c.name << " afresh, rtl " << rtl << " width " << width;
        // And window after window on this thread, none laid out ahead.
        engine::lay_out_windows_ahead(false);
        const std::string in_turn = laid_out_afresh(typesetter, c.text, c.marks, rtl, width, size);
        engine::lay_out_windows_ahead(true);
        ASSERT_EQ(first_difference(in_turn, whole), "") << c.name << " in turn, rtl " << rtl << " width " << width;
      }
    }
  }
}

TEST(LongBlocks, ManyParagraphsLaidOutOnTheWorkersMatchTheWholeTextAtOnce) {
  // Enough new paragraphs that their runs go to the workers.
  std::mt19937 random(2612);
  const std::vector<std::string> parts = {"wordsmith", "river", "کہانی", "دریا", "۱۲", "42", ",", "۔",
                                          "(night)", " ", " ", " ", "\n", "\n", "\r\n", "\u2029", "\n\n"};
  std::vector<Case> cases;
  for (int k = 0; k < 2; ++k) {
    Case c{"paragraphs " + std::to_string(k), {}, {}};
    while (c.text.size() < 40'000) c.text += parts[random() % parts.size()];
    c.marks = random_marks(random, c.text, 40);
    cases.push_back(std::move(c));
  }
  Case lines{"hard lines", {}, {}};
  for (int k = 0; lines.text.size() < 30'000; ++k) lines.text += (k % 5 ? "line " : "سطر ") + std::to_string(k) + "\n";
  cases.push_back(std::move(lines));
  expect_pieces_match_the_whole(cases, {252.0f, 432.0f});
}

TEST(LongBlocks, WindowsInsideAWordMatchTheWholeTextAtOnce) {
  // Words too long for a window, so that windows start and end inside them,
  // with marks across the windows' edges, and letters with accents, whose
  // characters a window's end may part.
  std::mt19937 random(1227);
  std::vector<Case> cases;
  Case latin{"latin word", {}, {}};
  for (int k = 0; latin.text.size() < 12'000; ++k) latin.text += "wordsmith" + std::to_string(k);
  Case accents{"accents", {}, {}};
  while (accents.text.size() < 9'000) accents.text += random() % 3 ? "e\u0301" : "ko\u0308";
  Case mixed{"word and words", latin.text.substr(0, 7'000) + " " + words(600), {}};
  for (Case* c : {&latin, &accents, &mixed}) {
    Case marked{c->name + " marked", c->text, random_marks(random, c->text, 12)};
    cases.push_back(std::move(*c));
    cases.push_back(std::move(marked));
  }
  // At 224 pt a window of the word leaves a character or two on its last
  // line, the end of the window nearest to the lines kept.
  expect_pieces_match_the_whole(cases, {224.0f, 252.0f, 432.0f});
}

TEST(LongBlocks, WindowsLaidOutAheadFromGuessedStartsMatchTheWholeTextAtOnce) {
  // Lines of one length let the windows after the one being placed be laid
  // out ahead on the workers from guessed starts. Numbered words change
  // length at each new digit, emphasised words each make items of their
  // own, and a long word now and then breaks the rhythm, so that some
  // guesses are right and some wrong.
  std::vector<Case> cases;
  Case numbered{"numbered words", {}, {}};
  for (int k = 1; numbered.text.size() < 30'000; ++k) numbered.text += (k > 1 ? " word" : "word") + std::to_string(k);
  Case broken{"words and now and then a long one", {}, {}};
  for (int k = 0; broken.text.size() < 24'000; ++k) broken.text += k % 250 == 249 ? " wordsmithwordsmith" : " word";
  Case emphasised{"emphasised words", {}, {}};
  for (std::size_t k = 0; emphasised.text.size() < 16'000; ++k) {
    const std::size_t at = emphasised.text.size() + (k ? 1 : 0);
    emphasised.text += (k ? " bold" : "bold") + std::to_string(k % 40);
    emphasised.marks.push_back(Mark{at, emphasised.text.size(), Emphasis{k % 3 == 0, k % 3 == 1, k % 3 == 2}});
  }
  cases = {numbered, broken, emphasised};
  expect_pieces_match_the_whole(cases, {252.0f, 432.0f});
}

TEST(LongBlocks, WindowsLaidOutAheadFromForecastStartsMatchTheWholeTextAtOnce) {
  // Lines that are not all alike: the windows ahead start where the line
  // forecast fits the text from the widths seen so far. A word without
  // spaces whose lines end with a hyphen or not, letters and numbers, such
  // a word among words of every length, emphasised prose, and a joined Urdu
  // word, which the forecast cannot fit, so that it gives up.
  std::mt19937 random(2712);
  Case word{"word without spaces", {}, {}};
  for (int k = 0; word.text.size() < 16'000; ++k) word.text += "wordsmith" + std::to_string(k);
  Case numbers{"letters and numbers", {}, {}};
  const std::vector<std::string> parts = {"a", "b", "x", "q", "1", "22", "333", "-", "i", "W", "m", "0"};
  while (numbers.text.size() < 12'000) numbers.text += parts[random() % parts.size()];
  const std::vector<std::string> vocabulary = {"a", "to", "the", "river", "wordsmith", "night,", "(door)", "x",
                                               "extraordinarily", "کہانی", "42", "it's", "well-known", "—"};
  Case prose{"words of every length", {}, {}};
  for (int k = 0; prose.text.size() < 20'000; ++k) {
    if (k) prose.text += random() % 9 ? " " : "  ";
    prose.text += k % 400 == 399 ? word.text.substr(0, 900) : vocabulary[random() % vocabulary.size()];
  }
  Case marked{"emphasised prose", prose.text.substr(0, 14'000), {}};
  marked.marks = random_marks(random, marked.text, 30);
  const std::vector<float> widths = {224.0f, 252.0f, 301.5f, 432.0f};
  expect_pieces_match_the_whole({word, numbers, prose, marked}, widths);

  const std::vector<std::string> letters = {"ب", "ت", "س", "ک", "ل", "م", "ن", "ی", "ہ", "ع", "ف", "ا", "د", "۲"};
  Case urdu{"urdu word", {}, {}};
  while (urdu.text.size() < 9'000) urdu.text += letters[random() % letters.size()];
  expect_pieces_match_the_whole({urdu}, {252.0f}, fonts::default_font_setup(), {true});
}

TEST(LongBlocks, EditsInAWordWithoutSpacesMatchLayingItOutAfresh) {
  // After each edit the windows before it are taken over, the ones after it
  // start elsewhere and are laid out ahead again from the forecast, or taken
  // over where the lines come back to where they started before.
  const FontCollection fonts = fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR));
  Typesetter warm(fonts, fonts::default_font_setup(), 0);
  std::mt19937 random(2912);
  std::string text;
  for (int k = 0; text.size() < 24'000; ++k) text += "wordsmith" + std::to_string(k);
  const std::vector<std::string> inserts = {"x", "W", "-", "12", "wordsmith"};
  for (bool rtl : {false, true}) {
    for (int edit = 0; edit < 12; ++edit) {
      std::size_t at = random() % text.size();
      if (edit % 3 == 2) {
        text.erase(at, 1);
      } else {
        text.insert(at, inserts[random() % inserts.size()]);
      }
      const std::string reused =
          dump_text(warm.build_layout(text, {}, rtl, 252, LineAlign::Start, 12, Rgba{0, 0, 0, 255}));
      engine::lay_out_windows_ahead(false);
      const std::string afresh = laid_out_afresh(warm, text, {}, rtl, 252);
      engine::lay_out_windows_ahead(true);
      ASSERT_EQ(first_difference(reused, afresh), "") << "edit " << edit << " at " << at << " rtl " << rtl;
    }
  }
}

// Texts without spaces at a tiny size, whose lines hold thousands of
// characters, are cut into items: in windows, apart and after edits they
// come out as the whole text at once, and each line stays in its width.
std::vector<Case> tiny_type_cases() {
  std::mt19937 random(3004);
  const std::vector<std::string> letters = {"ب", "پ", "ت", "س", "ش", "ل", "م", "ن", "ک", "گ", "ی", "ہ", "ع", "ف"};
  Case overrides{"overrides and letters", {}, {}};
  while (overrides.text.size() < 9'000) overrides.text += "\u202E" + letters[random() % letters.size()];
  Case latin{"latin word", {}, {}};
  for (int k = 0; latin.text.size() < 8'000; ++k) latin.text += "wordsmith" + std::to_string(k);
  Case paragraphs{"paragraphs and words", latin.text.substr(0, 3'000) + "\n" + words(300) + "\n" +
                                              overrides.text.substr(0, 4'000) + "\u2029" + latin.text.substr(77, 2'500), {}};
  Case marked{"marked word", latin.text.substr(0, 6'000), random_marks(random, latin.text.substr(0, 6'000), 8)};
  return {overrides, latin, paragraphs, marked};
}

TEST(LongBlocks, TinyTypeWithoutSpacesMatchesTheWholeTextAtOnce) {
  expect_pieces_match_the_whole(tiny_type_cases(), {252.0f, 468.0f}, fonts::default_font_setup(), {false, true}, 1.0f);
}

TEST(LongBlocks, TinyTypeEditedMatchesLayingItOutAfresh) {
  const FontCollection fonts = fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR));
  Typesetter warm(fonts, fonts::default_font_setup(), 0);
  std::mt19937 random(3005);
  for (const Case& c : tiny_type_cases()) {
    std::string edited = c.text;
    for (int edit = 0; edit < 4; ++edit) {
      const std::size_t at = text::floor_boundary(edited, random() % edited.size());
      if (edit % 2) {
        edited.erase(at, text::next_char(edited, at) - at);
      } else {
        edited.insert(at, edit % 4 ? "\u202Eب" : "x");
      }
      const std::string reused =
          dump_text(warm.build_layout(edited, {}, true, 252, LineAlign::Start, 1, Rgba{0, 0, 0, 255}));
      ASSERT_EQ(first_difference(reused, laid_out_afresh(warm, edited, {}, true, 252, 1)), "")
          << c.name << ", edit " << edit << " at " << at;
    }
  }
}

// Cut into items, a tiny text fills its lines as the engine's own items fill
// them, within a hair (where a line breaks among letters of almost no width
// may move by a few of them), and every line fits its width.
TEST(LongBlocks, TinyTypeFillsItsLinesAsTheEngineWould) {
  const FontCollection fonts = fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR));
  Typesetter typesetter(fonts, fonts::default_font_setup(), 0);
  for (const Case& c : tiny_type_cases()) {
    auto layout = [&] { return typesetter.build_layout(c.text, c.marks, true, 252, LineAlign::Start, 1, Rgba{}); };
    TextEngine::cut_long_items(false);
    const ShapedText own = layout();
    TextEngine::cut_long_items(true);
    const ShapedText cut = layout();
    const auto& lines = cut.layout.lines;
    ASSERT_EQ(lines.size(), own.layout.lines.size()) << c.name;
    EXPECT_GT(lines.size(), 1u) << c.name;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const float width = lines[k].advance - lines[k].trailing_space;
      EXPECT_LE(width, 252.0f + 0.01f) << c.name << " line " << k;
      // A line that does not end its paragraph is full.
      auto full = [k](const ShapedText& t) {
        return k + 1 < t.layout.lines.size() && t.layout.lines[k + 1].start == t.layout.lines[k].end;
      };
      if (full(cut) && full(own)) {
        EXPECT_NEAR(width, own.layout.lines[k].advance - own.layout.lines[k].trailing_space, 1.0f)
            << c.name << " line " << k;
      }
      // Each line starts where the one before ends, or after its paragraph's end.
      const std::size_t before = k > 0 ? lines[k - 1].end : 0;
      EXPECT_TRUE(lines[k].start == before || engine::paragraph_end(cut.text, before) == lines[k].start)
          << c.name << " line " << k;
    }
    EXPECT_EQ(lines.back().end, cut.text.size()) << c.name;
  }
}

TEST(LongBlocks, WindowsResolveDirectionsAndScriptsAsTheWholeParagraph) {
  // A line that starts with a bracket, a number or a dash takes its
  // direction from the text before it: in a right-to-left paragraph of
  // Latin, a window laid out alone from there would set it right to left.
  // English among Urdu, and Urdu among English, with numbers of both kinds.
  std::mt19937 random(2812);
  const std::vector<std::string> latin = {"(door)", "42", "-", "river", "[night]", "x", "it's", "3.5", "wordsmith",
                                          "\"yes\"", "—", "1-2"};
  const std::vector<std::string> mixed = {"کہانی", "دریا", "(رات)", "۱۲", "42", "river", "(door)", "-", "،", "x",
                                          "٣", "wordsmith"};
  std::vector<Case> cases;
  for (const auto* parts : {&latin, &mixed}) {
    Case c{parts == &latin ? "latin" : "urdu and english", {}, {}};
    for (int k = 0; c.text.size() < 14'000; ++k) c.text += (k ? " " : "") + (*parts)[random() % parts->size()];
    cases.push_back(std::move(c));
  }
  expect_pieces_match_the_whole(cases, {224.0f, 432.0f});
}

// Explicit embeddings, overrides and isolates, opened and closed.
const std::vector<std::pair<std::string, std::string>> embeddings = {
    {"\u202A", "\u202C"},  // left-to-right embedding
    {"\u202B", "\u202C"},  // right-to-left embedding
    {"\u202D", "\u202C"},  // left-to-right override
    {"\u202E", "\u202C"},  // right-to-left override
    {"\u2066", "\u2069"},  // left-to-right isolate
    {"\u2067", "\u2069"},  // right-to-left isolate
    {"\u2068", "\u2069"},  // first-strong isolate
};

// Words of `vocabulary` until the text is `bytes` long.
std::string words(std::mt19937& random, const std::vector<std::string>& vocabulary, std::size_t bytes) {
  std::string out;
  while (out.size() < bytes) out += (out.empty() ? "" : " ") + vocabulary[random() % vocabulary.size()];
  return out;
}

TEST(LongBlocks, WindowsInsideLongEmbeddingsAndIsolatesMatchTheWholeParagraph) {
  // A window that starts inside an embedding, override or isolate opened
  // kilobytes before it resolves its directions inside it, as the whole
  // paragraph does: of every kind, longer than the most text laid out
  // before a window, nested, opened in one window and closed windows
  // later, never closed; with Latin, numbers, brackets and Urdu inside.
  std::mt19937 random(2712);
  const std::vector<std::string> latin = {"river", "(door)", "42", "wordsmith", "x", "3.5", "-", "night,",
                                          "[yes]", "1-2", "a"};
  const std::vector<std::string> mixed = {"river", "(door)", "42", "کہانی", "دریا", "۱۲", "٣", "(رات)", "x",
                                          "wordsmith", "،", "-"};
  std::vector<Case> cases;
  for (std::size_t k = 0; k < embeddings.size(); ++k) {
    const auto& [open, close] = embeddings[k];
    const auto& inside = k % 2 ? mixed : latin;
    cases.push_back(Case{"kind " + std::to_string(k),
                         words(random, mixed, 400) + " " + open + words(random, inside, 9'000) + close + " " +
                             words(random, mixed, 800),
                         {}});
  }
  // Nested: an isolate inside an embedding inside an override, each
  // closing several windows after it opened.
  cases.push_back(Case{"nested",
                       words(random, latin, 300) + " \u202E" + words(random, latin, 2'500) + " \u2067" +
                           words(random, mixed, 3'000) + " \u202A" + words(random, latin, 4'000) + "\u202C " +
                           words(random, mixed, 2'000) + "\u2069 " + words(random, latin, 2'000) + "\u202C " +
                           words(random, mixed, 1'000),
                       {}});
  // Many, opened and closed at random, some a few windows long, some left open.
  Case scattered{"scattered", {}, {}};
  std::vector<std::string> open;
  while (scattered.text.size() < 20'000) {
    scattered.text += words(random, random() % 2 ? latin : mixed, 200 + random() % 2'500) + " ";
    if (!open.empty() && random() % 3 == 0) {
      scattered.text += open.back();
      open.pop_back();
    } else if (open.size() < 6) {
      const auto& [opener, closer] = embeddings[random() % embeddings.size()];
      scattered.text += opener;
      open.push_back(closer);
    }
  }
  cases.push_back(std::move(scattered));
  cases.push_back(Case{"never closed", words(random, mixed, 500) + " \u202B" + words(random, latin, 9'000), {}});
  cases.push_back(Case{"isolate never closed", "\u2066" + words(random, mixed, 9'000), {}});
  // Common characters only, kilobytes of them after Urdu: they take its
  // script, however far from it a window starts.
  const std::vector<std::string> common = {"12", "(3)", "45-6,", "7.5", "[8]", "\"9\"", "-", "0"};
  cases.push_back(Case{"common characters", "کہانی " + words(random, common, 9'000) + " river", {}});
  // Marked, so that the windows' pieces are cut at styles too.
  Case marked{"marked", cases[1].text, {}};
  marked.marks = random_marks(random, marked.text, 20);
  cases.push_back(std::move(marked));
  // In the faster of the Urdu faces: the whole paragraphs, laid out at once
  // to compare with, are long.
  expect_pieces_match_the_whole(cases, {224.0f, 432.0f}, urdu_faces().back());
}

TEST(LongBlocks, EditsThatOpenOrCloseAnEmbeddingFarBeforeAWindowMatchLayingItOutAfresh) {
  // The same window text inside an embedding and, after an edit kilobytes
  // before it, outside it again: what was remembered of it must not stand in.
  const FontCollection fonts = fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR));
  Typesetter warm(fonts, fonts::default_font_setup(), 0);
  std::mt19937 random(2812);
  const std::vector<std::string> latin = {"river", "(door)", "42", "wordsmith", "x", "3.5", "night,", "[yes]"};
  const std::string body = words(random, latin, 20'000);
  const std::vector<std::string> texts = {
      "\u202B" + body,                                   // inside a right-to-left embedding
      body,                                              // and not
      "\u202B" + body.substr(0, 300) + "\u202C" + body.substr(300),  // closed early
      "\u2067" + body,                                   // inside an isolate
      "\u2066" + body,                                   // of the other direction
      body,
  };
  for (bool rtl : {false, true}) {
    for (std::size_t k = 0; k < texts.size(); ++k) {
      const std::string reused =
          dump_text(warm.build_layout(texts[k], {}, rtl, 252, LineAlign::Start, 12, Rgba{0, 0, 0, 255}));
      engine::lay_out_windows_ahead(false);
      const std::string afresh = laid_out_afresh(warm, texts[k], {}, rtl, 252);
      engine::lay_out_windows_ahead(true);
      ASSERT_EQ(first_difference(reused, afresh), "") << "text " << k << " rtl " << rtl;
    }
  }
}

TEST(LongBlocks, WindowsOfRunsWithoutSpacesInFontsWhoseHyphensDifferMatchTheWholeParagraph) {
  // The engine takes one hyphen width for a whole paragraph, from the font
  // of the first run whose line end would take a hyphen: Latin and digits
  // in one font, Arabic-Indic digits and Urdu letters in another, whose
  // hyphen is another width, with no space to break at. A window must take
  // the paragraph's, whichever font its own first such line end is in.
  std::mt19937 random(1912);
  const std::vector<std::string> latin = {"a", "b", "x", "q", "1", "22", "333", "-", "i", "W", "m", "0"};
  const std::vector<std::string> eastern = {"٣", "۴", "۱۲", "٥"};
  const std::vector<std::string> urdu = {"ب", "ت", "س", "ک", "ل", "م"};
  auto run = [&](std::size_t bytes, int other_share, const std::vector<std::string>& other) {
    std::string out;
    while (out.size() < bytes) {
      out += static_cast<int>(random() % 100) < other_share ? other[random() % other.size()]
                                                             : latin[random() % latin.size()];
    }
    return out;
  };
  std::vector<Case> cases = {
      {"latin and eastern digits", run(8'000, 15, eastern), {}},
      {"mostly eastern digits", run(6'000, 70, eastern), {}},
      {"eastern digits first", run(600, 100, eastern) + run(5'500, 10, eastern), {}},
      {"latin first, then eastern digits", run(1'500, 0, eastern) + run(5'000, 60, eastern), {}},
      {"urdu letters among latin", run(6'000, 20, urdu), {}},
      // Words first, then a run without spaces: its first line end that
      // takes a hyphen comes windows after the paragraph starts.
      {"words, then a run", words(random, latin, 3'000) + " " + run(5'000, 30, eastern), {}},
  };
  Case marked{"marked", cases[0].text.substr(0, 6'000), {}};
  marked.marks = random_marks(random, marked.text, 12);
  cases.push_back(std::move(marked));
  for (const FontSetup& setup : urdu_faces()) {
    SCOPED_TRACE(setup.urdu_family);
    expect_pieces_match_the_whole(cases, {224.0f, 301.5f, 432.0f}, setup);
  }
}

TEST(LongBlocks, WindowsStartingInsideAnUrduWordMatchTheWholeTextAtOnce) {
  // A window that starts inside a word joins its first letter to the one
  // before it, as the whole text does.
  std::mt19937 random(1612);
  const std::vector<std::string> letters = {"ب", "پ", "ت", "س", "ش", "ک", "گ", "ل", "م", "ن", "ی", "ہ", "ھ",
                                            "ع", "ف", "ق", "ا", "د", "ر", "و", "ے", "ِ", "ٔ"};
  std::vector<Case> cases;
  Case word{"urdu word", {}, {}};
  while (word.text.size() < 5'000) word.text += letters[random() % letters.size()];
  Case mixed{"urdu word and words, marked", word.text.substr(0, 4'200) + " " + urdu_words(100), {}};
  mixed.marks = random_marks(random, mixed.text, 12);
  cases = {word, mixed};
  // Laying the whole word out at once costs the engine the square of its
  // length, in Nastaliq above all: right to left only, as Urdu is written.
  for (const FontSetup& setup : urdu_faces()) {
    SCOPED_TRACE(setup.urdu_family);
    expect_pieces_match_the_whole(cases, {224.0f, 432.0f}, setup, {true});
  }
}

TEST(LongBlocks, ALetterChangedBeforeALineInsideAnUrduWordChangesTheLineAfterIt) {
  // The letter before a line's start, made one that joins nothing after it:
  // the line after starts with another form of its first letter, though its
  // text is the same. Pieces and runs shaped before must not stand in for it.
  std::mt19937 random(1227);
  const std::vector<std::string> letters = {"ب", "ت", "س", "ک", "ل", "م", "ن", "ی", "ہ", "ع", "ف"};
  std::string text;
  while (text.size() < 4'400) text += letters[random() % letters.size()];
  for (const FontSetup& setup : urdu_faces()) {
    SCOPED_TRACE(setup.urdu_family);
    Typesetter warm(fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR)), setup, 0);
    const auto laid_out = warm.build_layout(text, {}, true, 224, LineAlign::Start, 12, Rgba{0, 0, 0, 255});
    const std::size_t mark = laid_out.text.size() - text.size();  // the direction mark before the text
    // The lines around where the second window starts.
    for (std::size_t k = 3; k < 12 && k < laid_out.line_count(); ++k) {
      const std::size_t line_start = laid_out.line(k).start - mark;
      std::string edited = text;
      std::size_t before = line_start;
      while (before > 0 && testing::inside_a_character(edited, --before)) {
      }
      edited.replace(before, line_start - before, "د");
      warm.build_layout(text, {}, true, 224, LineAlign::Start, 12, Rgba{0, 0, 0, 255});
      const std::string reused =
          dump_text(warm.build_layout(edited, {}, true, 224, LineAlign::Start, 12, Rgba{0, 0, 0, 255}));
      ASSERT_EQ(first_difference(reused, laid_out_afresh(warm, edited, {}, true, 224)), "") << "line " << k;
    }
  }
}

}  // namespace
}  // namespace qirt
