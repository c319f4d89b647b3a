// After an edit, the engine keeps the lines of a paragraph's earlier layout
// that the edit cannot change and lays out the rest alone. These edit
// paragraphs of several lines on a warm typesetter and compare each layout
// with one made afresh (no lines and no shaping reused), by a full dump:
// typing at the end and at a line's first word, deleting so that a word goes
// back up a line, edits among brackets, digits, marks and joiners, mixed
// directions, emphasis, hard line breaks, in both Urdu faces.

#include "qirt/layout/typeset.hpp"

#include "text_edits.hpp"
#include "typeset_fixture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace qirt {
namespace {

using namespace qirt::testing;

// Typing a text one character at a time, at `at` (past the end: at the end).
std::vector<Edit> typing(const std::string& typed, std::size_t at = end) {
  std::vector<Edit> out;
  std::size_t offset = 0;
  for (std::size_t k = 0; k < typed.size();) {
    std::size_t next = k + 1;
    while (inside_a_character(typed, next)) ++next;
    out.push_back({at == end ? end : at + offset, 0, typed.substr(k, next - k)});
    offset += next - k;
    k = next;
  }
  return out;
}

struct Case {
  const char* name;
  std::string text;
  std::vector<Mark> marks;
  std::vector<Edit> edits;
  bool rtl = true;
};

void expect_edits_match_afresh(Typesetter& warm, const Case& c, float width) {
  std::string text = c.text;
  warm.build_layout(text, marks_within(c.marks, text), c.rtl, width, LineAlign::Start, 12, Rgba{0, 0, 0, 255});
  for (std::size_t k = 0; k < c.edits.size(); ++k) {
    apply(c.edits[k], text);
    const auto marks = marks_within(c.marks, text);
    const std::string reused =
        dump_text(warm.build_layout(text, marks, c.rtl, width, LineAlign::Start, 12, Rgba{0, 0, 0, 255}));
    ASSERT_EQ(reused, laid_out_afresh(warm, text, marks, c.rtl, width))
        << c.name << ", edit " << k << ", width " << width << ": " << text;
  }
}

const std::string speech =
    "\u06cc\u06c1 \u06a9\u0628\u06be\u06cc \u06a9\u0627\u0641\u06cc \u0646\u06c1\u06cc\u06ba \u06c1\u0648\u062a\u0627\u06d4 "
    "\u062a\u0645 \u062c\u0627\u0646\u062a\u06d2 \u062a\u06be\u06d2 \u062c\u0628 \u062a\u0645 \u0646\u06d2 \u0627\u0633\u06d2 "
    "\u0634\u06c1\u0631 \u0628\u06be\u06cc\u062c\u0627 \u062a\u06be\u0627\u06d4 \u067e\u06be\u0631 \u06c1\u0645 \u062f\u0631\u06cc\u0627 "
    "\u06a9\u06d2 \u0627\u062a\u0631\u0646\u06d2 \u06a9\u0627 \u0627\u0646\u062a\u0638\u0627\u0631 \u06a9\u0631\u06cc\u06ba "
    "\u06af\u06d2\u060c \u06c1\u0631 \u0633\u0627\u0644 \u06a9\u06cc \u0637\u0631\u062d\u06d4";

// The words of a text with a phrase after every `every`-th one, so that
// at any width many lines start with the phrase.
std::string interleaved(const std::string& text, const std::vector<std::string>& phrases, std::size_t every = 1) {
  std::string out;
  std::size_t word = 0, phrase = 0;
  for (std::size_t at = 0; at <= text.size();) {
    std::size_t next = std::min(text.find(' ', at), text.size());
    out += text.substr(at, next - at);
    if (++word % every == 0) out += " " + phrases[phrase++ % phrases.size()];
    out += next < text.size() ? " " : "";
    at = next + 1;
  }
  return out;
}

TEST(LineReuse, EditsOfParagraphsOfSeveralLinesMatchLayingThemOutAfresh) {
  const FontCollection fonts = fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR));
  const std::string kasra = "\u0650", zwnj = "\u200c", zwj = "\u200d", tatweel = "\u0640";
  const std::string english = "It is never enough. It was never going to be enough, and you knew that when you sent him.";
  const Emphasis bold{true, false, false}, italic{false, true, false};
  // The start of the speech's third word, and of a word further on.
  const std::size_t third = speech.find("\u06a9\u0627\u0641\u06cc");
  const std::size_t later = speech.find("\u0627\u0646\u062a\u0638\u0627\u0631");
  std::string long_urdu_word;  // wider than a line at both widths
  for (int k = 0; k < 24; ++k) long_urdu_word += "\u06a9\u062a\u0628";
  const std::vector<Case> cases = {
      {"typing Urdu at the end", speech, {},
       typing(" \u06a9\u06a9\u06a9 \u0628\u0627\u062a \u06c1\u06d2 \u06a9\u06c1 \u0648\u06c1 \u0622\u06cc\u0627\u06d4 \u06a9\u0648\u0626\u06cc")},
      {"typing at the first word of a line and deleting it back", speech, {},
       {{later, 0, "\u06a9"}, {later, 0, "\u06a9\u06a9\u06a9"}, {later, 4, ""}, {later, 4, ""}, {later, 3, ""},
        {later, 0, " "}, {later, 1, ""}}},
      {"deleting so that words go back up a line", speech, {},
       {{third, 2, ""}, {third, 2, ""}, {third, 4, ""}, {third, 6, ""}, {later - 20, 12, ""}, {end, 0, " \u06a9"}}},
      {"marks, joiners and tatweel typed at the edit", speech, {},
       {{end, 0, " \u06a9"}, {end, 0, kasra}, {end, 0, zwnj}, {end, 0, "\u062a"}, {end, 0, zwj}, {end, 0, tatweel},
        {end, 0, "\u0628"}, {later, 0, kasra}, {later + 2, 0, zwnj}, {later + 2, 3, ""}, {later, 2, ""}}},
      {"brackets and quotation marks before the edit", "(\u06a9\u0644) " + speech, {},
       typing(" \u06a9\u0648\u0626\u06cc \u0628\u0627\u062a \u06c1\u06d2 \u00ab\u06a9\u06c1\u00bb \u0648\u06c1 \u0622\u06cc\u0627\u06d4")},
      {"an opening bracket whose closing one is typed later", "(" + speech, {},
       typing(" \u06a9\u06a9\u06a9 \u0628\u0627\u062a) \u0648\u06c1 \u0622\u06cc\u0627 done now")},
      {"English words and digits inside Urdu", "amna " + speech + " 42 \u06f4\u06f2 ok", {},
       typing(" seven 7 \u06a9\u06c1\u0627 and then \u06f1\u06f2 more")},
      {"English typed with emphasis", english, {Mark{10, 30, bold}, Mark{50, 70, italic}},
       typing(" And so it goes on, word after word.", end), false},
      {"typing English with no emphasis", english, {}, typing(" And so it goes on, word after word, 12 times."), false},
      {"English in a face of the system's, which kerns", "\u041f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440 " + english +
       " \u0422\u0430\u043a \u0438 \u0435\u0441\u0442\u044c", {}, typing(" \u0410\u0412\u0422\u041e \u0423\u0410 \u0432\u0430 AVTO"), false},
      {"an English speech with an edit in its second line", english, {Mark{0, 5, bold}, Mark{40, 41, italic}},
       {{45, 0, "x"}, {45, 0, "yy "}, {45, 4, ""}, {end, 0, " zz"}, {0, 3, ""}}, false},
      // Closed, a pair resolves by what it holds; open, the opening one by
      // the letters on either side: closing it lines later moves it. After a
      // word, the closing one takes the opening one's script; after a mark
      // of direction, which has none, the script stays.
      {"a closing bracket typed lines after its opening one in an Urdu speech",
       "\u0627\u0631\u062f\u0648 abc (abc " + english + " " + speech, {},
       typing(" \u06a9\u06a9 \u062f\u0631\u06cc\u0627) \u0628\u0627\u062a")},
      {"a closing bracket typed lines after its opening one in an English speech",
       "amna \u062f\u0631\u06cc\u0627 (\u062f\u0631\u06cc\u0627 " + english + " " + english, {},
       typing(" and so on) and on"), false},
      {"a closing bracket typed lines after one that follows a mark of direction in an Urdu speech",
       "\u0627\u0631\u062f\u0648 \u200e(abc " + english + " " + speech, {},
       typing(" \u06a9\u06a9 \u062f\u0631\u06cc\u0627) \u0628\u0627\u062a")},
      {"a closing bracket typed lines after one that follows a mark of direction in an English speech",
       "amna \u200f(\u062f\u0631\u06cc\u0627 " + english + " " + english, {}, typing(" and so on) and on"), false},
      {"isolates and embeddings before the edit",
       "\u2068abc \u0627\u0631\u062f\u0648\u2069 " + speech + " \u202aeng \u0627\u0631\u062f\u0648\u202c " + speech, {},
       typing(" \u06a9\u06a9 \u2067abc\u2069 \u0628\u0627\u062a \u202b\u06c1\u06d2")},
      {"an isolate whose direction is typed lines later",
       "\u2068 12 3 456 78 9 12 3 456 78 9 12 3 456 78 9 12 3 456 78 9 12 3 456 78 9 12 3 456 78 9", {},
       typing(" 7 abc \u0627\u0631\u062f\u0648\u2069 \u06a9\u06a9")},
      {"an English bracket in an Urdu speech that closes lines later",
       "\u0627\u0631\u062f\u0648 abc (def ghi jkl mno pqr stu vwx yz) \u0627\u0631\u062f\u0648 " + speech, {},
       typing(" \u06a9\u06a9 \u0628\u0627\u062a \u06c1\u06d2 \u06a9\u06c1 \u0648\u06c1")},
      {"long words broken inside", "\u06a9\u062a\u0627\u0628" + std::string(60, 'x') + " " + speech, {},
       typing(long_urdu_word + " \u0628 \u06a9\u06a9 \u0628\u0627\u062a \u06c1\u06d2")},
      {"hyphens at the ends of lines", "\u06a9\u062a\u0627\u0628-\u06af\u06be\u0631 well-known " + speech +
       " \u062f\u0631\u06cc\u0627-\u06a9\u0646\u0627\u0631\u06d2-\u06af\u06be\u0631", {},
       typing("-\u06a9\u06a9 \u0628\u0627\u062a-\u06c1\u06d2 long-winded")},
      {"emphasis inside words", speech, {Mark{20, 23, bold}, Mark{60, 90, italic}, Mark{120, 123, bold}},
       typing(" \u06a9\u06a9\u06a9 \u0628\u0627\u062a \u06c1\u06d2")},
      {"hard line breaks", speech + "\n" + speech.substr(0, 60) + "\n\n" + english, {},
       {{end, 0, " x"}, {speech.size() + 10, 0, "\u06a9"}, {speech.size() + 1, 0, "\n"}, {speech.size(), 1, ""},
        {end, 0, "\n\u06a9"}}},
  };
  for (const FontSetup& setup : urdu_faces()) {
    Typesetter warm(fonts, setup, 0);
    for (const Case& c : cases) {
      for (float width : {252.0f, 130.0f}) expect_edits_match_afresh(warm, c, width);
    }
  }
}

