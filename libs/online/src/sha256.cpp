/*
 * Computes SHA-256 digests, either piece by piece or in one call. A state from start goes through
 * any number of update calls, which hold back at most 63 leftover bytes and send whole 64-byte
 * blocks to compress; finish then pads a copy of the state and writes out the digest. compress
 * chooses between a plain C++ loop and one built on the CPU's SHA instructions, by a process-wide
 * flag that the first call fills in. Both loops take and leave the eight state words in the same
 * layout, so either can continue the other's work.
 */
#include "qirt/online/sha256.hpp"

#include <cpuid.h>
#include <immintrin.h>

#include <cstring>

namespace qirt::sha256 {

// 255 means the CPU has not been asked yet; probe_extensions replaces it with 0 or 1. Relaxed
// order is enough because no other data is published through the flag.
std::atomic<std::uint8_t> extensions_flag{255};

namespace {

constexpr std::array<std::uint32_t, 8> initial = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                  0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// The SHA instruction path reads four constants at a time with an aligned load, which faults on an
// address that is not a multiple of 16, so the alignment must stay.
alignas(16) constexpr std::uint32_t k[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must lie between 1 and 31, since 0 would shift a 32-bit value by 32, which is undefined. The
// callers here use 2 to 25.
inline std::uint32_t rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// Puts the first byte in the highest place whatever the host's byte order: 01 02 03 04 becomes
// 0x01020304. Widening before the shift keeps a high first byte out of the sign bit of an int.
inline std::uint32_t load_be(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

Sha256 start() {
  Sha256 s;
  s.h = initial;
  return s;
}

void compress_portable(std::array<std::uint32_t, 8>& h, const std::uint8_t* data, std::size_t count) {
  for (std::size_t b = 0; b < count; ++b, data += 64) {
    std::uint32_t w[64];
    for (int t = 0; t < 16; ++t) w[t] = load_be(data + 4 * t);
#pragma GCC unroll 48
    // Each new word mixes those 16, 15, 7 and 2 places back, so w[16] comes from w[0], w[1], w[9]
    // and w[14]. The words must be made in rising order.
    for (int t = 16; t < 64; ++t) {
      const std::uint32_t s0 = rotr(w[t - 15], 7) ^ rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
      const std::uint32_t s1 = rotr(w[t - 2], 17) ^ rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
      w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    std::uint32_t a = h[0], bb = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
#pragma GCC unroll 64
    for (int t = 0; t < 64; ++t) {
      const std::uint32_t t1 = hh + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[t] + w[t];
      const std::uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & bb) ^ (a & c) ^ (bb & c));
      // The copies run from the last variable to the first, so each old value is moved on before
      // it is overwritten. t1 and t2 are taken beforehand because they need the old values.
      hh = g;
      g = f;
      f = e;
      e = d + t1;
      d = c;
      c = bb;
      bb = a;
      a = t1 + t2;
    }
    h[0] += a;
    h[1] += bb;
    h[2] += c;
    h[3] += d;
    h[4] += e;
    h[5] += f;
    h[6] += g;
    h[7] += hh;
  }
}

// The SHA-NI block function: state held as ABEF/CDGH, four rounds per
// constant group, message schedule by sha256msg1/msg2.
__attribute__((target("sha,sse4.1,ssse3"))) void compress_with_extensions(std::array<std::uint32_t, 8>& h,
                                                                          const std::uint8_t* data,
                                                                          std::size_t count) {
  // Reverses the bytes inside each 32-bit lane, the vector counterpart of load_be.
  const __m128i shuffle = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
  __m128i tmp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&h[0]));
  __m128i state1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&h[4]));
  // The SHA instructions want a, b, e, f in one register and c, d, g, h in the other. These four
  // steps regroup the two halves of h that way, with a and c in the top lanes.
  tmp = _mm_shuffle_epi32(tmp, 0xB1);
  state1 = _mm_shuffle_epi32(state1, 0x1B);
  __m128i state0 = _mm_alignr_epi8(tmp, state1, 8);
  state1 = _mm_blend_epi16(state1, tmp, 0xF0);

  for (std::size_t b = 0; b < count; ++b, data += 64) {
    const __m128i abef_save = state0;
    const __m128i cdgh_save = state1;
    __m128i msg[4];
    for (int i = 0; i < 4; ++i) {
      msg[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i)), shuffle);
    }
