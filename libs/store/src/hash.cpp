/*
 * Produces two kinds of 64-bit hash. Raw image bytes get a length prefix and go through SipHash,
 * while a script is first rendered to text and then hashed with FNV-1a. The text rendering decides
 * what counts as content: whatever canonical_text leaves out, such as the writing log, cannot
 * change content_hash.
 */
#include "qirt/store/hash.hpp"

#include <vector>

namespace qirt::store {

namespace {

// b must lie between 1 and 63, since a shift by 64 is undefined.
constexpr std::uint64_t rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

struct SipState {
  std::uint64_t v0, v1, v2, v3;

  void round() {
    v0 += v1;
    v1 = rotl(v1, 13);
    v1 ^= v0;
    v0 = rotl(v0, 32);
    v2 += v3;
    v3 = rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = rotl(v1, 17);
    v1 ^= v2;
    v2 = rotl(v2, 32);
  }
};

// Reads little-endian whatever the host's byte order: bytes 01 02 give 0x0201. n may be 0 to 8,
// and 0 gives 0.
std::uint64_t load_le(const std::uint8_t* p, std::size_t n) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
  return v;
}

}  // namespace

std::uint64_t siphash(int c, int d, std::uint64_t k0, std::uint64_t k1, std::span<const std::uint8_t> m) {
  SipState s{k0 ^ 0x736f6d6570736575ull, k1 ^ 0x646f72616e646f6dull, k0 ^ 0x6c7967656e657261ull,
             k1 ^ 0x7465646279746573ull};
  const std::size_t full = m.size() / 8 * 8;
  for (std::size_t i = 0; i < full; i += 8) {
    const std::uint64_t word = load_le(m.data() + i, 8);
    s.v3 ^= word;
    for (int r = 0; r < c; ++r) s.round();
    s.v0 ^= word;
  }
  // At most seven bytes remain, so they never reach the top byte, which holds the length modulo
  // 256. A 10-byte message puts bytes 8 and 9 low and 10 on top.
  const std::uint64_t last = (static_cast<std::uint64_t>(m.size()) << 56) | load_le(m.data() + full, m.size() - full);
  s.v3 ^= last;
  for (int r = 0; r < c; ++r) s.round();
  s.v0 ^= last;
  s.v2 ^= 0xff;
  for (int r = 0; r < d; ++r) s.round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

std::uint64_t image_hash(std::span<const std::uint8_t> image) {
  std::vector<std::uint8_t> message;
  message.reserve(8 + image.size());
  const auto length = static_cast<std::uint64_t>(image.size());
  for (int i = 0; i < 8; ++i) message.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
  message.insert(message.end(), image.begin(), image.end());
  return siphash(1, 3, 0, 0, message);
}

std::uint64_t fnv1a64(std::string_view bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const char ch : bytes) {
    // The cast keeps bytes above 127 from being sign-extended into the upper bits.
    h ^= static_cast<std::uint8_t>(ch);
    h *= 0x100000001b3ull;
  }
  return h;
}

namespace {

// A list as its records' texts, in order: [a, b, c].
template <class T>
void append_list(std::string& out, const std::vector<T>& items) {
  out += '[';
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ", ";
    out += debug_text(items[i]);
  }
  out += ']';
}

}  // namespace

std::string canonical_text(const Script& script) {
  std::string out = debug_text(script.title);
  append_list(out, script.blocks);
  out += debug_text(script.settings);
  append_list(out, script.profiles);
  if (!script.vocabulary.words.empty()) out += debug_text(script.vocabulary);
  return out;
}

std::uint64_t content_hash(const Script& script) {
  const std::uint64_t h = fnv1a64(canonical_text(script));
  // Zero is never returned; a true hash of 0 becomes 1.
  return h == 0 ? 1 : h;
}

}  // namespace qirt::store