// Lines that start with a number: digits are weak for direction, and take
// their level and script from the text before them, so a line laid out from
// one alone may resolve otherwise than within its paragraph. Numbers of each
// kind after Urdu, after English inside Urdu and after Russian inside
// English, followed by what resolves differently after them (English, signs
// between digits, a per cent sign, brackets, letters joined on), in Urdu and
// English speeches, typed at the end and edited at and around the numbers.
TEST(LineReuse, EditsAmongLinesStartingWithNumbersMatchLayingThemOutAfresh) {
  const FontCollection fonts = fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR));
  const std::string urdu_digits = "\u06f1\u06f2", urdu_number = "\u06f3\u06f4\u06f5";
  const std::string arabic_digits = "\u0664\u0662";  // Arabic-Indic: Arabic numbers even alone
  const std::string english = "It is never enough. It was never going to be enough, and you knew that when you sent him.";
  const std::string numbered = interleaved(speech, {urdu_digits, "1234", urdu_number + " 1105", arabic_digits});
  const std::string after_english = interleaved(speech, {"amna 42 times", "go 7 ok", "12 word"}, 2);
  const std::string resolving_apart =
      interleaved(speech, {"12 3+4", urdu_digits + "%", "5 (\u06a9\u0644)", "7 -8", "9 " + arabic_digits + "+1"}, 2);
  const std::size_t number = numbered.find("1234");
  const std::vector<Case> cases = {
      {"typing Urdu after numbers", numbered, {},
       typing(" \u06f6\u06f7 \u06a9\u06a9\u06a9 1 \u0628\u0627\u062a 22 \u06c1\u06d2 \u06f8 \u06a9\u06c1")},
      {"typing letters joined to a number", numbered + " 1234", {},
       typing("\u06a9\u06a9\u06a9\u06a9 \u06a9\u06f9\u06a9 \u0628\u0627\u062a")},
      {"edits at a number and the words around it", numbered, {},
       {{number, 0, "9"}, {number + 5, 0, "\u06a9"}, {number, 1, ""}, {number - 1, 1, ""}, {number - 1, 0, " "},
        {end, 0, " 77 \u06a9"}, {number + 2, 2, ""}}},
      {"numbers after English words in Urdu", after_english, {},
       typing(" 42 times \u06a9\u06a9 7 \u0628\u0627\u062a ok 12")},
      {"numbers followed by what resolves otherwise alone", resolving_apart, {},
       typing(" 1+2 \u06a9\u06a9 3 (4) \u06f1\u06f2% 5")},
      {"numbers in an English speech", interleaved(english, {"12", "3+4 and", "42%", urdu_digits}, 2), {},
       typing(" 12 more and 7 then 1+1 done"), false},
      // Alone, the digits take the script of the English after them; within
      // the paragraph, that of the Russian word before.
      {"numbers after Russian in an English speech", interleaved(english, {"\u0414\u0430 12 abc", "\u041d\u0435\u0442 7 go"}), {},
       typing(" 12 more and 7 then 1+1 done"), false},
      {"numbers with emphasis", numbered, {Mark{40, 60, Emphasis{true, false, false}}, Mark{90, 140, Emphasis{false, true, false}}},
       typing(" 12 \u06a9\u06a9 \u06f3 \u0628\u0627\u062a")},
  };
  for (const FontSetup& setup : urdu_faces()) {
    Typesetter warm(fonts, setup, 0);
    for (const Case& c : cases) {
      for (float width : {252.0f, 130.0f, 171.0f}) expect_edits_match_afresh(warm, c, width);
    }
  }
}