#pragma GCC unroll 16
    for (int group = 0; group < 16; ++group) {
      // msg is a ring holding the latest sixteen schedule words. For group 5 the current words sit
      // in slot 1, the next group's in slot 2 and the previous group's in slot 0.
      const __m128i cur = msg[group & 3];
      __m128i m = _mm_add_epi32(cur, _mm_load_si128(reinterpret_cast<const __m128i*>(&k[4 * group])));
      // Does two rounds with the low two words of m. The result is the new ABEF and the old state0
      // serves as the new CDGH, so the second call swaps the arguments, after 0x0E has brought
      // down the upper two words.
      state1 = _mm_sha256rnds2_epu32(state1, state0, m);
      // Group 3 completes words 16 to 19 and group 14 completes 60 to 63, the last ones needed.
      if (group >= 3 && group <= 14) {
        // Finish the next group's words: w[t-7] terms, then sha256msg2.
        __m128i& next = msg[(group + 1) & 3];
        next = _mm_add_epi32(next, _mm_alignr_epi8(cur, msg[(group + 3) & 3], 4));
        next = _mm_sha256msg2_epu32(next, cur);
      }
      m = _mm_shuffle_epi32(m, 0x0E);
      state0 = _mm_sha256rnds2_epu32(state0, state1, m);
      // Must come after the step above, which still reads the previous group's unchanged words for
      // its w[t-7] terms. From here on that slot holds partial sums for a later group.
      if (group >= 1 && group <= 12) {
        // Start the words of the group three ahead from the previous group's.
        __m128i& previous = msg[(group + 3) & 3];
        previous = _mm_sha256msg1_epu32(previous, cur);
      }
    }
    state0 = _mm_add_epi32(state0, abef_save);
    state1 = _mm_add_epi32(state1, cdgh_save);
  }

  // Undoes the regrouping, so h is again in plain order from h[0] to h[7].
  tmp = _mm_shuffle_epi32(state0, 0x1B);
  state1 = _mm_shuffle_epi32(state1, 0xB1);
  state0 = _mm_blend_epi16(tmp, state1, 0xF0);
  state1 = _mm_alignr_epi8(state1, tmp, 8);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&h[0]), state0);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&h[4]), state1);
}

std::uint8_t probe_extensions() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  std::uint8_t found = 0;
  // A CPU without the requested leaf makes the call return 0, so found stays 0 and the portable
  // loop is used. All four features are required because the other function is compiled for them.
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
    const bool sse2 = edx & (1u << 26);
    const bool ssse3 = ecx & (1u << 9);
    const bool sse41 = ecx & (1u << 19);
    unsigned ebx7 = 0;
    if (__get_cpuid_count(7, 0, &eax, &ebx7, &ecx, &edx)) {
      const bool sha = ebx7 & (1u << 29);
      found = (sse2 && ssse3 && sse41 && sha) ? 1 : 0;
    }
  }
  extensions_flag.store(found, std::memory_order_relaxed);
  return found;
}

void compress(std::array<std::uint32_t, 8>& h, const std::uint8_t* blocks, std::size_t count) {
  std::uint8_t flag = extensions_flag.load(std::memory_order_relaxed);
  // Several threads may get here together and each probe; they store the same answer.
  if (flag == 255) flag = probe_extensions();
  if (flag == 1) {
    compress_with_extensions(h, blocks, count);
  } else {
    compress_portable(h, blocks, count);
  }
}

void update(Sha256& s, std::span<const std::uint8_t> bytes) {
  const std::uint8_t* p = bytes.data();
  std::size_t n = bytes.size();
  // Input that does not complete a block is only stored: 60 bytes held plus 3 new ones gives 63.
  // With 4 new ones the block is full and falls through to be compressed.
  if (s.filled + n < 64) {
    if (n) std::memcpy(s.buffer.data() + s.filled, p, n);
    s.filled = static_cast<std::uint8_t>(s.filled + n);
    return;
  }
  // Held bytes come before the new ones in the message, so their block is completed first. With 60
  // held and 200 new, 4 fill the buffer, 192 go straight from the input as three blocks and 4 are
  // kept.
  if (s.filled != 0) {
    const std::size_t take = 64 - s.filled;
    std::memcpy(s.buffer.data() + s.filled, p, take);
    compress(s.h, s.buffer.data(), 1);
    ++s.blocks;
    p += take;
    n -= take;
  }
  const std::size_t whole = n / 64;
  if (whole) {
    compress(s.h, p, whole);
    s.blocks += whole;
  }
  p += whole * 64;
  n -= whole * 64;
  if (n) std::memcpy(s.buffer.data(), p, n);
  // n is below 64 here. finish relies on this, as it needs a free byte for the padding mark.
  s.filled = static_cast<std::uint8_t>(n);
}

void update(Sha256& s, std::string_view bytes) {
  update(s, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// Takes the state by value, so padding does not disturb the caller's copy and more bytes can still
// be added to that one.
Sha256Digest finish(Sha256 s) {
  const std::uint64_t bits = s.blocks * 512 + std::uint64_t{s.filled} * 8;
  s.buffer[s.filled] = 0x80;
  std::memset(s.buffer.data() + s.filled + 1, 0, 63 - s.filled);
  auto put_length = [bits](std::uint8_t* at) {
    for (int i = 0; i < 8; ++i) at[i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
  };
  // The length fills the last 8 bytes of a block. With 55 bytes held, the mark lands at index 55
  // and the length still fits; with 56 it does not, so a second block of zeros carries it.
  if (s.filled >= 56) {
    compress(s.h, s.buffer.data(), 1);
    std::array<std::uint8_t, 64> last{};
    put_length(last.data() + 56);
    compress(s.h, last.data(), 1);
  } else {
    put_length(s.buffer.data() + 56);
    compress(s.h, s.buffer.data(), 1);
  }
  Sha256Digest out{};
  for (int i = 0; i < 8; ++i) {
    for (int j = 0; j < 4; ++j) out[4 * i + j] = static_cast<std::uint8_t>(s.h[i] >> (24 - 8 * j));
  }
  return out;
}

Sha256Digest of(std::string_view bytes) {
  Sha256 s = start();
  update(s, bytes);
  return finish(s);
}

}  // namespace qirt::sha256

