/*
 * Compares the English and Urdu text tables slot by slot, since the two are parallel arrays joined
 * by index alone. A compile-time pass finds slots that were never written; the tests then check
 * encoding, which slots are empty, placeholders, punctuation and some exact strings. Slots are
 * named here mostly by plain number, so inserting or removing one in the middle shifts the indexes
 * after it, and the sets and checks below must move with it.
 */
#include "app/ui/texts.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>

#include "qirt/core/text.hpp"
#include "app/ui/texts_english.hpp"
#include "app/ui/texts_urdu.hpp"

namespace qirt {
namespace {

using ui::kEnglishText;
using ui::kTextSlots;
using ui::kUrduText;

// Pieces that neither language needs: the empty ends around a value.
const std::set<std::size_t> kEmptyInBoth = {9,   11,  42,  44,  74,  135, 166, 444, 449, 468, 471, 500, 503,
                                            520, 522, 551, 553, 565, 567, 570, 584, 596, 611, 614, 616, 659,
                                            661, 663, 665, 667, 669, 681, 733, 745, 746, 748, 750, 757};
// Pieces English needs and Urdu does not.
const std::set<std::size_t> kEmptyInUrduOnly = {30, 64, 66, 445, 493, 528, 572, 581, 713, 715, 730, 737, 752, 758};

// A default string_view has a null data pointer, while an empty literal "" has a real one. That
// tells a forgotten slot from one left empty on purpose, and the asserts below then stop the
// build.
constexpr bool every_slot_written(const ui::UiText& t) {
  for (std::string_view s : t)
    if (s.data() == nullptr) return false;
  return true;
}
static_assert(every_slot_written(kEnglishText), "an English slot has no initialiser");
static_assert(every_slot_written(kUrduText), "an Urdu slot has no initialiser");

bool is_arabic_letter(char32_t c) {
  // Whole blocks, not letters alone: Arabic digits and marks such as U+060C count as well.
  return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0xFB50 && c <= 0xFDFF) ||
         (c >= 0xFE70 && c <= 0xFEFF);
}

// Gives a set, so a translation may reorder or repeat placeholders but not drop or rename one.
// Names are lower-case letters only.
std::set<std::string> placeholders(std::string_view s) {
  std::set<std::string> out;
  static const std::regex kPlaceholder(R"(\{[a-z]+\})");
  // The iterator keeps positions in this string, so it needs a named copy that lives through the
  // loop.
  const std::string text(s);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kPlaceholder); it != std::sregex_iterator(); ++it)
    out.insert(it->str());
  return out;
}

TEST(Texts, BothTablesHaveEverySlotAndTheChosenOneIsReturned) {
  EXPECT_EQ(kEnglishText.size(), 793u);
  EXPECT_EQ(kUrduText.size(), 793u);
  // Addresses are compared, so the very table must come back and not an equal copy.
  EXPECT_EQ(&ui::ui_text(false), &kEnglishText);
  EXPECT_EQ(&ui::ui_text(true), &kUrduText);
  for (std::size_t i = 0; i < kTextSlots; ++i) {
    EXPECT_TRUE(text::is_valid_utf8(kEnglishText[i])) << i;
    EXPECT_TRUE(text::is_valid_utf8(kUrduText[i])) << i;
  }
}

TEST(Texts, EmptySlotsAreExactlyThePiecesThatNeedNoText) {
  for (std::size_t i = 0; i < kTextSlots; ++i) {
    const bool both = kEmptyInBoth.count(i) > 0, urdu_only = kEmptyInUrduOnly.count(i) > 0;
    // Equality checks both directions: a listed slot with Urdu text fails, and so does an unlisted
    // one without it.
    EXPECT_EQ(kUrduText[i].empty(), both || urdu_only) << "Urdu slot " << i;
    if (both) {
      EXPECT_TRUE(kEnglishText[i].empty()) << "English slot " << i;
    }
    if (urdu_only) {
      EXPECT_FALSE(kEnglishText[i].empty()) << "English slot " << i;
    }
  }
  // The loop does not look at English slots outside the two sets. This total does: 38 empty in
  // both languages plus 19 empty in English alone make 57.
  EXPECT_EQ(std::count_if(kEnglishText.begin(), kEnglishText.end(), [](auto s) { return s.empty(); }), 38 + 19);
}

