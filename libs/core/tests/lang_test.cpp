/*
 * Covers the language side of the core: keyword names, the vocabulary that overrides built-in
 * words, text direction, and digits. A Vocabulary stores nothing but departures from the built-in
 * words, so lookups fall back and setting a built-in word clears the entry. Direction comes from
 * the text first and from the script language when the text has no letters to decide it.
 */
#include "qirt/core/lang.hpp"

#include <gtest/gtest.h>

namespace qirt {
namespace {

TEST(Keyword, FromKeyMatchesStoredKeysExactly) {
  for (Keyword keyword : all_keywords) EXPECT_EQ(keyword_from_key(keyword_key(keyword)), keyword);
  EXPECT_EQ(keyword_from_key("interior_exterior"), Keyword::InteriorExterior);
  EXPECT_EQ(keyword_from_key("cut_to"), Keyword::CutTo);
  // Keys are compared byte for byte: neither case nor outer spaces are forgiven, and a built-in
  // word such as "INT." isn't a key.
  for (std::string_view bad : {"Interior", " day", "day ", "", "INT.", "cut to"})
    EXPECT_EQ(keyword_from_key(bad), std::nullopt) << bad;
}

// get() reports stored words alone, while word() falls back to the built-in one. The two sides are
// independent, so the Urdu override for More leaves "(MORE)" in place on the English side.
TEST(Vocabulary, WordFallsBackToTheBuiltInWordOfItsSide) {
  Vocabulary v;
  EXPECT_EQ(v.word(true, Keyword::More), "(مزید)");
  EXPECT_EQ(v.word(false, Keyword::More), "(MORE)");
  EXPECT_EQ(v.word(false, Keyword::InteriorExterior), "INT./EXT.");
  EXPECT_EQ(v.word(true, Keyword::CutTo), "کٹ:");
  EXPECT_EQ(v.get(true, Keyword::More), std::nullopt);

  v.set(true, Keyword::More, "(اور)");
  EXPECT_EQ(v.get(true, Keyword::More), "(اور)");
  EXPECT_EQ(v.word(true, Keyword::More), "(اور)");
  EXPECT_EQ(v.word(false, Keyword::More), "(MORE)");
}

// Trimming comes before the comparison, so "  INT.  " counts as the built-in word and isn't
// stored. The comparison respects case, so "int." is kept. Unicode spaces such as U+00A0 and
// U+3000 are trimmed as well.
TEST(Vocabulary, SetKeepsOnlyTrimmedWordsThatDifferFromTheBuiltIn) {
  struct Case {
    bool rtl;
    Keyword keyword;
    std::string_view word;
    std::optional<std::string_view> stored;
  };
  const Case cases[] = {
      {false, Keyword::Interior, "  INT.  ", std::nullopt},
      {false, Keyword::Interior, "int.", "int."},
      {false, Keyword::Interior, "\u00A0INSIDE\u3000", "INSIDE"},
      {true, Keyword::Day, "", std::nullopt},
      {true, Keyword::Day, " \t ", std::nullopt},
      {true, Keyword::Day, "دن", std::nullopt},
      {true, Keyword::Interior, "INT.", "INT."},  // the English word is no built-in on the Urdu side
  };
  for (const auto& c : cases) {
    Vocabulary v;
    // An earlier entry is planted so that a rejected word must erase it, not merely fail to be
    // added.
    v.words[{c.rtl, c.keyword}] = "earlier";
    v.set(c.rtl, c.keyword, c.word);
    EXPECT_EQ(v.get(c.rtl, c.keyword), c.stored) << c.word;
    EXPECT_EQ(v.words.size(), c.stored ? 1u : 0u) << c.word;
  }
}

// The scan skips digits, punctuation and whatever stands inside isolates, and ends at a line or
// paragraph break. In the nested row the depth goes 1, 2, 1, 0, so both Latin letters are passed
// over and the Urdu letter decides.
TEST(Lang, BaseDirectionFollowsTheFirstStrongCharacter) {
  using enum BaseDirection;
  struct Case {
    std::string_view text;
    BaseDirection want;
  };
  const Case cases[] = {
      {"", Neutral},
      {"12:30 - ٣٤ ۵۶ !?", Neutral},
      {"  (اندرونی) INT.", RightToLeft},
      {"  (INT.) اندرونی", LeftToRight},
      {"עברית", RightToLeft},
      {"\u2067اندرونی\u2069 12", Neutral},           // RLI ... PDI
      {"\u2067اندرونی\u2069 house", LeftToRight},
      {"\u2068\u2066a\u2069b\u2069 ب", RightToLeft},  // nested isolates
      {"\u2069\u2069 ب", RightToLeft},                // stray PDIs do not go below zero
      {"\u2029house", Neutral},
      {"12\nhouse", Neutral},
      {"\u202Bhouse", LeftToRight},                   // embeddings are passed over
      {"\xFF\xFE a", LeftToRight},                    // malformed bytes read as neutral
  };
  for (const auto& c : cases) EXPECT_EQ(lang::base_direction(c.text), c.want) << c.text;
}

// Letters outrank the script language: "He waits." runs left to right even in an Urdu script. A
// neutral "10:45" follows the language, and Bilingual counts as left to right.
TEST(Block, IsRtlResolvesNeutralTextByTheScriptLanguage) {
  struct Case {
    std::string_view text;
    Language language;
    bool want;
  };
  const Case cases[] = {
      {"10:45", Language::Urdu, true},
      {"10:45", Language::Bilingual, false},
      {"10:45", Language::English, false},
      {"He waits.", Language::Urdu, false},
      {"He waits.", Language::Bilingual, false},
      {"وہ رکتا ہے", Language::English, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Block::make(BlockKind::Action, std::string(c.text)).is_rtl(c.language), c.want)
        << c.text << " " << c.language;
}

TEST(Lang, NumbersAndDigits) {
  EXPECT_EQ(lang::format_number(true, 2025), "\u06F2\u06F0\u06F2\u06F5");
  EXPECT_EQ(lang::format_number(false, 0), "0");
  EXPECT_EQ(lang::format_number(true, 0), "\u06F0");
  // The largest 32-bit value checks that no digit is lost at ten places.
  EXPECT_EQ(lang::format_number(false, 4294967295u), "4294967295");
  EXPECT_EQ(lang::format_number(true, 1907), "\u06F1\u06F9\u06F0\u06F7");

  // ASCII digits alone are converted. Arabic-Indic ones (U+0660 and up) keep their form, and with
  // the flag off nothing is changed, not even digits that are already Urdu.
  EXPECT_EQ(lang::localize_digits(true, "Scene 12b, 0-9"), "Scene \u06F1\u06F2b, \u06F0-\u06F9");
  EXPECT_EQ(lang::localize_digits(false, "Scene 12"), "Scene 12");
  EXPECT_EQ(lang::localize_digits(true, "\u0660\u0669"), "\u0660\u0669");
  EXPECT_EQ(lang::localize_digits(false, "\u06F1\u0661"), "\u06F1\u0661");
}

}  // namespace
}  // namespace qirt
