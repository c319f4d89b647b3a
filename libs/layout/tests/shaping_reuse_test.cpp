// A run is shaped again only when what the shaper reads of it changed: its
// characters and as much of the text around it as joining looks at. These
// edit a text one step at a time on a warm typesetter, whose engine takes
// runs over from the layout before, and compare each layout with one shaped
// afresh. Runs split inside words by emphasis put marks, joiners and letters
// of either joining kind just outside a run, where a key with too little
// context would take over a run whose letters changed form.

#include "qirt/layout/typeset.hpp"

#include "text_edits.hpp"
#include "typeset_fixture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace qirt {
namespace {

using namespace qirt::testing;

struct Case {
  const char* name;
  std::string text;
  std::vector<Mark> marks;
  std::vector<Edit> edits;
};

// Applies each edit on the warm typesetter and checks its layout against
// shaping afresh.
void expect_edits_match_afresh(const FontCollection& fonts, const FontSetup& setup, const Case& c) {
  Typesetter warm(fonts, setup, 0);
  for (bool rtl : {true, false}) {
    std::string text = c.text;
    warm.shape(text, marks_within(c.marks, text), rtl, 252, LineAlign::Start, 12);
    for (std::size_t k = 0; k < c.edits.size(); ++k) {
      apply(c.edits[k], text);
      const auto marks = marks_within(c.marks, text);
      const std::string reused = dump_text(*warm.shape(text, marks, rtl, 252, LineAlign::Start, 12));
      ASSERT_EQ(reused, laid_out_afresh(warm, text, marks, rtl, 252))
          << c.name << ", edit " << k << (rtl ? " (rtl)" : " (ltr)") << ": " << text;
    }
  }
}

TEST(ShapingReuse, EditsNextToRunsOfOtherStylesMatchShapingAfresh) {
  const FontCollection fonts = fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR));
  // "ک|تا|ب": the emphasis makes three runs of one word, each joining the next.
  const std::string kitab = "\u06a9\u062a\u0627\u0628";
  const std::string kasra = "\u0650", zabar = "\u064e", shadda = "\u0651";
  const std::string zwj = "\u200d", zwnj = "\u200c", tatweel = "\u0640";
  const std::string lam = "\u0644", alef = "\u0627", hamza = "\u0621", space = " ";
  const Emphasis bold{true, false, false};
  const std::vector<Case> cases = {
      {"letter after a run changes joining kind", kitab + " " + kitab, {Mark{2, 6, bold}},
       {{2, 2, hamza}, {2, 2, "\u062a"}, {2, 2, alef}, {2, 0, space}, {2, 1, ""}}},
      {"marks between a run and the next letter", "\u06a9" + kasra + zabar + "\u062a\u0627\u0628 \u06a9\u062a\u0627\u0628",
       {Mark{2, 6, bold}},
       {{6, 2, hamza}, {6, 2, "\u062a"}, {6, 2, space}, {6, 1, ""}, {2, 0, shadda}, {6, 0, alef}}},
      {"joiners at the edge of a run", "\u06a9" + zwj + "\u062a\u0627\u0628 \u06a9\u062a\u0627\u0628", {Mark{2, 5, bold}},
       {{5, 2, hamza}, {2, 3, zwnj}, {5, 2, "\u062a"}, {2, 3, zwj}, {2, 3, ""}, {2, 0, tatweel}}},
      {"marks before a run", "\u0628" + kasra + zabar + "\u06a9\u062a", {Mark{6, 10, bold}},
       {{0, 2, hamza}, {0, 2, "\u062a"}, {0, 2, space}, {4, 2, ""}, {0, 0, "\u0628"}}},
      {"lam and alef across runs", lam + alef + " " + lam + " " + alef, {Mark{2, 4, bold}, Mark{5, 7, bold}},
       {{4, 1, ""}, {0, 0, lam}, {4, 0, tatweel}, {end, 0, alef}, {6, 0, lam}}},
      {"typing a word after words", "\u06cc\u06c1 \u06a9\u0628\u06be\u06cc \u06a9\u0627\u0641\u06cc", {},
       {{end, 0, " "}, {end, 0, "\u06a9"}, {end, 0, "\u06a9"}, {end, 0, kasra}, {end, 0, "\u06a9"}, {end, 0, " "},
        {end, 0, "\u06af"}, {end, 2, ""}, {end, 2, ""}, {end, 2, ""}}},
      {"English and Urdu side by side", "ok " + kitab + " fine" + kitab, {Mark{3, 5, bold}, Mark{14, 16, bold}},
       {{3, 2, "x"}, {3, 1, ""}, {13, 0, zwj}, {16, 0, "f"}, {11, 0, " "}}},
  };
  for (const FontSetup& setup : urdu_faces()) {
    for (const Case& c : cases) expect_edits_match_afresh(fonts, setup, c);
  }
}