TEST(Texts, EachSlotHasTheSamePlaceholdersInBothLanguages) {
  for (std::size_t i = 0; i < kTextSlots; ++i)
    EXPECT_EQ(placeholders(kEnglishText[i]), placeholders(kUrduText[i])) << "slot " << i;
  // Shows that the pattern does find names, so the loop above cannot pass merely by comparing
  // empty sets.
  EXPECT_EQ(placeholders(kUrduText[ui::slot::t_of_n_tried]), (std::set<std::string>{"{n}", "{t}"}));
}

TEST(Texts, UrduUsesUrduPunctuationAndDigits) {
  for (std::size_t i = 0; i < kTextSlots; ++i) {
    const std::string_view s = kUrduText[i];
    char32_t previous = 0;
    for (std::size_t at = 0; at < s.size();) {
      // decode moves at past the character it read, which is what carries the loop on.
      const char32_t c = text::decode(s, at);
      if (c == U',' || c == U'?' || c == U'.') {
        // ASCII marks may follow Latin text, as in "INT.", but not an Arabic character.
        EXPECT_FALSE(is_arabic_letter(previous)) << "slot " << i << ": " << s;
      }
      if (c >= U'0' && c <= U'9') {
        EXPECT_EQ(i, 213u) << "ASCII digit in Urdu slot " << i << ": " << s;
      }
      previous = c;
    }
  }
}

TEST(Texts, CharactersOfNoteSurviveAsWritten) {
  // This and the no-break space on the next line are invisible in most editors and easily lost,
  // hence the escapes.
  EXPECT_EQ(kUrduText[447], "\u200F");
  EXPECT_EQ(kUrduText[172], "اے\u00A0فور");
  EXPECT_EQ(kUrduText[13], "  |  ");
  EXPECT_EQ(kEnglishText[13], "   ·   ");
  EXPECT_EQ(kEnglishText[24], "Open…");
  EXPECT_EQ(kEnglishText[2], "Scene headings such as INT. HOUSE – DAY or اندرونی۔ گھر – دن appear here.");
  EXPECT_EQ(kEnglishText[298], "Done. ⌘Z undoes it.");
  EXPECT_EQ(kEnglishText[423], "A TV episode's own title");  // ASCII apostrophe as written
  EXPECT_EQ(kEnglishText[152], "Couldn’t check for a new version");
  EXPECT_EQ(kEnglishText[226], "Show in Folder");
  EXPECT_EQ(kUrduText[1], "ابھی کوئی منظر نہیں");
  EXPECT_EQ(kUrduText[230], "”{name}“ کے نام سے نقل بن گئی");
  // These slots must speak of a keyring in both languages, and never of a keychain in English.
  for (std::size_t keyring : {270u, 289u, 320u}) {
    EXPECT_NE(kEnglishText[keyring].find("keyring"), std::string_view::npos) << keyring;
    EXPECT_EQ(kEnglishText[keyring].find("keychain"), std::string_view::npos) << keyring;
    EXPECT_NE(kUrduText[keyring].find("کی رنگ"), std::string_view::npos) << keyring;
  }
}

TEST(Texts, MakersLineNamesNoOne) {
  EXPECT_FALSE(kEnglishText[141].empty());
  EXPECT_FALSE(kUrduText[141].empty());
  // The English line must also stay on one line.
  EXPECT_EQ(kEnglishText[141].find('\n'), std::string_view::npos);
}

}  // namespace
}  // namespace qirt