// Of paragraphs laid out together, those after the edited one are kept as
// they were, moved: in blocks of hard lines many runs long (so that the
// run edited was laid out in the layout before, not among the recent ones),
// in paragraphs of several lines, with each kind of delimiter, marks fixed
// where they are while the text moves under them, and edits that add,
// join, split and remove paragraphs.
TEST(LineReuse, EditsAmongParagraphsKeepTheParagraphsAfterAsLayingThemOutAfresh) {
  const FontCollection fonts = fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR));
  const std::string english = "It is never enough. It was never going to be enough, and you knew that when you sent him.";
  std::string lines;
  for (int k = 0; k < 400; ++k) lines += (k % 7 ? "line " : "\u0633\u0637\u0631 ") + std::to_string(k) + "\n";
  lines += "the last line";
  const std::size_t middle = lines.find("line 201"), later = lines.find("line 290");
  std::string paragraphs;
  for (int k = 0; k < 12; ++k) {
    paragraphs += (k % 3 ? english : speech) + (k % 4 == 1 ? " (42" : "") + (k % 4 == 2 ? "\r\n" : k % 4 == 3 ? "\u2029" : "\n");
  }
  const std::size_t fourth = paragraphs.find(english, paragraphs.find(english, paragraphs.find(english) + 1) + 1);
  const Emphasis bold{true, false, false}, underlined{false, false, true};
  const std::vector<Case> cases = {
      {"typing in the middle of many hard lines", lines, {}, typing("xyz 12 ", middle + 5), false},
      {"typing at the start of a hard line, and before its break", lines, {},
       {{middle, 0, "a"}, {middle, 0, "b"}, {middle + 9, 0, "c"}, {middle + 9, 0, "\u06a9"}, {later, 0, "("}}, false},
      {"splitting, joining and removing hard lines", lines, {},
       {{middle + 4, 0, "\n"}, {middle + 4, 1, ""}, {middle + 8, 1, ""}, {middle + 8, 0, "\n"}, {middle, 9, ""},
        {later, 0, "line\n\n"}, {later - 1, 1, "\r\n"}, {later - 1, 2, "\u2029"}}, false},
      {"hard lines under marks that stay where they are", lines,
       {Mark{middle - 40, middle + 30, bold}, Mark{later, later + 200, underlined}},
       {{middle + 5, 0, "x"}, {middle + 5, 0, "yy"}, {middle + 20, 3, ""}, {later - 30, 0, "abc"}}, false},
      {"hard lines in an Urdu block", lines, {}, typing(" \u06a9\u06a9 \u0628\u0627\u062a", middle + 4)},
      {"paragraphs of several lines", paragraphs, {}, typing(" more words here", fourth + 20), false},
      {"paragraphs of several lines, right to left", paragraphs, {},
       {{fourth + 20, 0, "\u06a9"}, {fourth + 3, 0, "\n"}, {fourth + 3, 1, ""}, {fourth, 0, ")"}, {fourth - 1, 1, ""}}},
      {"paragraphs of several lines under a mark across them", paragraphs,
       {Mark{fourth - 50, fourth + 150, bold}}, {{fourth + 20, 0, "wide "}, {fourth + 40, 6, ""}}, false},
  };
  for (const FontSetup& setup : urdu_faces()) {
    Typesetter warm(fonts, setup, 0);
    for (const Case& c : cases) {
      for (float width : {252.0f, 130.0f}) expect_edits_match_afresh(warm, c, width);
    }
  }
}

