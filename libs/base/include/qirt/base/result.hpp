#pragma once
// The one result type of the project: a value or an error that carries the
// text a writer can be shown. Errors are returned, never thrown across modules.
// A library whose callers must tell its failures apart (the document store)
// names its own error type as the second argument.

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace qirt {

struct Error {
  std::string text;
  bool operator==(const Error&) const = default;
};

inline Error make_error(std::string text) { return Error{std::move(text)}; }

template <class T, class E = Error>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(E error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { assert(ok()); return std::get<0>(state_); }
  const T& value() const& { assert(ok()); return std::get<0>(state_); }
  T&& value() && { assert(ok()); return std::get<0>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::get<0>(std::move(state_)); }

  const E& error() const { assert(!ok()); return std::get<1>(state_); }

  bool operator==(const Result&) const = default;

 private:
  std::variant<T, E> state_;
};

template <class E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  Result(E error) : error_(std::move(error)), ok_(false) {}

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const E& error() const { assert(!ok_); return error_; }

  bool operator==(const Result&) const = default;

 private:
  E error_;
  bool ok_ = true;
};

using Status = Result<void>;

}  // namespace qirt
