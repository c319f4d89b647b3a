/*
 * Pins the hash functions to fixed results and checks which parts of a script its content hash
 * covers. The fixed numbers matter because hashes are stored in files: if image_hash gave other
 * values, episodes saved earlier would no longer match and would be written again. The content
 * hash is taken over a canonical text, so a part counts only if that text mentions it.
 */
#include "qirt/store/hash.hpp"

#include <gtest/gtest.h>

#include <numeric>

#include "test_support.hpp"

namespace qirt::store {
namespace {

std::vector<std::uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(SipHash, MatchesTheReferenceVectorsOfTheTwoFourVariant) {
  // Fifteen bytes, 0 to 14, make one full 8-byte word and a tail of 7, so both the word loop and
  // the tail handling are covered.
  std::vector<std::uint8_t> message(15);
  std::iota(message.begin(), message.end(), std::uint8_t{0});
  const std::uint64_t k0 = 0x0706050403020100ull;
  const std::uint64_t k1 = 0x0f0e0d0c0b0a0908ull;
  EXPECT_EQ(siphash(2, 4, k0, k1, message), 0xa129ca6149be45e5ull);
  EXPECT_EQ(siphash(2, 4, k0, k1, {}), 0x726fdb47dd0e0e31ull);
}

TEST(SipHash, OneThreeWithZeroKeys) {
  // Twenty bytes give two full words and a tail of 4, while "abc" is all tail.
  std::vector<std::uint8_t> counting(20);
  std::iota(counting.begin(), counting.end(), std::uint8_t{0});
  EXPECT_EQ(siphash(1, 3, 0, 0, bytes("abc")), 0xc03bc3a0042630f2ull);
  EXPECT_EQ(siphash(1, 3, 0, 0, counting), 0x639e355ae68c0100ull);
  // An image hash covers the length first, then the bytes.
  EXPECT_EQ(image_hash(bytes("abc")), 0x4aa3e4b34416e6c9ull);
}

TEST(Fnv1a, SixtyFourBitParameters) {
  // With no bytes to mix in, the result is the starting value itself.
  EXPECT_EQ(fnv1a64(""), 0xcbf29ce484222325ull);
  EXPECT_EQ(fnv1a64("a"), 0xaf63dc4c8601ec8cull);
  EXPECT_EQ(fnv1a64("foobar"), 0x85944171f73967e8ull);
}

TEST(ContentHash, CoversTheContentButNotTheWritingTallies) {
  const Script base = testing::full_script();
  const auto h = content_hash(base);
  EXPECT_NE(h, 0u);
  EXPECT_EQ(h, fnv1a64(canonical_text(base)));

  Script tallies = base;
  tallies.writing.clear();
  EXPECT_EQ(content_hash(tallies), h);

  // Each change must really alter full_script, so the indices and new values depend on what it
  // holds: at least two blocks, title fields and profiles, and a second alternate in block 1.
  std::vector<void (*)(Script&)> changes = {
      [](Script& s) { s.blocks[1].text += "!"; },
      [](Script& s) { s.blocks[1].kind = BlockKind::Dialogue; },
      [](Script& s) { s.blocks[1].marks.pop_back(); },
      [](Script& s) { s.blocks[0].note = "dry"; },
      [](Script& s) { s.blocks[0].tag = TagColour::Blue; },
      [](Script& s) { s.blocks[1].comments[0].resolved = true; },
      [](Script& s) { s.blocks[1].alternates[1].text = "x"; },
      [](Script& s) { s.blocks[1].alternate_at = 0; },
      [](Script& s) { s.title.fields[1].hidden = false; },
      [](Script& s) { s.settings.paper = Paper::UsLetter; },
      [](Script& s) { s.profiles[1].voice = "v"; },
      [](Script& s) { s.vocabulary.set(false, Keyword::Day, "DIN"); },
      [](Script& s) { s.vocabulary = Vocabulary{}; },
  };
  for (std::size_t i = 0; i < changes.size(); ++i) {
    // A fresh copy each time, so every change is measured alone against the unchanged hash.
    Script changed = base;
    changes[i](changed);
    EXPECT_NE(content_hash(changed), h) << "change " << i;
  }
}

TEST(ContentHash, AnEmptyVocabularyAddsNothing) {
  Script s;
  const auto text = canonical_text(s);
  EXPECT_EQ(text.find("Vocabulary"), std::string::npos);
  // A single keyword is enough to bring the section in.
  s.vocabulary.set(false, Keyword::Day, "DIN");
  EXPECT_NE(canonical_text(s).find("Vocabulary"), std::string::npos);
}

}  // namespace
}  // namespace qirt::store
