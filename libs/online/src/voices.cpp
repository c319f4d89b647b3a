/*
 * Turns JSON voice records into Voice values and puts them in display order. read_library_voice
 * and read_account_voice build on read_common and differ in where they find the descriptive fields
 * and how they decide from_library. collect_library_voices runs the first over a whole array and
 * leaves out voices the user already has. sort_voices then orders by the score from
 * voice_relevance, which compares against lower-case word lists and so depends on the readers
 * having lower-cased accent and language.
 */
#include "qirt/online/voices.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <sstream>
#include <string_view>

#include "qirt/core/text.hpp"

namespace qirt {

namespace {

std::string quoted(const std::string& s) { return json::quote(s); }
std::string optional_text(const std::optional<std::string>& s) {
  return s ? "Some(" + quoted(*s) + ")" : std::string("None");
}

}  // namespace

std::string debug_text(const Voice& v) {
  std::ostringstream out;
  out << "Voice { voice_id: " << quoted(v.voice_id) << ", name: " << quoted(v.name)
      << ", category: " << quoted(v.category) << ", gender: " << quoted(v.gender) << ", age: " << quoted(v.age)
      << ", accent: " << quoted(v.accent) << ", descriptive: " << quoted(v.descriptive)
      << ", use_case: " << quoted(v.use_case) << ", language: " << quoted(v.language)
      << ", preview_url: " << optional_text(v.preview_url) << ", owner_id: " << optional_text(v.owner_id)
      << ", from_library: " << (v.from_library ? "true" : "false") << " }";
  return out.str();
}

std::string debug_text(const Subscription& s) {
  std::ostringstream out;
  out << "Subscription { next_reset: "
      << (s.next_reset ? "Some(" + std::to_string(*s.next_reset) + ")" : std::string("None"))
      << ", character_count: " << s.character_count << ", character_limit: " << s.character_limit
      << ", free: " << (s.free ? "true" : "false") << " }";
  return out.str();
}

std::ostream& operator<<(std::ostream& os, const Voice& v) { return os << debug_text(v); }
std::ostream& operator<<(std::ostream& os, const Subscription& s) { return os << debug_text(s); }

}  // namespace qirt

