/*
 * Derives figures from a script and from writing records: who speaks and how much, what a scene
 * holds, where scenes take place, peak hours and goal streaks. Character and place tallies work on
 * figures computed per block, while speeches and scene cards walk the script's blocks directly.
 * Speakers are matched by canonical name in upper case, so cues that differ only in case count as
 * one character. Block positions in the results are indices into the script's block list and stop
 * matching once that list changes.
 */
#include "qirt/core/stats.hpp"

#include "block_facts.hpp"

#include "qirt/core/heading.hpp"
#include "qirt/core/script.hpp"
#include "qirt/core/text.hpp"

#include <algorithm>
#include <limits>
#include <string>
#include <unordered_map>

namespace qirt::stats {
namespace {

// Stops at the largest value instead of wrapping, so a huge total still compares as large.
std::uint64_t add_saturating(std::uint64_t a, std::uint64_t b) {
  std::uint64_t out = 0;
  return __builtin_add_overflow(a, b, &out) ? std::numeric_limits<std::uint64_t>::max() : out;
}

// A goal of 0 stands for no goal, and then a single word is enough. A negative count never meets
// either test.
bool meets_goal(std::int64_t words, std::uint32_t goal) {
  return goal > 0 ? words >= static_cast<std::int64_t>(goal) : words >= 1;
}

std::uint32_t saturate_u32(std::size_t n) {
  return n > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                       : static_cast<std::uint32_t>(n);
}

template <class T>
void print_list(std::ostream& out, const std::vector<T>& items) {
  out << "[";
  for (std::size_t i = 0; i < items.size(); ++i) out << (i ? ", " : "") << items[i];
  out << "]";
}

// Items are quoted but not escaped, so a quote inside a name is printed as it is.
void print_strings(std::ostream& out, const std::vector<std::string>& items) {
  out << "[";
  for (std::size_t i = 0; i < items.size(); ++i) out << (i ? ", " : "") << '"' << items[i] << '"';
  out << "]";
}

// Walks the blocks and calls `take` for every cue of the named character and
// every parenthetical, dialogue or lyric block of its speech runs.
template <class Take>
void walk_speech(const Script& script, std::string_view name, Take take) {
  // The name asked for and the cues both go through the alias look-up, so asking by an alias also
  // finds cues written under the main name.
  const std::string key = text::to_upper(script.canonical_cue_name(name));
  bool in_speech = false;
  for (std::size_t i = 0; i < script.blocks.size(); ++i) {
    const Block& block = script.blocks[i];
    if (block.kind == BlockKind::Character) {
      in_speech = text::to_upper(script.canonical_cue_name(block.text)) == key;
      if (in_speech) take(i, block);
    } else if (script::speaks_under_cue(block.kind)) {
      if (in_speech) take(i, block);
    } else {
      // Anything else ends the run, so dialogue after it belongs to nobody until the next cue.
      in_speech = false;
    }
  }
}

}  // namespace

// ---- characters, scenes and places ----------------------------------------

std::size_t count_words(std::string_view s) { return text::count_words(s); }

std::vector<CharacterStats> per_character(const Script& script) {
  return detail::characters_of(detail::block_facts(script.blocks, nullptr), script.profiles);
}

namespace detail {

// More cues come first, then more words, then the earlier cue positions. Each entry has at least
// one cue and no block is a cue of two entries, so two entries never tie completely and even an
// unstable sort gives one fixed order.
bool speaks_more(const CharacterStats& a, const CharacterStats& b) {
  if (a.cues != b.cues) return a.cues > b.cues;
  if (a.words != b.words) return a.words > b.words;
  return a.cue_blocks < b.cue_blocks;
}

std::vector<CharacterStats> characters_of(const std::vector<BlockFigures>& facts, const std::vector<Profile>& profiles) {
  // Profile aliases as `Script::canonical_cue_name` reads them: the first
  // profile (and alias) in order whose alias matches the cue upper-cased.
  struct Canonical {
    // A view into the profile, so the profiles must stay alive while the map is in use.
    std::string_view name;
    std::string upper;
  };
  std::unordered_map<std::string, Canonical> by_alias;
  for (const Profile& p : profiles)
    for (const std::string& other : p.also) by_alias.try_emplace(text::to_upper(other), Canonical{p.name, {}});
  // Filled in after the map is complete, so aliases that lost to an earlier one are not
  // upper-cased for nothing.
  for (auto& [alias, canonical] : by_alias) canonical.upper = text::to_upper(canonical.name);

  std::vector<CharacterStats> entries;
  std::vector<std::vector<std::string>> alias_keys;  // each entry's aliases upper-cased
  std::unordered_map<std::string, std::size_t> entry_of;  // upper-cased name -> entry
  // Entry of the speaker whose words are being counted, empty while no cue is in force.
  std::optional<std::size_t> current;
  for (std::size_t i = 0; i < facts.size(); ++i) {
    const BlockFigures& block = facts[i];
    switch (block.kind) {
      case BlockKind::Character: {
        current.reset();
        // The reset above has already dropped the previous speaker, so dialogue under a cue
        // without a name counts for nobody.
        if (block.cue.empty()) break;
        std::string_view canonical = block.cue;
        std::string_view key = block.cue_upper;
        if (auto alias = by_alias.find(block.cue_upper); alias != by_alias.end())
          canonical = alias->second.name, key = alias->second.upper;
        // The current size is the index a new entry will get. For a known name nothing is inserted
        // and `found` holds the index stored earlier.
        const auto [found, added] = entry_of.try_emplace(std::string(key), entries.size());
        if (added) {
          entries.push_back(CharacterStats{std::string(canonical), {}, {}, 0, 0});
          alias_keys.emplace_back();
        }
        const std::size_t at = found->second;
        // Taken only after the push_back above, which may move the elements and would leave an
        // earlier reference dangling.
        CharacterStats& entry = entries[at];
        std::vector<std::string>& known = alias_keys[at];
        // True for a cue written as an alias. If the profile "Jonathan" has the alias "Jon", the
        // cues "JON" and "Jon" both count for Jonathan, but only the first spelling is listed,
        // because the second has the same upper-cased form.
        if (block.cue_upper != key && std::find(known.begin(), known.end(), block.cue_upper) == known.end()) {
          entry.aliases.push_back(block.cue);
          known.push_back(block.cue_upper);
        }
        ++entry.cues;
        entry.cue_blocks.push_back(i);
        current = at;
        break;
      }
      case BlockKind::Dialogue:
      case BlockKind::Lyric:
        if (current) entries[*current].words += block.words;
        break;
      // Adds no words but keeps the speaker, so dialogue that follows still counts for the same
      // character.
      case BlockKind::Parenthetical:
        break;
      default:
        current.reset();
        break;
    }
  }
  std::sort(entries.begin(), entries.end(), speaks_more);
  return entries;
}

}  // namespace detail

std::vector<std::size_t> speech_of(const Script& script, std::string_view name) {
  std::vector<std::size_t> out;
  walk_speech(script, name, [&](std::size_t i, const Block&) { out.push_back(i); });
  return out;
}

std::vector<Speech> speeches_of(const Script& script, std::string_view name) {
  std::vector<Speech> out;
  walk_speech(script, name, [&](std::size_t i, const Block& block) {
    if (block.kind == BlockKind::Character) {
      out.push_back(Speech{{}, i});
    } else {
      // walk_speech hands over a cue before any of its lines, so there is already a speech to add
      // to.
      out.back().lines.emplace_back(block.kind, block.text);
    }
  });
  return out;
}

// Reads from the block after the heading up to the next scene heading or the end of the script.
// The synopsis is the first action block that is not blank, trimmed, and each character is listed
// once in order of first appearance.
SceneCard scene_card(const Script& script, std::size_t heading) {
  SceneCard card{{}, {}, heading};
  for (std::size_t i = heading + 1; i < script.blocks.size(); ++i) {
    const Block& block = script.blocks[i];
    if (block.kind == BlockKind::SceneHeading) break;
    if (block.kind == BlockKind::Action) {
      const std::string_view trimmed = text::trim(block.text);
      if (card.synopsis.empty() && !trimmed.empty()) card.synopsis = trimmed;
    } else if (block.kind == BlockKind::Character) {
      const std::string_view name = script.canonical_cue_name(block.text);
      if (name.empty()) continue;
      // Names are compared in upper case but kept as first seen: "Mary" followed by "MARY" leaves
      // the single entry "Mary".
      const std::string key = text::to_upper(name);
      if (std::none_of(card.characters.begin(), card.characters.end(),
                       [&](const std::string& c) { return text::to_upper(c) == key; })) {
        card.characters.emplace_back(name);
      }
    }
  }
  return card;
}

std::vector<SceneCard> scene_cards(const Script& script) {
  std::vector<SceneCard> cards;
  for (std::size_t i = 0; i < script.blocks.size(); ++i)
    if (script.blocks[i].kind == BlockKind::SceneHeading) cards.push_back(scene_card(script, i));
  return cards;
}

namespace detail {

std::vector<PlaceScenes> places_of(const std::vector<BlockFigures>& facts) {
  std::vector<PlaceScenes> places;
  // The keys view strings held by `facts`, not those in `places`, which can move when that vector
  // grows.
  std::unordered_map<std::string_view, std::size_t> place_at;  // place -> its entry, first seen first
  for (std::size_t i = 0; i < facts.size(); ++i) {
    if (facts[i].kind != BlockKind::SceneHeading || !facts[i].place) continue;
    const std::string& place = *facts[i].place;
    const auto [found, added] = place_at.try_emplace(place, places.size());
    if (added) {
      places.push_back(PlaceScenes{place, {i}});
    } else {
      places[found->second].scenes.push_back(i);
    }
  }
  // The sort must be stable so that places with equally many scenes stay in the order they first
  // appear.
  std::stable_sort(places.begin(), places.end(), [](const PlaceScenes& a, const PlaceScenes& b) {
    return a.scenes.size() > b.scenes.size();
  });
  return places;
}

}  // namespace detail

std::vector<PlaceScenes> scenes_by_place(const Script& script) {
  return detail::places_of(detail::block_facts(script.blocks, &script.vocabulary));
}

std::ostream& operator<<(std::ostream& out, const CharacterStats& c) {
  out << "CharacterStats { name: \"" << c.name << "\", cue_blocks: ";
  print_list(out, c.cue_blocks);
  out << ", aliases: ";
  print_strings(out, c.aliases);
  return out << ", cues: " << c.cues << ", words: " << c.words << " }";
}

std::ostream& operator<<(std::ostream& out, const SceneCard& c) {
  out << "SceneCard { synopsis: \"" << c.synopsis << "\", characters: ";
  print_strings(out, c.characters);
  return out << ", heading: " << c.heading << " }";
}

std::ostream& operator<<(std::ostream& out, const Speech& s) {
  out << "Speech { lines: [";
  for (std::size_t i = 0; i < s.lines.size(); ++i) {
    out << (i ? ", " : "") << "(" << s.lines[i].first << ", \"" << s.lines[i].second << "\")";
  }
  return out << "], cue: " << s.cue << " }";
}

std::ostream& operator<<(std::ostream& out, const PlaceScenes& p) {
  out << "PlaceScenes { place: \"" << p.place << "\", scenes: ";
  print_list(out, p.scenes);
  return out << " }";
}

// ---- writing tallies ------------------------------------------------------

std::array<std::uint64_t, 24> hour_totals(const std::vector<WritingDay>& days) {
  std::array<std::uint64_t, 24> totals{};
  for (const auto& day : days) {
    for (std::size_t h = 0; h < 24; ++h) totals[h] = add_saturating(totals[h], day.hours[h]);
  }
  return totals;
}

// Finds the three-hour window with the highest total, or nothing when fewer than 3 days have any
// count or the total is under 300. The end is exclusive and can pass 24 when the window crosses
// midnight: counts in hours 23, 0 and 1 give start 23 and end 26. The start itself stays below 24.
std::optional<HourRange> peak_hours(const std::vector<WritingDay>& days) {
  const auto totals = hour_totals(days);
  const auto active = std::count_if(days.begin(), days.end(), [](const WritingDay& d) {
    return std::any_of(d.hours.begin(), d.hours.end(), [](std::uint32_t n) { return n != 0; });
  });
  std::uint64_t grand = 0;
  for (auto t : totals) grand = add_saturating(grand, t);
  if (active < 3 || grand < 300) return std::nullopt;

  std::uint32_t best = 0;
  std::uint64_t best_sum = 0;
  for (std::uint32_t k = 0; k < 24; ++k) {
    const std::uint64_t sum =
        add_saturating(add_saturating(totals[k], totals[(k + 1) % 24]), totals[(k + 2) % 24]);
    // The strict comparison keeps the earliest window when several have the same sum.
    if (k == 0 || sum > best_sum) {
      best = k;
      best_sum = sum;
    }
  }
  std::optional<std::uint32_t> first;
  std::uint32_t last = 0;
  // Trims empty hours off both ends of the window. If everything was counted in hour 9, the
  // windows from 7, 8 and 9 tie and 7 wins; hours 7 and 8 are then skipped and the range becomes 9
  // to 10. An empty hour between two active ones stays inside.
  for (std::uint32_t h = best; h < best + 3; ++h) {
    if (totals[h % 24] == 0) continue;
    if (!first) first = h;
    last = h;
  }
  if (!first) return std::nullopt;
  return HourRange{*first, last + 1};
}

// Lists the day numbers that met the goal in record order, with repeats if two records share a
// date. Records whose date does not parse or lies after today are skipped.
std::vector<std::int64_t> goal_days(const std::vector<WritingDay>& days, std::int64_t today,
                                    std::int64_t today_words, std::uint32_t goal) {
  std::vector<std::int64_t> out;
  for (const auto& record : days) {
    const auto day = script::parse_date(record.day);
    if (!day || *day > today) continue;
    // For today the caller's count replaces the record's own figures. Other days are widened to
    // signed values before subtracting, so a day that went from 500 down to 450 gives -50 rather
    // than a huge unsigned number.
    const std::int64_t words = *day == today ? today_words
                                             : static_cast<std::int64_t>(record.finish) -
                                                   static_cast<std::int64_t>(record.start);
    if (meets_goal(words, goal)) out.push_back(*day);
  }
  return out;
}

Streak writing_streak(const std::vector<WritingDay>& days, std::int64_t today,
                      std::int64_t today_words, std::uint32_t goal) {
  auto met = goal_days(days, today, today_words, goal);
  // Today may have no record yet, so it is added here when the caller's count already meets the
  // goal.
  if (meets_goal(today_words, goal) && std::find(met.begin(), met.end(), today) == met.end()) {
    met.push_back(today);
  }
  // The run count below compares neighbours, so the days must be in order, and a repeated day
  // would break a run.
  std::sort(met.begin(), met.end());
  met.erase(std::unique(met.begin(), met.end()), met.end());
  if (met.empty()) return {};

  // Days 3, 4, 7, 8 and 9 give runs of 1, 2, 1, 2 and 3, so the longest is 3. After the loop `run`
  // is the length of the run that holds the last day: with today at 10 it is still current, with
  // today at 11 the current streak is 0.
  std::size_t longest = 1;
  std::size_t run = 1;
  for (std::size_t k = 1; k < met.size(); ++k) {
    // met[k - 1] < met[k], so met[k - 1] + 1 cannot overflow.
    run = met[k - 1] + 1 == met[k] ? run + 1 : 1;
    longest = std::max(longest, run);
  }
  // Every day is at most today; the run is current when its last day is today
  // or yesterday. (Written as a difference so no day number can overflow.)
  const std::int64_t latest = met.back();
  const bool current = latest == today || latest + 1 == today;
  return Streak{current ? saturate_u32(run) : 0, saturate_u32(longest)};
}

std::ostream& operator<<(std::ostream& out, const HourRange& r) {
  return out << "HourRange { start: " << r.start << ", end: " << r.end << " }";
}

std::ostream& operator<<(std::ostream& out, const Streak& s) {
  return out << "Streak { current: " << s.current << ", longest: " << s.longest << " }";
}

}  // namespace qirt::stats