// Texts of `length` to 2 `length` random parts, each with a few emphasis marks
// and 24 random edits: mostly typing at the end, as a writer does; else
// anywhere.
std::vector<Case> random_cases(const std::vector<std::string>& parts, std::size_t length, std::uint32_t seed) {
  std::mt19937 random(seed);
  auto piece = [&](std::size_t count) { return random_text(random, parts, count); };
  std::vector<Case> cases;
  for (int n = 0; n < 8; ++n) {
    Case c{"random", piece(length + random() % length), {}, {}, n % 2 == 0};
    for (int m = 0; m < 3; ++m) {
      const std::size_t a = random() % c.text.size();
      c.marks.push_back(Mark{a, a + 1 + random() % 12, Emphasis{m == 0, m == 1, m == 2}});
    }
    for (int k = 0; k < 24; ++k) {
      const std::size_t at = random() % 3 ? end : random() % (c.text.size() + 8);
      switch (random() % 4) {
        case 0: c.edits.push_back({at, 1 + random() % 4, ""}); break;
        case 1: c.edits.push_back({at, 2, piece(1)}); break;
        default: c.edits.push_back({at, 0, piece(1)}); break;
      }
    }
    cases.push_back(std::move(c));
  }
  return cases;
}

void expect_random_edits_match_afresh(const std::vector<std::string>& parts, std::size_t length, std::uint32_t seed) {
  const FontCollection fonts = fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR));
  const std::vector<Case> cases = random_cases(parts, length, seed);
  for (const FontSetup& setup : urdu_faces()) {
    Typesetter warm(fonts, setup, 0);
    for (const Case& c : cases) {
      for (float width : {252.0f, 110.0f}) expect_edits_match_afresh(warm, c, width);
    }
  }
}

