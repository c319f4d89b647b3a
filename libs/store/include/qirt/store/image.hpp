#pragma once
// A script image: a whole script as the bytes of an SQLite database in the
// image schema, stored in one BLOB cell (saved versions, serial episodes).
// Made and read on in-memory databases; never migrated.

#include <cstdint>
#include <span>
#include <vector>

#include "qirt/core/model.hpp"
#include "qirt/store/connection.hpp"

namespace qirt::store {

using Bytes = std::vector<std::uint8_t>;

Result<Bytes> script_image(const Script& script);
// Reads a script out of an image; the bytes are only read.
Result<Script> load_image(std::span<const std::uint8_t> image);
// The stored image of one episode of an open file, by episode id.
Result<Bytes> load_episode_image(const Connection& db, std::int64_t episode_id);
// An episode's stored form: the script without profiles, writing tallies and
// vocabulary, which a serial keeps once, in the file's own tables.
Result<Bytes> episode_image(const Script& script);

}  // namespace qirt::store
