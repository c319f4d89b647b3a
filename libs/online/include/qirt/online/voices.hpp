#pragma once
// The one voice record that both ElevenLabs voice lists become, the account's
// plan, and the order every voice list is held and shown in.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "qirt/online/json.hpp"

namespace qirt {

struct Voice {
  std::string voice_id;
  // Trimmed, case kept.
  std::string name;
  std::string category;
  // The labels below are lower case.
  std::string gender;
  std::string age;
  std::string accent;
  std::string descriptive;
  std::string use_case;
  std::string language;
  // Only "https://" addresses.
  std::optional<std::string> preview_url;
  // The public owner of a shared-library voice; none for account voices.
  std::optional<std::string> owner_id;
  bool from_library = false;
  bool operator==(const Voice&) const = default;
};

struct Subscription {
  std::optional<std::uint64_t> next_reset;
  std::uint64_t character_count = 0;
  std::uint64_t character_limit = 0;
  bool free = false;
  bool operator==(const Subscription&) const = default;
};

std::string debug_text(const Voice&);
std::string debug_text(const Subscription&);
std::ostream& operator<<(std::ostream&, const Voice&);
std::ostream& operator<<(std::ostream&, const Subscription&);

}  // namespace qirt

namespace qirt::eleven {

// One element of the account's "voices" array; none when unreadable.
std::optional<Voice> read_account_voice(const Json& element);
// One element of the shared library's "voices" array; none when unreadable.
std::optional<Voice> read_library_voice(const Json& element);
// The readable voices of a shared-library page, in order, without those the
// account already holds ("is_added_by_user" true).
std::vector<Voice> collect_library_voices(const Json::Array& voices);

// 2 for voices of Pakistan's languages, 1 for other South Asian ones, else 0.
int voice_relevance(const Voice& voice);
// Higher relevance first, then non-premade before premade, then lower-cased
// names in byte order.
bool compare_voices(const Voice& a, const Voice& b);
// The same order under the name the read-through's views use.
inline bool voice_order(const Voice& a, const Voice& b) { return compare_voices(a, b); }
// Stable sort by `compare_voices`.
void sort_voices(std::vector<Voice>& voices);

}  // namespace qirt::eleven
