#pragma once
// Writing one script into a database that has the script tables: everything
// the tables held is replaced; saved versions and episodes are left alone.
// Begins no transaction of its own: the caller wraps it in one.

#include <cstdint>

#include "qirt/core/model.hpp"
#include "qirt/store/connection.hpp"

namespace qirt::store {

Status write_tables(const Connection& db, const Script& script);

// Whole seconds since 1970-01-01 UTC, 0 when the clock reads earlier.
std::int64_t now_seconds();

}  // namespace qirt::store