namespace qirt::eleven {

namespace {

// Full Unicode lower-casing, with the common all-ASCII case done in place.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    // At the first byte outside ASCII the partly changed copy is dropped and the untouched input
    // is converted as a whole.
    if (static_cast<unsigned char>(c) >= 0x80) return text::to_lower(s);
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// A key for which get_string finds no text gives an empty string, so callers can treat missing and
// blank alike.
std::string lower_text(const Json& object, std::string_view key) {
  const std::string* s = object.get_string(key);
  return s ? lower(text::trim(*s)) : std::string();
}

// The steps both readers share; none when the record is unreadable.
std::optional<Voice> read_common(const Json& element) {
  const Json::Object* members = element.as_object();
  // An empty object is refused along with anything that is not an object. Id and name are required
  // too, though either may be an empty string.
  if (!members || members->empty()) return std::nullopt;
  const std::string* id = element.get_string("voice_id");
  const std::string* name = element.get_string("name");
  if (!id || !name) return std::nullopt;
  Voice v;
  v.voice_id = *id;
  v.name = std::string(text::trim(*name));
  // A preview address with another scheme is left unset, and the voice itself is still accepted.
  if (const std::string* url = element.get_string("preview_url"); url && url->starts_with("https://")) {
    v.preview_url = *url;
  }
  return v;
}

// The first verified language that is Urdu: by language code first, then by
// locale; none when neither test passes for any element.
const Json* urdu_entry(const Json& element) {
  const Json::Array* languages = element.get_array("verified_languages");
  if (!languages) return nullptr;
  // Both tests run on one entry before the next is tried, so an earlier entry that matches by
  // locale wins over a later one that matches by language. The returned pointer leads into
  // element.
  for (const Json& entry : *languages) {
    if (!entry.as_object()) continue;
    const std::string* language = entry.get_string("language");
    if (language && *language == "ur") return &entry;
    const std::string* locale = entry.get_string("locale");
    // The language code must be exactly "ur", but the locale needs only to begin with it in either
    // case, so "ur-PK" passes.
    if (locale && lower(*locale).starts_with("ur")) return &entry;
  }
  return nullptr;
}

// Matches parts of words as well: "punjab" is found in "punjabi". An empty haystack matches none
// of the words used here.
bool contains_any(std::string_view haystack, std::span<const std::string_view> words) {
  return std::any_of(words.begin(), words.end(),
                     [&](std::string_view w) { return haystack.find(w) != std::string_view::npos; });
}

}  // namespace

std::optional<Voice> read_library_voice(const Json& element) {
  auto v = read_common(element);
  if (!v) return std::nullopt;
  v->category = lower_text(element, "category");
  v->gender = lower_text(element, "gender");
  v->age = lower_text(element, "age");
  v->accent = lower_text(element, "accent");
  v->descriptive = lower_text(element, "descriptive");
  v->use_case = lower_text(element, "use_case");
  v->language = lower_text(element, "language");
  const std::string* owner = element.get_string("public_owner_id");
  // A library voice without its public owner is dropped, even though the other fields were
  // readable.
  if (!owner) return std::nullopt;
  v->owner_id = *owner;
  v->from_library = true;
  return v;
}

std::optional<Voice> read_account_voice(const Json& element) {
  auto v = read_common(element);
  if (!v) return std::nullopt;
  const std::string* category = element.get_string("category");
  // Kept exactly as sent, while the library reader trims and lower-cases it. The comparisons with
  // "premade" therefore need that exact spelling here.
  if (category) v->category = *category;
  static const Json no_labels;
  const Json* found = element.get("labels");
  // When labels is missing or not an object, a default Json takes its place, so the lookups below
  // give empty strings without a check at each one.
  const Json& labels = found && found->as_object() ? *found : no_labels;
  v->gender = lower_text(labels, "gender");
  v->age = lower_text(labels, "age");
  v->use_case = lower_text(labels, "use_case");
  v->descriptive = lower_text(labels, "descriptive");
  // The same trait may come under either key; "description" is read only when "descriptive" gave
  // nothing.
  if (v->descriptive.empty()) v->descriptive = lower_text(labels, "description");
  const Json* urdu = urdu_entry(element);
  v->accent = lower_text(labels, "accent");
  // The account's own label goes first, and the verified Urdu entry only fills a gap. The language
  // below follows the same rule.
  if (v->accent.empty() && urdu) v->accent = lower_text(*urdu, "accent");
  v->language = lower_text(labels, "language");
  if (v->language.empty() && urdu) v->language = "ur";
  // The first test that applies decides. Premade voices are never marked as library ones;
  // otherwise an is_owner of false marks the voice, and only after that does a sharing status
  // beginning with "copied" count. If none applies, the default of Voice stays.
  if (category && *category == "premade") {
    v->from_library = false;
  } else if (const bool* owner = element.get_bool("is_owner"); owner && !*owner) {
    v->from_library = true;
  } else if (const Json* sharing = element.get("sharing"); sharing && sharing->as_object()) {
    const std::string* status = sharing->get_string("status");
    v->from_library = status && status->starts_with("copied");
  }
  return v;
}

std::vector<Voice> collect_library_voices(const Json::Array& voices) {
  std::vector<Voice> out;
  for (const Json& element : voices) {
    const bool* added = element.get_bool("is_added_by_user");
    // Voices the user has already added are skipped. A missing flag counts as not added, and
    // unreadable records are left out without an error.
    if (added && *added) continue;
    if (auto v = read_library_voice(element)) out.push_back(std::move(*v));
  }
  return out;
}

// Scores 2 for a match in the first pair of lists, 1 for the second pair and 0 otherwise. The
// higher group is tested first, so a voice with the accent "indian" and "Urdu" in its name scores
// 2.
int voice_relevance(const Voice& v) {
  static constexpr std::array<std::string_view, 4> pakistan_languages = {"ur", "pa", "ps", "sd"};
  static constexpr std::array<std::string_view, 9> pakistan_words = {
      "pakistan", "urdu", "punjab", "pashto", "pashtun", "sindh", "baloch", "saraiki", "kashmir"};
  static constexpr std::array<std::string_view, 6> south_asia_languages = {"hi", "bn", "gu", "mr", "ta", "te"};
  static constexpr std::array<std::string_view, 10> south_asia_words = {
      "india", "hindi", "bengal", "bangla", "south asia", "desi", "gujarat", "marath", "tamil", "telugu"};
  // The readers keep the name's original case, so it is lowered here before the search.
  const std::string name = lower(v.name);
  auto is_one_of = [&](std::span<const std::string_view> codes) {
    // The whole code must match: "ur" counts but "ur-pk" does not, though such a voice can still
    // score through its accent or name.
    return std::find(codes.begin(), codes.end(), v.language) != codes.end();
  };
  if (is_one_of(pakistan_languages) || contains_any(v.accent, pakistan_words) || contains_any(name, pakistan_words)) {
    return 2;
  }
  if (is_one_of(south_asia_languages) || contains_any(v.accent, south_asia_words) ||
      contains_any(name, south_asia_words)) {
    return 1;
  }
  return 0;
}

// Tells whether a goes before b: higher score first, then voices that are not premade, then names
// without regard to case. Equal voices give false both ways, which the sort requires.
bool compare_voices(const Voice& a, const Voice& b) {
  const int ra = voice_relevance(a);
  const int rb = voice_relevance(b);
  if (ra != rb) return ra > rb;
  const bool pa = a.category == "premade";
  const bool pb = b.category == "premade";
  if (pa != pb) return !pa;
  return lower(a.name) < lower(b.name);
}

// A stable sort keeps voices that tie on score, premade status and lower-cased name in the order
// they arrived.
void sort_voices(std::vector<Voice>& voices) { std::stable_sort(voices.begin(), voices.end(), compare_voices); }

}  // namespace qirt::eleven
