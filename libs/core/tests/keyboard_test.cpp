/*
 * Checks how typed Latin keys become Urdu letters on two phonetic layouts, CRULP and InPage. A
 * parameterised suite covers single keys, a sweep over ASCII pins the size of the tables, and
 * later tests convert whole strings and the stored layout names. Throughout, an empty result for a
 * key means that it stays as typed.
 */
#include "qirt/core/keyboard.hpp"

#include "qirt/core/text.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace qirt::lang {
namespace {

// Builds the expected strings from code points, so that right-to-left text needn't be typed into
// the tables.
std::string u8(std::u32string_view chars) { return text::take_chars(chars); }

struct KeyCase {
  char32_t key;
  std::optional<char32_t> crulp;   // none: the key stays as typed
  std::optional<char32_t> inpage;
};

class PhoneticKey : public testing::TestWithParam<KeyCase> {};

// Runs once for each KeyCase listed below, checking both layouts with the same key.
TEST_P(PhoneticKey, MapsOnBothLayouts) {
  const auto& c = GetParam();
  EXPECT_EQ(phonetic_key(UrduKeyboard::Crulp, c.key), c.crulp);
  EXPECT_EQ(phonetic_key(UrduKeyboard::InPage, c.key), c.inpage);
}

// Some characters move between keys: U+0651 sits on W in CRULP and on the underscore in InPage,
// whose W gives U+FDFA instead. The last row feeds in an Urdu letter, which must pass through both
// layouts unmapped.
INSTANTIATE_TEST_SUITE_P(
    Keys, PhoneticKey,
    testing::Values(
        // The two layouts swap h and H.
        KeyCase{U'h', 0x062D, 0x06BE}, KeyCase{U'H', 0x06BE, 0x062D},
        KeyCase{U'u', 0x0621, 0x0626}, KeyCase{U'U', 0x0626, 0x0657},
        KeyCase{U'A', 0x0622, 0x0653},
        // InPage-only keys stay on CRULP.
        KeyCase{U'$', std::nullopt, 0x0621}, KeyCase{U'+', std::nullopt, 0x0622},
        KeyCase{U'"', std::nullopt, 0x0640}, KeyCase{U'~', std::nullopt, 0x064B},
        KeyCase{U'_', std::nullopt, 0x0651}, KeyCase{U'W', 0x0651, 0xFDFA},
        // Shared keys, the edges of the table included.
        KeyCase{U',', 0x060C, 0x060C}, KeyCase{U'z', 0x0632, 0x0632},
        KeyCase{U'?', 0x061F, 0x061F}, KeyCase{U'y', 0x06D2, 0x06D2},
        // Digits only on InPage; unlisted symbols, space and controls never.
        KeyCase{U'0', std::nullopt, 0x06F0}, KeyCase{U'9', std::nullopt, 0x06F9},
        KeyCase{U'-', std::nullopt, std::nullopt}, KeyCase{U'!', std::nullopt, std::nullopt},
        KeyCase{U' ', std::nullopt, std::nullopt}, KeyCase{U'\n', std::nullopt, std::nullopt},
        KeyCase{U'{', std::nullopt, std::nullopt}, KeyCase{0x0633, std::nullopt, std::nullopt}));

// Adding, moving or dropping a key changes one of these totals, so an edit to the table has to be
// matched here.
TEST(PhoneticKeyboard, TablesHaveTheirDocumentedSize) {
  int crulp_mapped = 0;
  int differing = 0;
  for (char32_t c = 0; c < 128; ++c) {
    if (crulp_key(c)) {
      ++crulp_mapped;
      EXPECT_TRUE(c >= U',' && c <= U'z') << static_cast<unsigned>(c);
    }
    // Digits are left out of the count because InPage turns them into Urdu digits by a rule of its
    // own: 0 becomes U+06F0 there and stays on CRULP.
    const bool digit = c >= U'0' && c <= U'9';
    if (!digit && phonetic_key(UrduKeyboard::InPage, c) != phonetic_key(UrduKeyboard::Crulp, c)) {
      ++differing;
    }
  }
  EXPECT_EQ(crulp_mapped, 51);
  EXPECT_EQ(differing, 23);  // the key table's count of InPage differences
}

// crulp_key takes no layout, so keys that InPage alone maps, such as 1 and +, give nothing here.
TEST(PhoneticKeyboard, CrulpTableIgnoresLayoutRules) {
  EXPECT_EQ(crulp_key(U'h'), char32_t{0x062D});
  EXPECT_EQ(crulp_key(U'1'), std::nullopt);
  EXPECT_EQ(crulp_key(U'+'), std::nullopt);
  EXPECT_EQ(crulp_key(U'B'), std::nullopt);
}

// Text that is already Urdu comes back unchanged, so converting a line twice does no harm. In the
// damaged row the literal is split after \xFF because a hex escape would otherwise swallow the "b"
// as another digit.
TEST(PhoneticKeyboard, MapsWholeTexts) {
  const std::string salam = u8(U"\u0633\u0627\u0644\u0627\u0645");
  const std::string urdu = u8(U"\u06A9\u0645\u0631\u06C1 \u06F1");
  struct Case {
    UrduKeyboard layout;
    std::string typed;
    std::string expected;
  };
  const Case cases[] = {
      {UrduKeyboard::Crulp, "salam", salam},
      {UrduKeyboard::InPage, "salam", salam},
      {UrduKeyboard::Crulp, "2024", "2024"},
      {UrduKeyboard::InPage, "2024", u8(U"\u06F2\u06F0\u06F2\u06F4")},
      {UrduKeyboard::Crulp, "a-b (c)\n", u8(U"\u0627-\u0628 (\u0686)\n")},
      {UrduKeyboard::Crulp, urdu, urdu},
      {UrduKeyboard::InPage, urdu, urdu},
      {UrduKeyboard::Crulp, "", ""},
      {UrduKeyboard::InPage, "", ""},
      // A damaged byte is copied as it was, the keys around it still map.
      {UrduKeyboard::Crulp, "a\xFF" "b", "\xD8\xA7\xFF\xD8\xA8"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(phonetic_to_urdu(c.layout, c.typed), c.expected) << c.layout << " " << c.typed;
  }
}

// Stored names are matched exactly, so "CRULP" in capitals is refused, as is an empty string.
// Neither falls back to a default; that choice is left to the caller.
TEST(PhoneticKeyboard, PreferenceKeysRoundTrip) {
  for (auto layout : {UrduKeyboard::Crulp, UrduKeyboard::InPage}) {
    EXPECT_EQ(keyboard_from_key(keyboard_key(layout)), layout);
  }
  EXPECT_EQ(keyboard_key(UrduKeyboard::InPage), "inpage");
  EXPECT_EQ(keyboard_from_key("CRULP"), std::nullopt);
  EXPECT_EQ(keyboard_from_key(""), std::nullopt);
}

}  // namespace
}  // namespace qirt::lang
