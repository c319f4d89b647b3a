/*
 * Reads JSON text into a Json tree, finds members in it, compares trees and writes them out as
 * text. parse_document checks the input as UTF-8, then hands one JsonReader to parse, which picks
 * a reader by the first byte of the value; arrays and objects call parse again for what they hold.
 * The reader's position and depth are the state shared by these functions and are changed in
 * place. A failure is an empty optional passed straight up, and the reader then stays where it
 * stopped, so it is of no use for further parsing.
 */
#include "qirt/online/json.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

#include "qirt/core/text.hpp"

namespace qirt {

namespace {

// Null means either that the key is absent or that its value is of another type; the caller can't
// tell which. The pointer refers into the object, so it is good only while that member stays in
// place.
template <class T>
const T* member_as(const Json& object, std::string_view key) {
  const Json* v = object.get(key);
  return v ? std::get_if<T>(&v->value) : nullptr;
}

}  // namespace

// Searches in stored order, so the first of two equal keys wins: {"a":1,"a":2} gives 1 for a. A
// value that is not an object gives null, just as a missing key does.
const Json* Json::get(std::string_view key) const {
  const Object* members = as_object();
  if (!members) return nullptr;
  for (const JsonMember& m : *members) {
    if (m.key == key) return &m.value;
  }
  return nullptr;
}

const bool* Json::get_bool(std::string_view key) const { return member_as<bool>(*this, key); }
const double* Json::get_number(std::string_view key) const { return member_as<double>(*this, key); }
const std::string* Json::get_string(std::string_view key) const { return member_as<std::string>(*this, key); }
const Json::Array* Json::get_array(std::string_view key) const { return member_as<Array>(*this, key); }
const Json::Object* Json::get_object(std::string_view key) const { return member_as<Object>(*this, key); }

bool Json::operator==(const Json& other) const { return json::values_equal(*this, other); }

std::ostream& operator<<(std::ostream& os, JsonKind kind) {
  // Indexed by the enum's value, so the order here must follow that of JsonKind.
  constexpr std::string_view names[] = {"Null", "Bool", "Number", "String", "Array", "Object"};
  return os << names[static_cast<std::size_t>(kind)];
}

std::string debug_text(const Json& v) {
  std::ostringstream out;
  switch (v.kind()) {
    case JsonKind::Null: out << "null"; break;
    case JsonKind::Bool: out << (*v.as_bool() ? "true" : "false"); break;
    // The stream's default of six significant digits applies, so 1234567 prints as 1.23457e+06.
    // The text is for reading and need not parse back to an equal value.
    case JsonKind::Number: out << *v.as_number(); break;
    case JsonKind::String: out << json::quote(*v.as_string()); break;
    case JsonKind::Array: {
      out << '[';
      bool first = true;
      for (const Json& e : *v.as_array()) {
        out << (first ? "" : ",") << debug_text(e);
        first = false;
      }
      out << ']';
      break;
    }
    case JsonKind::Object: {
      out << '{';
      bool first = true;
      for (const JsonMember& m : *v.as_object()) {
        out << (first ? "" : ",") << json::quote(m.key) << ':' << debug_text(m.value);
        first = false;
      }
      out << '}';
      break;
    }
  }
  return out.str();
}

std::ostream& operator<<(std::ostream& os, const Json& v) { return os << debug_text(v); }

}  // namespace qirt

