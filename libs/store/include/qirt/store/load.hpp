#pragma once
// Loading one script from a database with the script tables: a document file
// or a serialized image. Only reads; copes with the older table shapes. Values
// that do not parse fall back to defaults; a wrong storage class, invalid
// UTF-8, a missing or newer format number, or an engine error fails the load.

#include <optional>
#include <string>
#include <string_view>

#include "qirt/core/model.hpp"
#include "qirt/store/connection.hpp"

namespace qirt::store {

Result<Script> read_script(const Connection& db);

// The meta value of a key; none when there is no row.
Result<std::optional<std::string>> meta_value(const Connection& db, std::string_view key);

}  // namespace qirt::store
