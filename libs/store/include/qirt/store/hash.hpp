#pragma once
// The two fingerprints the document file stores: the hash of an episode's
// image (compared to skip unchanged episodes on save) and the content hash of
// a saved version (compared to skip unchanged automatic versions).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "qirt/core/model.hpp"

namespace qirt::store {

// SipHash with `c` compression and `d` finalisation rounds and the 128-bit key (k0, k1).
std::uint64_t siphash(int c, int d, std::uint64_t k0, std::uint64_t k1, std::span<const std::uint8_t> message);

// SipHash-1-3 with zero keys over the length (64-bit little-endian) followed by the bytes.
std::uint64_t image_hash(std::span<const std::uint8_t> image);

// FNV-1a, 64-bit.
std::uint64_t fnv1a64(std::string_view bytes);

// The text a version's content is fingerprinted over: title page, blocks,
// settings, profiles and (only when it holds overrides) the vocabulary. The
// writing tallies are left out.
std::string canonical_text(const Script& script);
// FNV-1a 64 of the canonical text; never 0 (0 becomes 1), the value of rows
// written before the hash existed.
std::uint64_t content_hash(const Script& script);

}  // namespace qirt::store
