// Long blocks laid out in pieces (runs of paragraphs on the workers, windows
// of long paragraphs) against the engine's layout of the whole text at once.

#include "typeset_fixture.hpp"

#include "qirt/layout/fonts.hpp"
#include "qirt/layout/text_engine.hpp"

#include <gtest/gtest.h>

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

void expect_pieces_match_the_whole(const std::vector<Case>& cases, const std::vector<float>& widths) {
  const FontCollection fonts = fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR));
  Typesetter typesetter(fonts, fonts::default_font_setup(), 0);
  for (const Case& c : cases) {
    for (bool rtl : {false, true}) {
      for (float width : widths) {
        TextEngine::lay_out_paragraphs_apart(false);
        const std::string whole =
            dump_text(typesetter.build_layout(c.text, c.marks, rtl, width, LineAlign::Start, 12, Rgba{0, 0, 0, 255}));
        TextEngine::lay_out_paragraphs_apart(true);
        const std::string apart =
            dump_text(typesetter.build_layout(c.text, c.marks, rtl, width, LineAlign::Start, 12, Rgba{0, 0, 0, 255}));
        ASSERT_EQ(apart, whole) << c.name << " rtl " << rtl << " width " << width;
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

}  // namespace
}  // namespace qirt
