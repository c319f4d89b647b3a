/*
 * Builds the store's error values, filling only the fields that each kind needs, and turns them
 * into a sentence by switching on the kind.
 */
#include "qirt/store/error.hpp"

namespace qirt::store {

StoreError StoreError::sqlite(int code, std::string message) {
  StoreError e;
  e.kind = Kind::Sqlite;
  // Often an extended SQLite code, so callers mask it with 0xff before comparing; operating system
  // errors arrive here as 0.
  e.code = code;
  e.message = std::move(message);
  return e;
}

StoreError StoreError::newer_format(std::int64_t format) {
  StoreError e;
  e.kind = Kind::NewerFormat;
  e.format = format;
  return e;
}

StoreError StoreError::not_a_script() {
  StoreError e;
  e.kind = Kind::NotAScript;
  return e;
}

StoreError StoreError::changed_elsewhere() {
  StoreError e;
  e.kind = Kind::ChangedElsewhere;
  return e;
}

std::string StoreError::text() const {
  switch (kind) {
    case Kind::Sqlite:
      return message;
    case Kind::NewerFormat:
      return "this file was made by a newer version of Qirt (format " + std::to_string(format) + ")";
    case Kind::NotAScript:
      return "this is not a Qirt script";
    case Kind::ChangedElsewhere:
      return "the file was changed, moved or deleted since Qirt last read it";
  }
  // Reached only when kind matches no case above.
  return message;
}

}  // namespace qirt::store
