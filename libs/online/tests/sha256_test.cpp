/*
 * Checks SHA-256 against fixed digests first, then against itself: whole input against pieces, and
 * the portable rounds against the processor's SHA instructions. The piecewise tests follow the
 * order the code needs: `start` gives a state, `update` feeds it bytes, `finish` reads the digest.
 * The last test pins the hex text that the digest comparisons rest on.
 */
#include "qirt/online/sha256.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace qirt {
namespace {

std::string hex_of(std::string_view message) { return text::hex_lower(sha256::of(message)); }

TEST(Sha256, PublishedExamples) {
  struct Case {
    std::string message;
    std::string digest;
  };
  // The million-byte case is exactly 15,625 blocks of 64 bytes, so its padding fills a block of
  // its own.
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1'000'000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hex_of(c.message), c.digest) << c.message.size() << " bytes";
  }
}

// Lengths around the padding boundary, fed whole and in every split into two
// pieces and in one-byte pieces, must agree.
TEST(Sha256, PaddingBoundariesWholeAndChunked) {
  // Padding adds one marker byte and eight length bytes: 55 + 9 = 64 still fits one block, while
  // 56 needs a second. 64 and 65 cover a full block and the first byte after it.
  for (std::size_t n = 55; n <= 65; ++n) {
    std::string message;
    for (std::size_t i = 0; i < n; ++i) message += static_cast<char>('a' + i % 26);
    const Sha256Digest whole = sha256::of(message);
    // Cuts at 0 and at n feed an empty piece, which must change nothing.
    for (std::size_t cut = 0; cut <= n; ++cut) {
      Sha256 s = sha256::start();
      sha256::update(s, std::string_view(message).substr(0, cut));
      sha256::update(s, std::string_view(message).substr(cut));
      ASSERT_EQ(sha256::finish(s), whole) << n << " bytes cut at " << cut;
    }
    Sha256 bytewise = sha256::start();
    // The view points at the loop's own copy of the character, so `update` has to take the byte in
    // before it returns.
    for (const char c : message) sha256::update(bytewise, std::string_view(&c, 1));
    EXPECT_EQ(sha256::finish(bytewise), whole) << n;
  }
  // Known digests of the 55- and 56-byte "a" runs pin both padding paths.
  EXPECT_EQ(hex_of(std::string(55, 'a')), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318");
  EXPECT_EQ(hex_of(std::string(56, 'a')), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a");
}

TEST(Sha256, FinishLeavesTheStateAsItWas) {
  Sha256 s = sha256::start();
  sha256::update(s, "ab");
  // If `finish` padded the state itself, the "c" fed later would follow the padding and the digest
  // would not be that of "abc".
  const Sha256 before = s;
  (void)sha256::finish(s);
  EXPECT_EQ(s, before);
  sha256::update(s, "c");
  EXPECT_EQ(text::hex_lower(sha256::finish(s)), hex_of("abc"));
}

TEST(Sha256, InstructionPathEqualsPortableRounds) {
  if (sha256::probe_extensions() != 1) GTEST_SKIP() << "this processor has no SHA instructions";
  // A fixed seed gives the same bytes on every run, so a mismatch can be repeated.
  std::mt19937 random(7);
  for (std::size_t blocks : {1u, 2u, 3u, 17u}) {
    std::string data(blocks * 64, '\0');
    for (char& c : data) c = static_cast<char>(random());
    // Both paths start from the same state. With more than one block, each block's result feeds
    // the next, so the carried state is compared too.
    std::array<std::uint32_t, 8> a = sha256::start().h;
    std::array<std::uint32_t, 8> b = a;
    const auto* p = reinterpret_cast<const std::uint8_t*>(data.data());
    sha256::compress_portable(a, p, blocks);
    sha256::compress_with_extensions(b, p, blocks);
    EXPECT_EQ(a, b) << blocks << " blocks";
  }
}

TEST(HexLower, TwoDigitsPerByteWithLeadingZero) {
  const std::uint8_t bytes[] = {0x00, 0x0f, 0xa0, 0xff};
  // The "x" already there must survive: the digits are appended, not written over it.
  std::string out = "x";
  text::hex_lower(bytes, out);
  EXPECT_EQ(out, "x000fa0ff");
}

}  // namespace
}  // namespace qirt
