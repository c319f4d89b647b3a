/*
 * Carries either a value or an Error out of a call, the outcome set by which constructor ran. Both
 * constructors are implicit, so a function can return either one directly. Test ok() first, since
 * value() and error() assert the matching outcome.
 */
#pragma once
// The toolkit's own small result type: a value or an error text.

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace qirt::gui {

struct Error {
  std::string text;
  bool operator==(const Error&) const = default;
};

template <class T>
class [[nodiscard]] Result {
 public:
  // The index names the alternative outright, so ok() can rely on index 0 meaning a value.
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}
  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { assert(ok()); return std::get<0>(state_); }
  const T& value() const& { assert(ok()); return std::get<0>(state_); }
  T&& value() && { assert(ok()); return std::get<0>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const Error& error() const { assert(!ok()); return std::get<1>(state_); }

 private:
  std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)), ok_(false) {}
  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  // With asserts compiled out, a success returns the default, empty Error here, where the primary
  // template's std::get throws.
  const Error& error() const { assert(!ok_); return error_; }

 private:
  Error error_;
  bool ok_ = true;
};

}  // namespace qirt::gui
