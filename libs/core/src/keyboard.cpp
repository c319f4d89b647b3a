/*
 * Turns text typed on a Latin keyboard into Urdu letters under one of two phonetic layouts. The
 * CRULP table is the base, and InPage is laid over it: phonetic_key tries the InPage digits and
 * table first and falls back to crulp_key. Both tables are built at compile time, and a 0 entry
 * means the key has no mapping. phonetic_to_urdu applies this character by character and copies
 * whatever is unmapped.
 */
#include "qirt/core/keyboard.hpp"

#include "qirt/core/text.hpp"

#include <array>
#include <utility>

namespace qirt {

std::string_view variant_name(UrduKeyboard layout) {
  return layout == UrduKeyboard::Crulp ? "Crulp" : "InPage";
}

std::ostream& operator<<(std::ostream& out, UrduKeyboard layout) {
  return out << variant_name(layout);
}

namespace lang {
namespace {

// Each key in crulp_pairs must lie between these two, since the table index is the key minus
// first_key: 'a' is 97 - 44 = 53.
constexpr char32_t first_key = U',';
constexpr char32_t last_key = U'z';
constexpr std::size_t table_size = last_key - first_key + 1;  // 79 keys

constexpr std::pair<char, char32_t> crulp_pairs[] = {
    {',', 0x060C}, {'.', 0x06D4}, {';', 0x061B}, {'?', 0x061F},
    {'A', 0x0622}, {'C', 0x062B}, {'D', 0x0688}, {'E', 0x0670}, {'G', 0x063A},
    {'H', 0x06BE}, {'I', 0x0650}, {'J', 0x0636}, {'K', 0x062E}, {'N', 0x06BA},
    {'O', 0x06C3}, {'P', 0x064F}, {'R', 0x0691}, {'S', 0x0635}, {'T', 0x0679},
    {'U', 0x0626}, {'V', 0x0638}, {'W', 0x0651}, {'X', 0x0698}, {'Y', 0x064E},
    {'Z', 0x0630},
    {'a', 0x0627}, {'b', 0x0628}, {'c', 0x0686}, {'d', 0x062F}, {'e', 0x0639},
    {'f', 0x0641}, {'g', 0x06AF}, {'h', 0x062D}, {'i', 0x06CC}, {'j', 0x062C},
    {'k', 0x06A9}, {'l', 0x0644}, {'m', 0x0645}, {'n', 0x0646}, {'o', 0x06C1},
    {'p', 0x067E}, {'q', 0x0642}, {'r', 0x0631}, {'s', 0x0633}, {'t', 0x062A},
    {'u', 0x0621}, {'v', 0x0637}, {'w', 0x0648}, {'x', 0x0634}, {'y', 0x06D2},
    {'z', 0x0632},
};

// Keys whose InPage result replaces the CRULP one (digits aside).
constexpr std::pair<char, char32_t> inpage_pairs[] = {
    {'"', 0x0640}, {'$', 0x0621}, {'&', 0x0654}, {'*', 0x064C}, {'+', 0x0622},
    {'<', 0x0650}, {'>', 0x064E}, {'A', 0x0653}, {'B', 0x0613}, {'E', 0xFDF7},
    {'F', 0x0656}, {'H', 0x062D}, {'I', 0x0670}, {'L', 0x0612}, {'M', 0x0625},
    {'Q', 0x0652}, {'U', 0x0657}, {'W', 0xFDFA}, {'Y', 0x0601}, {'_', 0x0651},
    {'h', 0x06BE}, {'u', 0x0626}, {'~', 0x064B},
};

constexpr std::array<char32_t, table_size> make_crulp_table() {
  std::array<char32_t, table_size> table{};
  for (const auto& [key, urdu] : crulp_pairs) {
    // The table is built in a constant expression, so a key outside the range stops the build.
    table[static_cast<std::size_t>(key) - first_key] = urdu;
  }
  return table;
}

// Indexed by the plain ASCII code, because keys such as '"' and '~' lie outside the CRULP range.
constexpr std::array<char32_t, 128> make_inpage_table() {
  std::array<char32_t, 128> table{};
  for (const auto& [key, urdu] : inpage_pairs) table[static_cast<std::size_t>(key)] = urdu;
  return table;
}

constexpr auto crulp_table = make_crulp_table();
constexpr auto inpage_table = make_inpage_table();

}  // namespace

// These lower-case keys are what keyboard_from_key accepts, by exact match. The names from
// variant_name are not.
std::string_view keyboard_key(UrduKeyboard layout) {
  return layout == UrduKeyboard::Crulp ? "crulp" : "inpage";
}

std::optional<UrduKeyboard> keyboard_from_key(std::string_view key) {
  if (key == "crulp") return UrduKeyboard::Crulp;
  if (key == "inpage") return UrduKeyboard::InPage;
  return std::nullopt;
}

std::optional<char32_t> crulp_key(char32_t c) {
  // Must come before the subtraction, which is unsigned and would wrap for a smaller character.
  if (c < first_key || c > last_key) return std::nullopt;
  const char32_t urdu = crulp_table[c - first_key];
  if (urdu == 0) return std::nullopt;
  return urdu;
}

// On InPage 'h' gives U+06BE from its own table, while 'a' has no entry there and falls through to
// U+0627.
std::optional<char32_t> phonetic_key(UrduKeyboard layout, char32_t c) {
  if (layout == UrduKeyboard::InPage) {
    // '5' becomes U+06F5. The CRULP table has no digits, so that layout leaves them as typed.
    if (c >= U'0' && c <= U'9') return char32_t{0x06F0} + (c - U'0');
    if (c < inpage_table.size() && inpage_table[c] != 0) return inpage_table[c];
  }
  return crulp_key(c);
}

std::string phonetic_to_urdu(UrduKeyboard layout, std::string_view typed) {
  std::string out;
  // Only an estimate: most mapped letters take two bytes, but U+FDFA takes three.
  out.reserve(typed.size() * 2);
  std::size_t at = 0;
  while (at < typed.size()) {
    const std::size_t start = at;
    // decode moves `at` past the character, which is what advances the loop.
    const char32_t c = text::decode(typed, at);
    if (const auto urdu = phonetic_key(layout, c)) {
      text::append(out, *urdu);
    } else {
      // Copy the original bytes, so a damaged sequence is kept as it was.
      out.append(typed.substr(start, at - start));
    }
  }
  return out;
}

}  // namespace lang
}  // namespace qirt