namespace qirt::json {

namespace {

bool at_end(const JsonReader& r) { return r.position >= r.text.size(); }
// Has no bounds check, so at_end must be false before the call.
char peek(const JsonReader& r) { return r.text[r.position]; }

// Tab, LF, CR and space; a form feed is white space only where a value begins.
void skip_container_space(JsonReader& r) {
  while (!at_end(r)) {
    const char c = peek(r);
    if (c != '\t' && c != '\n' && c != '\r' && c != ' ') return;
    ++r.position;
  }
}

bool is_number_byte(char c) {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

// Whether a run is an optional sign, digits with at most one point (at least
// one digit in all), then optionally e, a sign and at least one digit.
bool is_decimal_text(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  std::size_t digits = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    if (s[i] >= '0' && s[i] <= '9') {
      ++digits;
    } else if (s[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // Refuses a lone sign or point, while "5." and "-.5" have a digit and pass.
  if (digits == 0) return false;
  if (i == s.size()) return true;
  if (s[i] != 'e' && s[i] != 'E') return false;
  ++i;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  std::size_t exponent_digits = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) ++exponent_digits;
  return exponent_digits > 0 && i == s.size();
}

// For a decimal text out of the range of a double: whether its magnitude is
// too large (rather than too small). Counts the position of the first non-zero
// digit against the decimal point and adds the exponent, saturating.
bool magnitude_too_large(std::string_view s) {
  // The text has passed is_decimal_text, so it is not empty and s[0] exists.
  std::size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
  std::int64_t integer_digits = 0;
  std::int64_t leading_fraction_zeros = 0;
  bool seen_point = false;
  bool seen_nonzero = false;
  for (; i < s.size() && s[i] != 'e' && s[i] != 'E'; ++i) {
    if (s[i] == '.') {
      seen_point = true;
    } else if (!seen_point) {
      if (seen_nonzero || s[i] != '0') {
        seen_nonzero = true;
        ++integer_digits;
      }
    } else if (!seen_nonzero) {
      if (s[i] == '0') {
        ++leading_fraction_zeros;
      } else {
        seen_nonzero = true;
      }
    }
  }
  std::int64_t exponent = 0;
  if (i < s.size()) {
    ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    for (; i < s.size(); ++i) {
      // Further digits are skipped once the bound is reached, which keeps the exponent below
      // 10^13, so even a very long one can't overflow.
      if (exponent < 1'000'000'000'000) exponent = exponent * 10 + (s[i] - '0');
    }
    if (negative) exponent = -exponent;
  }
  // 1e400 gives 1 + 400, above zero and so too large. 0.001e-400 has no integer digits and two
  // zeros after the point, which gives -2 - 400 and so too small.
  const std::int64_t scale = integer_digits > 0 ? integer_digits : -leading_fraction_zeros;
  return scale + exponent > 0;
}

// Takes the longest run of number bytes and judges it as a whole, so 1-2 is refused instead of
// being read as 1 with a remainder. Leading zeros are allowed: 01 is read as 1.
std::optional<Json> parse_number(JsonReader& r) {
  const std::size_t start = r.position;
  while (!at_end(r) && is_number_byte(peek(r))) ++r.position;
  const std::string_view run = r.text.substr(start, r.position - start);
  if (!is_decimal_text(run)) return std::nullopt;
  // from_chars takes no leading '+'; a run never begins with one here.
  double value = 0;
  const auto [end, ec] = std::from_chars(run.data(), run.data() + run.size(), value);
  if (end != run.data() + run.size()) return std::nullopt;
  // from_chars leaves value unchanged when the number is out of range, so the result is chosen
  // here: 1e400 becomes infinity and 1e-400 becomes zero. The sign is put back afterwards, which
  // makes -1e-400 a negative zero.
  if (ec == std::errc::result_out_of_range) {
    const bool negative = run[0] == '-';
    value = magnitude_too_large(run) ? std::numeric_limits<double>::infinity() : 0.0;
    if (negative) value = -value;
  } else if (ec != std::errc()) {
    return std::nullopt;
  }
  return Json(value);
}

// Moves the reader only on a full match. What follows the word is not looked at: after "truex" the
// x remains, and the caller refuses it because it is neither a separator nor the end.
bool take_literal(JsonReader& r, std::string_view word) {
  // The position never passes the end of the text, so this subtraction can't wrap.
  if (r.text.size() - r.position < word.size()) return false;
  if (r.text.substr(r.position, word.size()) != word) return false;
  r.position += word.size();
  return true;
}

// Starts with the reader on the opening bracket. depth counts the open containers and so limits
// the recursion through parse; it is lowered only on success, since a failure ends the whole
// parse.
std::optional<Json> parse_array(JsonReader& r) {
  if (r.depth >= max_depth) return std::nullopt;
  ++r.position;
  ++r.depth;
  Json::Array items;
  skip_container_space(r);
  if (!at_end(r) && peek(r) == ']') {
    ++r.position;
    --r.depth;
    return Json(std::move(items));
  }
  for (;;) {
    // After a comma a value must follow. parse refuses a closing bracket, so [1,] fails here.
    auto item = parse(r);
    if (!item) return std::nullopt;
    items.push_back(std::move(*item));
    skip_container_space(r);
    if (at_end(r)) return std::nullopt;
    const char c = peek(r);
    ++r.position;
    if (c == ']') break;
    if (c != ',') return std::nullopt;
  }
  --r.depth;
  return Json(std::move(items));
}

// Works as parse_array does, with a key and a colon before each value. Members keep the order of
// the text and repeated keys are all stored, which is why get has to settle on one.
std::optional<Json> parse_object(JsonReader& r) {
  if (r.depth >= max_depth) return std::nullopt;
  ++r.position;
  ++r.depth;
  Json::Object members;
  skip_container_space(r);
  if (!at_end(r) && peek(r) == '}') {
    ++r.position;
    --r.depth;
    return Json(std::move(members));
  }
  for (;;) {
    // parse_string expects the quote at once, so space after a comma has to be skipped first.
    skip_container_space(r);
    auto key = parse_string(r);
    if (!key) return std::nullopt;
    skip_container_space(r);
    if (at_end(r) || peek(r) != ':') return std::nullopt;
    ++r.position;
    auto value = parse(r);
    if (!value) return std::nullopt;
    members.push_back(JsonMember{std::move(*key), std::move(*value)});
    skip_container_space(r);
    if (at_end(r)) return std::nullopt;
    const char c = peek(r);
    ++r.position;
    if (c == '}') break;
    if (c != ',') return std::nullopt;
  }
  --r.depth;
  return Json(std::move(members));
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Leaves the reader just behind the value; space after it is for the caller to skip. Nothing but
// white space up to the end counts as a failure, not as null.
std::optional<Json> parse(JsonReader& r) {
  while (!at_end(r)) {
    const char c = peek(r);
    if (c != '\t' && c != '\n' && c != '\f' && c != '\r' && c != ' ') break;
    ++r.position;
  }
  if (at_end(r)) return std::nullopt;
  const char c = peek(r);
  switch (c) {
    case '"': {
      auto s = parse_string(r);
      if (!s) return std::nullopt;
      return Json(std::move(*s));
    }
    case 't':
      if (take_literal(r, "true")) return Json(true);
      return std::nullopt;
    case 'f':
      if (take_literal(r, "false")) return Json(false);
      return std::nullopt;
    case 'n':
      if (take_literal(r, "null")) return Json();
      return std::nullopt;
    case '[': return parse_array(r);
    case '{': return parse_object(r);
    default:
      // +5 and .5 are refused here, although is_decimal_text would let them pass.
      if (c == '-' || (c >= '0' && c <= '9')) return parse_number(r);
      return std::nullopt;
  }
}

// Moves the reader only once all four digits are good. For 00e9 the value goes 0, 0, 14 and then
// 14 * 16 + 9 = 233.
std::optional<std::uint16_t> parse_hex4(JsonReader& r) {
  if (r.text.size() - r.position < 4) return std::nullopt;
  std::uint32_t value = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    const int d = hex_digit(r.text[r.position + k]);
    if (d < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint32_t>(d);
  }
  r.position += 4;
  return static_cast<std::uint16_t>(value);
}

// Serves both string values and object keys. Plain stretches are copied in one piece and escapes
// are decoded one by one, so a raw line break between the quotes is kept as it is.
std::optional<std::string> parse_string(JsonReader& r) {
  if (at_end(r) || peek(r) != '"') return std::nullopt;
  ++r.position;
  std::string out;
  for (;;) {
    const std::size_t start = r.position;
    while (!at_end(r) && peek(r) != '"' && peek(r) != '\\') ++r.position;
    out.append(r.text.substr(start, r.position - start));
    if (at_end(r)) return std::nullopt;
    if (peek(r) == '"') {
      ++r.position;
      return out;
    }
    ++r.position;  // the backslash
    if (at_end(r)) return std::nullopt;
    const char e = peek(r);
    ++r.position;
    switch (e) {
      case '"': out += '"'; break;
      case '/': out += '/'; break;
      case '\\': out += '\\'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        auto first = parse_hex4(r);
        if (!first) return std::nullopt;
        char32_t cp = *first;
        // A high surrogate counts only with an escaped low one right behind it; either half alone
        // fails the whole string, as it stands for no character.
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          if (r.text.size() - r.position < 2 || r.text[r.position] != '\\' || r.text[r.position + 1] != 'u') {
            return std::nullopt;
          }
          r.position += 2;
          auto low = parse_hex4(r);
          if (!low || *low < 0xDC00 || *low > 0xDFFF) return std::nullopt;
          // Each high surrogate covers 0x400 code points. D83D with DE00 gives 0x10000 + 0x3D *
          // 0x400 + 0x200 = 0x1F600.
          cp = 0x10000 + (cp - 0xD800) * 0x400 + (*low - 0xDC00u);
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
          return std::nullopt;
        }
        text::append(out, cp);
        break;
      }
      default: return std::nullopt;
    }
  }
}

std::optional<Json> parse_document(std::string_view bytes) {
  // Checking the whole input once lets parse_string copy raw bytes without looking at their
  // encoding.
  if (!text::is_valid_utf8(bytes)) return std::nullopt;
  JsonReader reader{bytes, 0, 0};
  auto value = parse(reader);
  if (!value) return std::nullopt;
  skip_container_space(reader);
  // Exactly one value is allowed, so "1 2" fails, and so does a form feed after the value.
  if (!at_end(reader)) return std::nullopt;
  return value;
}

// Members are compared in order, so {"a":1,"b":2} and {"b":2,"a":1} differ. Numbers are compared
// as doubles, which makes 1 equal to 1.0.
bool values_equal(const Json& a, const Json& b) {
  // With the kinds known to be equal, the pointers taken from both sides below can't be null.
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case JsonKind::Null: return true;
    case JsonKind::Bool: return *a.as_bool() == *b.as_bool();
    case JsonKind::Number: return *a.as_number() == *b.as_number();
    case JsonKind::String: return *a.as_string() == *b.as_string();
    case JsonKind::Array: {
      const auto& x = *a.as_array();
      const auto& y = *b.as_array();
      if (x.size() != y.size()) return false;
      for (std::size_t i = 0; i < x.size(); ++i) {
        if (!values_equal(x[i], y[i])) return false;
      }
      return true;
    }
    case JsonKind::Object: {
      const auto& x = *a.as_object();
      const auto& y = *b.as_object();
      if (x.size() != y.size()) return false;
      for (std::size_t i = 0; i < x.size(); ++i) {
        if (x[i].key != y[i].key || !values_equal(x[i].value, y[i].value)) return false;
      }
      return true;
    }
  }
  return false;
}

std::string quote(std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (const char ch : text) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and be escaped as a
    // control character; the unsigned value lets it through unchanged.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
  return out;
}

}  // namespace qirt::json
