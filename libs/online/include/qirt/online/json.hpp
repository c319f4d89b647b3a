#pragma once
// The program's own small JSON facility. Replies of the online services are
// read whole into a tree of `Json` values that callers search member by member;
// request bodies are fixed templates whose texts go through `json::quote`.
//
// Replies are never trusted for shape: look members up with `Json::get` (the
// first member of a key wins) and the typed getters, which treat a member of
// another kind as absent.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qirt {

struct JsonMember;

enum class JsonKind : std::uint8_t { Null, Bool, Number, String, Array, Object };
std::ostream& operator<<(std::ostream&, JsonKind);

struct Json {
  using Array = std::vector<Json>;
  using Object = std::vector<JsonMember>;

  std::variant<std::monostate, bool, double, std::string, Array, Object> value;

  Json() = default;
  Json(std::nullptr_t) {}
  explicit Json(bool b) : value(b) {}
  explicit Json(double n) : value(n) {}
  explicit Json(std::string s) : value(std::move(s)) {}
  explicit Json(Array a) : value(std::move(a)) {}
  explicit Json(Object o) : value(std::move(o)) {}

  JsonKind kind() const { return static_cast<JsonKind>(value.index()); }

  const bool* as_bool() const { return std::get_if<bool>(&value); }
  const double* as_number() const { return std::get_if<double>(&value); }
  const std::string* as_string() const { return std::get_if<std::string>(&value); }
  const Array* as_array() const { return std::get_if<Array>(&value); }
  const Object* as_object() const { return std::get_if<Object>(&value); }

  // The value of the first member whose key equals `key` byte for byte; none
  // for a missing key and for any value that is not an object.
  const Json* get(std::string_view key) const;
  // The first member of `key` when it has the named kind; otherwise none.
  const bool* get_bool(std::string_view key) const;
  const double* get_number(std::string_view key) const;
  const std::string* get_string(std::string_view key) const;
  const Array* get_array(std::string_view key) const;
  const Object* get_object(std::string_view key) const;

  // Structural equality, `json::values_equal`.
  bool operator==(const Json& other) const;
};

struct JsonMember {
  std::string key;
  Json value;
  bool operator==(const JsonMember&) const = default;
};

// A cursor over one document. The text must already be valid UTF-8; the
// reader only borrows it.
struct JsonReader {
  std::string_view text;
  std::size_t position = 0;
  std::uint32_t depth = 0;
};

std::string debug_text(const Json&);
std::ostream& operator<<(std::ostream&, const Json&);

}  // namespace qirt

namespace qirt::json {

// At most this many arrays and objects may be open at once.
inline constexpr std::uint32_t max_depth = 64;

// A whole reply: valid UTF-8, one value, then only tab, LF, CR or space.
std::optional<Json> parse_document(std::string_view bytes);
// One value at the reader's position; the position ends just after it.
std::optional<Json> parse(JsonReader& reader);
// The string whose opening quote is at the reader's position.
std::optional<std::string> parse_string(JsonReader& reader);
// The four hexadecimal digits of a \u escape.
std::optional<std::uint16_t> parse_hex4(JsonReader& reader);

// Kinds equal and contents equal; numbers by floating-point comparison (NaN
// never equal, 0 equal to -0), object members position by position.
bool values_equal(const Json& a, const Json& b);

// The text as a JSON string literal, quotes included.
std::string quote(std::string_view text);

}  // namespace qirt::json
