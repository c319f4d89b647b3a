#pragma once
// SHA-256 (FIPS 180-4) as a streaming state. Whole blocks are compressed
// straight from the caller's data, on the processor's SHA instructions when it
// has them (probed once per process), otherwise by the portable rounds.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qirt {

struct Sha256 {
  std::array<std::uint32_t, 8> h{};
  std::uint64_t blocks = 0;
  std::array<std::uint8_t, 64> buffer{};
  std::uint8_t filled = 0;
  bool operator==(const Sha256&) const = default;
};

using Sha256Digest = std::array<std::uint8_t, 32>;

}  // namespace qirt

namespace qirt::sha256 {

// A fresh state holding the initial hash values.
Sha256 start();
void update(Sha256& state, std::span<const std::uint8_t> bytes);
void update(Sha256& state, std::string_view bytes);
// The digest of everything given so far; the caller's state is unchanged.
Sha256Digest finish(Sha256 state);
// The digest of one whole message.
Sha256Digest of(std::string_view bytes);

// Compresses `count` consecutive 64-byte blocks into `h`.
void compress(std::array<std::uint32_t, 8>& h, const std::uint8_t* blocks, std::size_t count);
void compress_portable(std::array<std::uint32_t, 8>& h, const std::uint8_t* blocks, std::size_t count);
// Only valid where `probe_extensions` gave 1.
void compress_with_extensions(std::array<std::uint32_t, 8>& h, const std::uint8_t* blocks, std::size_t count);

// Asks the processor whether it has SSE2, SSSE3, SSE4.1 and the SHA
// extensions; stores and gives 1 or 0.
std::uint8_t probe_extensions();

// 255 before the first probe, then 1 or 0. Shared by every thread that
// hashes, hence atomic; every access is relaxed since all writers agree.
extern std::atomic<std::uint8_t> extensions_flag;

}  // namespace qirt::sha256

#include "qirt/core/text.hpp"  // text::hex_lower, for the digests
