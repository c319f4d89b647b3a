#pragma once
// The one error of the document store and the result type its operations
// return. The texts of NewerFormat, NotAScript and ChangedElsewhere are shown to the writer as
// they are; an engine error keeps the engine's own words.

#include <cstdint>
#include <string>
#include <utility>

#include "qirt/core/result.hpp"

namespace qirt::store {

struct StoreError {
  enum class Kind : std::uint8_t { Sqlite, NewerFormat, NotAScript, ChangedElsewhere };

  Kind kind = Kind::Sqlite;
  int code = 0;              // SQLite's extended result code (Sqlite only; 0 when not SQLite's)
  std::string message;       // the database layer's text (Sqlite only)
  std::int64_t format = 0;   // the format number (NewerFormat only)

  static StoreError sqlite(int code, std::string message);
  static StoreError newer_format(std::int64_t format);
  static StoreError not_a_script();
  // A save that had to find the file as it was last seen found it changed or gone.
  static StoreError changed_elsewhere();

  // The display form callers build their messages around.
  std::string text() const;
  qirt::Error to_error() const { return qirt::Error{text()}; }

  bool operator==(const StoreError&) const = default;
};

template <class T>
using Result = qirt::Result<T, StoreError>;
using Status = Result<void>;

}  // namespace qirt::store

// Early return of a failed store result inside a function returning a store result.
#define QIRT_STORE_CAT2(a, b) a##b
#define QIRT_STORE_CAT(a, b) QIRT_STORE_CAT2(a, b)
#define STORE_TRY(expr)                                    \
  do {                                                     \
    auto&& qirt_store_try_ = (expr);                       \
    if (!qirt_store_try_) return qirt_store_try_.error();  \
  } while (false)
#define STORE_TRY_ASSIGN(lhs, expr) \
  STORE_TRY_ASSIGN_IMPL(lhs, expr, QIRT_STORE_CAT(qirt_store_r_, __LINE__))
#define STORE_TRY_ASSIGN_IMPL(lhs, expr, tmp) \
  auto tmp = (expr);                          \
  if (!tmp) return tmp.error();               \
  lhs = std::move(tmp).value()
