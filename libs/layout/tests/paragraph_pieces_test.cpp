// A long paragraph's character boundaries, and where its lines may break,
// found in parts against the same found in one pass over the whole paragraph.

#include "../src/paragraph_pieces.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace qirt::engine {
namespace {

// The first record where two lists differ, with the text around it, or
// nothing when they agree.
std::string first_difference(const std::vector<CharBounds>& a, const std::vector<CharBounds>& b,
                             std::string_view text) {
  auto show = [](const CharBounds& c) {
    return std::to_string(c.index) + ':' + char('0' + c.word_start) + char('0' + c.word_end) + char('0' + c.white);
  };
  for (std::size_t k = 0; k < std::max(a.size(), b.size()); ++k) {
    if (k < a.size() && k < b.size() && a[k] == b[k]) continue;
    if (k >= a.size() || k >= b.size()) return "lengths " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    const std::size_t at = std::min(a[k].index, text.size());
    const std::size_t from = at < 12 ? 0 : at - 12;
    return show(a[k]) + " against " + show(b[k]) + " in \"" + std::string(text.substr(from, 24)) + "\"";
  }
  return {};
}

// What the engine's attributes say of where lines may break, one string per character.
std::vector<std::string> line_breaks(const std::vector<PangoLogAttr>& attrs) {
  std::vector<std::string> out;
  for (const PangoLogAttr& a : attrs) {
    out.push_back({char('0' + a.is_line_break), char('0' + a.is_mandatory_break), char('0' + a.is_char_break),
                   char('0' + a.is_white), char('0' + a.is_cursor_position), char('0' + a.is_word_start),
                   char('0' + a.is_word_end), char('0' + a.is_word_boundary), char('0' + a.break_inserts_hyphen),
                   char('0' + a.break_removes_preceding)});
  }
  return out;
}

std::string first_difference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  for (std::size_t k = 0; k < std::min(a.size(), b.size()); ++k) {
    if (a[k] != b[k]) return "character " + std::to_string(k) + ": " + a[k] + " against " + b[k];
  }
  return a.size() == b.size() ? "" : "lengths " + std::to_string(a.size()) + " and " + std::to_string(b.size());
}

TEST(ParagraphChars, FoundInPartsMatchOnePassOverTheWholeParagraph) {
  // Pieces whose boundaries look past a space or join across one: marks and
  // joiners after a space, emoji sequences, flags, scripts the engine
  // tailors (Thai, Devanagari, Arabic), digits, apostrophes and underscores,
  // and brackets and quotes, after which no line breaks at the spaces.
  const std::vector<std::string> pieces = {
      "word",   "کہانی", "دریا",     " ",      " ",      " ",         "  ",    "\u00a0", "e\u0301", " \u0301",
      "\u064b", "42",    "۱۲",       "3.14",   "don't",  "a_b",       "_",     "👩‍💻",     "🇵🇰",       "\u200d",
      "\u200c", ",",     "۔",        "(x)",    "\t",     "ABC",       "ǅx",    "中文",   "ขอบคุณ",  "नमस्ते",
      "\u2060", "'s",    "\u05d0\"", "1,000",  "x.y",    "\u0660\u0661", "(",   "[",      "\u201c",  "\"",
      "\u00ab", "-",     "\u2014"};
  std::mt19937 random(1612);
  struct Text {
    std::string name, text;
  };
  std::vector<Text> texts;
  for (int k = 0; k < 3; ++k) {
    Text t{"random " + std::to_string(k), {}};
    while (t.text.size() < 6'000) t.text += pieces[random() % pieces.size()];
    texts.push_back(std::move(t));
  }
  Text words{"emphasised words", {}};
  for (int k = 0; words.text.size() < 6'000; ++k) words.text += (k ? " bold" : "bold") + std::to_string(k);
  texts.push_back(std::move(words));

  for (const Text& t : texts) {
    // The paragraph inside a longer text, as a block's paragraphs are.
    const std::string whole = "before\n" + t.text + "\nafter";
    const std::size_t start = 7, end = start + t.text.size() + 1;
    for (bool rtl : {false, true}) {
      for (bool last : {false, true}) {
        std::vector<CharBounds> at_once;
        std::vector<PangoLogAttr> attrs_at_once;
        append_paragraph_chars(whole, start, end, rtl, last, at_once, &attrs_at_once, whole.size());
        for (std::size_t part_bytes : {std::size_t{5}, std::size_t{64}, std::size_t{1000}}) {
          ASSERT_GT(paragraph_parts(std::string_view(whole).substr(start, end - start), part_bytes).size(), 3u)
              << t.name << ": too few parts to show anything";
          std::vector<CharBounds> in_parts = {CharBounds{0, true, false, false}};  // appended after what is there
          std::vector<PangoLogAttr> attrs_in_parts(3);  // a paragraph's before, replaced
          append_paragraph_chars(whole, start, end, rtl, last, in_parts, &attrs_in_parts, part_bytes);
          ASSERT_EQ(first_difference(line_breaks(attrs_in_parts), line_breaks(attrs_at_once)), "")
              << t.name << " rtl " << rtl << " last " << last << " parts of " << part_bytes;
          in_parts.erase(in_parts.begin());
          ASSERT_EQ(first_difference(in_parts, at_once, whole), "") << t.name << " rtl " << rtl << " last " << last << " parts of "
                                                   << part_bytes;
        }
      }
    }
  }
}

}  // namespace
}  // namespace qirt::engine