TEST(LineReuse, RandomEditsOfParagraphsOfSeveralLinesMatchLayingThemOutAfresh) {
  expect_random_edits_match_afresh(
      {"\u06a9\u062a\u0627\u0628", "\u0628\u0627\u062a", "\u06c1\u06d2", "\u062f\u0631\u06cc\u0627", "\u0644\u0627",
       "\u06a9", "\u06cc", "\u0621", "\u06d2",                              // words and letters
       "\u0650", "\u064e", "\u0651", "\u0670",                              // marks
       "\u200d", "\u200c", "\u0640", "\u200f", "\u200e",                    // joiners and marks of direction
       " ", " ", " ", " ", "  ", "\u06d4", "\u060c", "\u06f1\u06f2", "42",  // spaces, stops, digits
       "word", "fine", "a", "e\u0301", "(", ")", "\u00ab", "\u00bb", "\"", "-", "\n"},
      30, 1612272);
}

// Many short paragraphs and their delimiters, edited as in the tests above.
TEST(LineReuse, RandomEditsAmongManyParagraphsMatchLayingThemOutAfresh) {
  expect_random_edits_match_afresh(
      {"\u06a9\u062a\u0627\u0628", "\u0628\u0627\u062a", "word", "fine", "42", "\u06f1\u06f2", " ", " ", " ",
       "(", ")", "\u0650", "\u200d", "\n", "\n", "\n", "\n", "\r\n", "\u2029", "\n\n"},
      300, 2712);
}

// Numbers of every kind among Urdu, English and Russian words, alone and in
// phrases that resolve differently from the number on, with the signs and
// marks that change how numbers resolve.
TEST(LineReuse, RandomEditsAmongNumbersMatchLayingThemOutAfresh) {
  expect_random_edits_match_afresh(
      {"\u06a9\u062a\u0627\u0628", "\u0628\u0627\u062a", "\u06c1\u06d2", "word", "\u0414\u0430",  // words
       " ", " ", " ", " ", " ", " ", "\u06d4", "\u060c",                           // spaces, stops
       "42", "7", "1105", "\u06f1\u06f2", "\u06f3", "\u0664\u0662",                      // digits
       "fine 42 word", "\u0414\u0430 7 go", "1 2+3", "\u06f1\u06f2%", "9 \u0664\u0662+1",   // phrases
       "+", "-", "%", "\u066b", ",", ".", "$", "\u200f", "\u0650", "\n"},              // signs, marks
      40, 16122);
}

}  // namespace
}  // namespace qirt