TEST(ShapingReuse, RandomEditsAmongMarksJoinersAndStylesMatchShapingAfresh) {
  const FontCollection fonts = fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR));
  const std::vector<std::string> parts = {
      "\u06a9", "\u062a", "\u0627", "\u0628", "\u0644", "\u062f", "\u0621", "\u06cc", "\u06d2", "\u06c1",  // letters
      "\u0650", "\u064e", "\u0651", "\u0670", "\u0654",                                               // marks
      "\u200d", "\u200c", "\u0640", "\u200f",                                                         // joiners
      " ", " ", "\u06d4", "\u06f1", "a", "fi", "e\u0301", "42"};
  std::mt19937 random(161227);
  auto piece = [&](std::size_t count) { return random_text(random, parts, count); };
  std::vector<Case> cases;
  for (int n = 0; n < 6; ++n) {
    Case c{"random", piece(24 + random() % 16), {}, {}};
    for (int m = 0; m < 4; ++m) {
      const std::size_t a = random() % c.text.size();
      c.marks.push_back(Mark{a, a + 1 + random() % 8, Emphasis{m % 2 == 0, m == 1, m == 3}});
    }
    for (int k = 0; k < 14; ++k) {
      const std::size_t at = random() % (c.text.size() + 4);
      switch (random() % 3) {
        case 0: c.edits.push_back({at, 0, piece(1)}); break;
        case 1: c.edits.push_back({at, 1 + random() % 3, ""}); break;
        default: c.edits.push_back({at, 2, piece(1 + random() % 2)}); break;
      }
    }
    cases.push_back(std::move(c));
  }
  for (const FontSetup& setup : urdu_faces()) {
    for (const Case& c : cases) expect_edits_match_afresh(fonts, setup, c);
  }
}

// Words are kept across layouts, not only from the layout before: here
// other speeches are laid out between the edits of one, and then enough
// distinct lines to pass the bound on what is kept, so that the oldest words
// are forgotten while the edited speech still takes some over.
TEST(ShapingReuse, WordsKeptFromEarlierLayoutsAndPastTheBoundMatchShapingAfresh) {
  const FontCollection fonts = fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR));
  const std::vector<std::string> speeches = {
      "یہ کبھی کافی نہیں ہوتا۔",
      "پھر ہم دریا کے اترنے کا "
      "انتظار کریں گے۔",
      "It is never enough, کبھی نہیں, and you knew that."};
  // Lines of distinct short words, each its own run: what they hold passes
  // the bound on the words kept.
  auto many_words = [](int from) {
    std::string out;
    for (int k = from; k < from + 12000; ++k) out += "w" + std::to_string(k) + "\n";
    return out;
  };
  const std::vector<Edit> edits = {{end, 0, " ک"}, {end, 0, "ت"}, {0, 0, "ب"},
                                   {end, 2, ""},        {6, 0, " "},        {end, 0, "ی"}};
  for (const FontSetup& setup : urdu_faces()) {
    Typesetter warm(fonts, setup, 0);
    for (int round = 0; round < 4; ++round) {
      if (round == 2) {
        for (int from : {0, 12000, 24000}) warm.build_layout(many_words(from), {}, false, 252, LineAlign::Start, 12, Rgba{0, 0, 0, 255});
      }
      for (std::size_t s = 0; s < speeches.size(); ++s) {
        std::string text = speeches[s];
        for (std::size_t k = 0; k < edits.size(); ++k) {
          apply(edits[k], text);
          // Another speech in between, so the edited one's words come from
          // layouts before the one before.
          warm.build_layout(speeches[(s + 1) % speeches.size()], {}, true, 252, LineAlign::Start, 12, Rgba{0, 0, 0, 255});
          const std::string reused =
              dump_text(warm.build_layout(text, {}, true, 252, LineAlign::Start, 12, Rgba{0, 0, 0, 255}));
          ASSERT_EQ(reused, laid_out_afresh(warm, text, {}, true, 252)) << "round " << round << ", edit " << k << ": " << text;
        }
      }
    }
  }
}

}  // namespace
}  // namespace qirt
