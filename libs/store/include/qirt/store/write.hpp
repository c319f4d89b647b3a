#pragma once
// Writing one script into a database that has the script tables: everything
// the tables held is replaced; saved versions and episodes are left alone.
// Begins no transaction of its own: the caller wraps it in one.

#include <cstdint>
#include <functional>

#include "qirt/core/model.hpp"
#include "qirt/store/connection.hpp"

namespace qirt::store {

Status write_tables(const Connection& db, const Script& script);
// The same for tables that hold `before` as `write_tables` left it: only the
// rows that differ are written (and the meta rows, which hold the time).
Status write_changed_tables(const Connection& db, const Script& before, const Script& script);

// For tests of a write cut short: while set, called with each block's
// position once its rows are written, on the writing thread. Null removes it.
using RowHook = std::function<void(std::int64_t pos)>;
void inject_row_hook(RowHook* hook);

// Whole seconds since 1970-01-01 UTC, 0 when the clock reads earlier.
std::int64_t now_seconds();

}  // namespace qirt::store
