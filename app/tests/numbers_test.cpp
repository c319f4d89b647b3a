/*
 * Checks how numbers are written in English and Urdu, and how the interface language is found from
 * locale settings. The formatting tests run tables of inputs through i18n functions that mostly
 * take a flag, true for Urdu, and compare whole strings, so digits, separators and spaces all
 * count. The language tests pass in their own names and variables, so the machine's real locale
 * has no effect.
 */
#include "app/ui/numbers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

namespace qirt {
namespace {

TEST(Numbers, CountsAndGrouping) {
  struct Case {
    std::uint32_t n;
    const char* english;
    const char* urdu;
  };
  // The rows straddle the first separator, 999 against 1,000, and end at the largest 32-bit count.
  for (Case c : {Case{0, "0", "۰"}, Case{999, "999", "۹۹۹"}, Case{1000, "1,000", "۱٬۰۰۰"},
                 Case{1234567, "1,234,567", "۱٬۲۳۴٬۵۶۷"}, Case{4294967295u, "4,294,967,295", "۴٬۲۹۴٬۹۶۷٬۲۹۵"}}) {
    EXPECT_EQ(i18n::format_count(false, c.n), c.english);
    EXPECT_EQ(i18n::format_count(true, c.n), c.urdu);
  }
  EXPECT_EQ(i18n::group_digits("۱۲۳۴", U'\u066C'), "۱٬۲۳۴");  // counts characters, not bytes
  EXPECT_EQ(i18n::group_digits("123", U','), "123");
  EXPECT_EQ(i18n::group_digits("1234567", U','), "1,234,567");
  EXPECT_EQ(i18n::group_digits("", U','), "");
}

// Urdu uses the word for thousand only for whole thousands: 5000 becomes 5 thousand, while 5500
// and 1001 have a remainder and are written out in grouped digits. The number before the word is
// grouped too, so 2000000 reads as 2,000 thousand. English is always plain grouped digits.
TEST(Numbers, ThousandsInWords) {
  EXPECT_EQ(i18n::thousands_count(true, 1000), "۱ ہزار");
  EXPECT_EQ(i18n::thousands_count(true, 5000), "۵ ہزار");
  EXPECT_EQ(i18n::thousands_count(true, 2000000), "۲٬۰۰۰ ہزار");
  EXPECT_EQ(i18n::thousands_count(true, 999), "۹۹۹");
  EXPECT_EQ(i18n::thousands_count(true, 1001), "۱٬۰۰۱");
  EXPECT_EQ(i18n::thousands_count(true, 5500), "۵٬۵۰۰");
  EXPECT_EQ(i18n::thousands_count(false, 5000), "5,000");
}

TEST(Numbers, PercentAndDigits) {
  EXPECT_EQ(i18n::format_percent(false, 42), "42%");
  // English percentages are not grouped, though the Urdu ones below are.
  EXPECT_EQ(i18n::format_percent(false, 1234), "1234%");
  EXPECT_EQ(i18n::format_percent(true, 42), "۴۲٪");
  EXPECT_EQ(i18n::format_percent(true, 1234), "۱٬۲۳۴٪");
  EXPECT_EQ(i18n::localise_digits(true, "3 May 12A"), "۳ May ۱۲A");
  EXPECT_EQ(i18n::localise_digits(false, "3 May"), "3 May");
}

TEST(Numbers, SpeedLabels) {
  struct Case {
    float factor;
    bool urdu;
    const char* want;
  };
  // At most two decimals are kept, so 0.754 gives 0.75, and trailing zeros go, so 2.0 gives 2.
  // Urdu has its own decimal mark besides its own digits.
  for (Case c : {Case{1.0f, false, "1×"}, Case{1.25f, false, "1.25×"}, Case{0.8f, false, "0.8×"},
                 Case{0.754f, false, "0.75×"}, Case{1.5f, true, "۱٫۵×"}, Case{1.25f, true, "۱٫۲۵×"},
                 Case{2.0f, true, "۲×"}}) {
    EXPECT_EQ(i18n::speed_label(c.urdu, c.factor), c.want) << c.factor;
  }
}

TEST(Numbers, PageLengthsInEighths) {
  struct Case {
    float pages;
    bool urdu;
    const char* want;
  };
  // Pages become a count of eighths, at least one. 1.375 is 11 eighths, so 1 and 3/8; 2.99 rounds
  // to 24, so 3 with no fraction; 4/8 is not reduced to a half. Infinity stops at the largest
  // 32-bit count, 4294967295 eighths, which is 536,870,911 pages and 7/8. NaN and negative lengths
  // give the minimum.
  const float inf = std::numeric_limits<float>::infinity();
  for (Case c : {Case{0.0f, false, "1/8"}, Case{1.0f, false, "1"}, Case{1.375f, false, "1 3/8"},
                 Case{0.5f, false, "4/8"}, Case{2.99f, false, "3"}, Case{1.375f, true, "۱\u2002۳/۸"},
                 Case{0.375f, true, "۳/۸"}, Case{NAN, false, "1/8"}, Case{-3.0f, false, "1/8"},
                 Case{inf, false, "536,870,911 7/8"}}) {
    EXPECT_EQ(i18n::progress_fraction(c.urdu, c.pages), c.want) << c.pages;
  }
  // Shown among small text, the whole pages stand an en space from the eighths in English too,
  // and the label keeps that order in right-to-left text.
  EXPECT_EQ(i18n::page_length_label(false, 1.625f), "\u20661\u20025/8\u2069");
  // With no whole pages the en space goes too, but the directional isolate marks around the label
  // stay.
  EXPECT_EQ(i18n::page_length_label(false, 0.625f), "\u20665/8\u2069");
  EXPECT_EQ(i18n::page_length_label(true, 1.625f), "\u2066۱\u2002۵/۸\u2069");
}

TEST(Numbers, HourLabels) {
  struct Case {
    std::uint32_t hour;
    const char* english;
    const char* urdu;
  };
  // The Urdu word for the part of the day changes at 4, 16 and 19, hence the pairs 3 and 4, 15 and
  // 16, 18 and 19. English has words of its own for hours 0 and 12.
  for (Case c : {Case{0, "midnight", "رات ۱۲ بجے"}, Case{3, "3 am", "رات ۳ بجے"}, Case{4, "4 am", "صبح ۴ بجے"},
                 Case{9, "9 am", "صبح ۹ بجے"}, Case{12, "noon", "دوپہر ۱۲ بجے"}, Case{15, "3 pm", "دوپہر ۳ بجے"},
                 Case{16, "4 pm", "شام ۴ بجے"}, Case{18, "6 pm", "شام ۶ بجے"}, Case{19, "7 pm", "رات ۷ بجے"},
                 Case{23, "11 pm", "رات ۱۱ بجے"}}) {
    EXPECT_EQ(i18n::hour_label(false, c.hour), c.english) << c.hour;
    EXPECT_EQ(i18n::hour_label(true, c.hour), c.urdu) << c.hour;
  }
}

// Halves round up, and anything outside the range is clamped. The clamp matters because converting
// an out-of-range or NaN float straight to an integer is undefined in C++.
TEST(Numbers, RoundingToCountsNeverOverflows) {
  EXPECT_EQ(i18n::round_to_count(2.5f), 3u);
  EXPECT_EQ(i18n::round_to_count(2.49f), 2u);
  EXPECT_EQ(i18n::round_to_count(-2.5f), 0u);
  EXPECT_EQ(i18n::round_to_count(NAN), 0u);
  EXPECT_EQ(i18n::round_to_count(1e30f), 4294967295u);
  EXPECT_EQ(i18n::round_to_count(std::numeric_limits<float>::infinity()), 4294967295u);
}

TEST(SystemLanguage, UrduPrefixTest) {
  // Only the language part counts, in either case, whatever region or encoding follows it.
  for (const char* yes : {"ur-PK", "UR-IN", "ur", "ur_PK.UTF-8"}) EXPECT_TRUE(i18n::is_urdu_language_name(yes)) << yes;
  for (const char* no : {"u", "en-US", "", "fr"}) EXPECT_FALSE(i18n::is_urdu_language_name(no)) << no;
}

TEST(SystemLanguage, FirstUsableLocaleVariable) {
  struct Case {
    std::map<std::string, std::string> env;
    std::optional<std::string> want;
  };
  // LANGUAGE is a colon-separated list read before the others, then come LC_ALL, LC_MESSAGES and
  // LANG. Empty entries, C and POSIX name no language and are passed over: ":en_GB:ur" gives
  // en_GB, and "C:POSIX" falls through to the next variable. Nothing usable gives nullopt.
  const Case cases[] = {
      {{}, std::nullopt},
      {{{"LANG", "ur_PK.UTF-8"}}, "ur_PK.UTF-8"},
      {{{"LANGUAGE", "ur:en"}, {"LANG", "en_US.UTF-8"}}, "ur"},
      {{{"LANGUAGE", ":en_GB:ur"}, {"LANG", "ur_PK"}}, "en_GB"},
      {{{"LANGUAGE", ""}, {"LC_ALL", "C"}, {"LC_MESSAGES", "ur_IN"}, {"LANG", "en_US"}}, "ur_IN"},
      {{{"LANGUAGE", "C:POSIX"}, {"LC_ALL", "POSIX"}, {"LANG", "ur_PK"}}, "ur_PK"},
      {{{"LC_ALL", "C"}, {"LANG", "POSIX"}}, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = i18n::preferred_language([&](const char* name) -> std::optional<std::string> {
      auto it = c.env.find(name);
      // An unset variable is nullopt, which differs from one set to an empty string; the table
      // covers both.
      if (it == c.env.end()) return std::nullopt;
      return it->second;
    });
    EXPECT_EQ(got, c.want);
  }
}

}  // namespace
}  // namespace qirt
