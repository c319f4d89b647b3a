/*
 * Answers questions about a script's blocks, title page and writing days, and holds the rules for
 * labels, cue names and dates behind them. Script's methods walk the blocks in order on each call
 * and keep no results between calls. Scene numbering starts in Script::scene_numbers, which
 * gathers the headings' own numbers, and number_scenes fills the gaps with next_scene_suffix.
 * Several functions return views or pointers into the script or the argument, which last only
 * while that text is left unchanged.
 */
#include "qirt/core/script.hpp"

#include "qirt/core/block_flags.hpp"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <set>

#include "qirt/core/text.hpp"

#include "block_facts.hpp"
#include "qirt/core/script_figures.hpp"

namespace qirt {

namespace {

bool is_scene(const Block& block) { return block.kind == BlockKind::SceneHeading; }

// The counter in bijective base 26: 1 -> A, 26 -> Z, 27 -> AA.
std::string letters(std::size_t n) {
  std::string out;
  while (n > 0) {
    // Taking one off first maps A to 0 and Z to 25, as this system has no zero digit. For 28: 27 %
    // 26 gives B, then 27 / 26 leaves 1, which gives A; reversed, that is AB. A counter of 0 gives
    // an empty string.
    --n;
    out += static_cast<char>('A' + n % 26);
    n /= 26;
  }
  std::reverse(out.begin(), out.end());
  return out;
}

}  // namespace

// The match is exact, so "Rose" is not found. Several names share one colour, so a name cannot be
// recovered from the colour.
std::optional<TagColour> tag_colour_from_name(std::string_view name) {
  struct Entry {
    std::string_view name;
    TagColour colour;
  };
  static constexpr Entry table[] = {
      {"rose", TagColour::Rose},        {"pink", TagColour::Rose},
      {"rani", TagColour::Rose},        {"orange", TagColour::Orange},
      {"yellow", TagColour::Orange},    {"saffron", TagColour::Orange},
      {"goldenrod", TagColour::Orange}, {"green", TagColour::Green},
      {"blue", TagColour::Blue},        {"peacock", TagColour::Blue},
      {"violet", TagColour::Violet},
  };
  for (const Entry& e : table)
    if (e.name == name) return e.colour;
  return std::nullopt;
}

std::ostream& operator<<(std::ostream& os, const SceneRef& s) {
  return os << "SceneRef { text: \"" << s.text << "\", index: " << s.index
            << ", ordinal: " << s.ordinal << " }";
}

// ---- Script ---------------------------------------------------------------

std::vector<SceneRef> Script::scenes() const {
  std::vector<SceneRef> out;
  // The index counts blocks from 0 and the ordinal counts scenes from 1: headings at blocks 0 and
  // 4 get ordinals 1 and 2.
  for (std::size_t i = 0; i < blocks.size(); ++i)
    if (is_scene(blocks[i])) out.push_back({blocks[i].text, i, out.size() + 1});
  return out;
}

std::vector<std::string> Script::scene_numbers() const {
  // Holds pointers into the blocks to avoid copying the numbers; they are used only within this
  // call, while the blocks cannot move.
  std::vector<const std::optional<std::string>*> set;
  for (const Block& b : blocks)
    if (is_scene(b)) set.push_back(&b.scene_number);
  return stats::number_scenes(set);
}

bool Script::has_scene_number_overrides() const {
  return std::any_of(blocks.begin(), blocks.end(),
                     [](const Block& b) { return is_scene(b) && b.scene_number; });
}

bool Script::has_page_locks() const {
  return std::any_of(blocks.begin(), blocks.end(),
                     [](const Block& b) { return b.page_lock.has_value(); });
}

std::vector<std::optional<std::uint16_t>> Script::scene_story_days() const {
  // One entry per scene heading, in order. A day holds until a later heading sets another:
  // headings with none, 2, none, 3 give none, 2, 2, 3. Day marks on other blocks are ignored.
  std::vector<std::optional<std::uint16_t>> out;
  std::optional<std::uint16_t> current;
  for (const Block& b : blocks) {
    if (!is_scene(b)) continue;
    if (b.story_day) current = b.story_day;
    out.push_back(current);
  }
  return out;
}

// Replaces a cue's name by the main name of the first profile that lists it under `also`, ignoring
// case. Otherwise the name comes back as the cue spells it. The view points into either the
// profile or `cue`, so both must outlive it.
std::string_view Script::canonical_cue_name(std::string_view cue) const {
  const std::string_view name = script::cue_name(cue);
  // Without any `also` names there is nothing to replace, so the upper-casing below is spared.
  const bool any_also = std::any_of(profiles.begin(), profiles.end(),
                                    [](const Profile& p) { return !p.also.empty(); });
  if (!any_also) return name;
  const std::string upper = text::to_upper(name);
  for (const Profile& p : profiles)
    for (const std::string& other : p.also)
      if (text::to_upper(other) == upper) return p.name;
  return name;
}

// Compares main names only, so a cue written with an `also` name is not found by it. The pointer
// is into `profiles` and goes stale when that list changes; null means no match.
const Profile* Script::find_profile(std::string_view cue) const {
  const std::string upper = text::to_upper(script::cue_name(cue));
  for (const Profile& p : profiles)
    if (text::to_upper(p.name) == upper) return &p;
  return nullptr;
}

std::vector<bool> Script::continued_cues() const {
  std::vector<bool> out(blocks.size(), false);
  script::continued_cues_between(*this, 0, blocks.size(), out);
  return out;
}

std::size_t Script::word_count() const {
  std::size_t words = 0;
  for (const stats::BlockFigures& b : stats::detail::block_facts(blocks, nullptr)) words += b.words;
  return words;
}

// ---- Block, TitlePage, WritingDay -------------------------------------------

bool Block::same_content(const Block& a, const Block& b) {
  // Scene number, story day, page lock and alternates are not compared, so blocks that differ only
  // in those count as the same.
  return a.kind == b.kind && a.text == b.text && a.marks == b.marks && a.dual == b.dual &&
         a.page_break_before == b.page_break_before;
}

// Lists all versions in their lasting order, with the current text put back at `alternate_at`
// among the others. Text B with alternates A and C and position 1 gives A, B, C.
std::vector<Alternate> Block::versions() const {
  std::vector<Alternate> out;
  out.reserve(alternates.size() + 1);
  // A position past the end is pulled back, so the current text then comes last.
  const std::size_t at = std::min(alternate_at, alternates.size());
  out.insert(out.end(), alternates.begin(), alternates.begin() + static_cast<std::ptrdiff_t>(at));
  out.push_back(Alternate{text, marks});
  out.insert(out.end(), alternates.begin() + static_cast<std::ptrdiff_t>(at), alternates.end());
  return out;
}

// Makes version `index` the current one without changing the order of the versions. From A, B, C
// with B current, index 2 gives text C, alternates A and B, and position 2, so versions() again
// lists A, B, C.
Block Block::with_alternate(std::size_t index) const {
  std::vector<Alternate> all = versions();
  // An index past the end wraps round. The list holds at least the current text, so this never
  // divides by zero.
  const std::size_t i = index % all.size();
  Block out = *this;
  out.text = std::move(all[i].text);
  out.marks = std::move(all[i].marks);
  // The chosen version leaves the list only after its text and marks are moved out, or it would
  // stand both as the text and as an alternate.
  all.erase(all.begin() + static_cast<std::ptrdiff_t>(i));
  out.alternates = std::move(all);
  out.alternate_at = i;
  return out;
}

Block Block::with_marks(std::vector<Mark> new_marks) const {
  Block out = *this;
  out.marks = std::move(new_marks);
  return out;
}

// The first field with the key wins, ignoring ASCII case. The pointer is into `fields` and is null
// when there is no such field.
const TitleField* TitlePage::field(std::string_view key) const {
  for (const TitleField& f : fields)
    if (text::ascii_iequal(f.key, key)) return &f;
  return nullptr;
}

std::optional<std::string_view> TitlePage::field_value(std::string_view key) const {
  if (const TitleField* f = field(key)) return std::string_view(f->value);
  return std::nullopt;
}

std::optional<std::string_view> TitlePage::title() const { return field_value("title"); }

std::optional<std::string_view> TitlePage::episode_title() const {
  const auto value = field_value("episode title");
  if (!value) return std::nullopt;
  // A field holding only blanks counts as having no episode title.
  const std::string_view trimmed = text::trim(*value);
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

// The label is read from the "source" field, which may hold other text too; it counts only when
// is_episode_label accepts it.
std::optional<std::string_view> TitlePage::episode_label() const {
  const auto value = field_value("source");
  if (!value) return std::nullopt;
  const std::string_view trimmed = text::trim(*value);
  if (!script::is_episode_label(trimmed)) return std::nullopt;
  return trimmed;
}

// Adds the hours to the start and takes the larger of that and the finish. Start 100 with 50 in
// the hours and finish 120 gives 150; with finish 180 it gives 180.
std::uint32_t WritingDay::credited_level() const {
  std::uint64_t sum = start;
  for (std::uint32_t h : hours) sum += h;  // 25 values of 32 bits cannot overflow 64
  // The cap is applied before narrowing, so a huge sum stays at the 32-bit maximum instead of
  // wrapping to a small number.
  const std::uint64_t cap = std::numeric_limits<std::uint32_t>::max();
  const auto credited = static_cast<std::uint32_t>(std::min(sum, cap));
  return std::max(credited, finish);
}

}  // namespace qirt

namespace qirt::script {

std::vector<std::size_t> scene_heading_indices(const std::vector<Block>& blocks) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < blocks.size(); ++i)
    if (is_scene(blocks[i])) out.push_back(i);
  return out;
}

// Gives the label that follows `label`. A last letter from A to Y moves up one, and anything else
// gets an A: 12 gives 12A, 12A gives 12B, 12Z gives 12ZA. Of a span only the end counts, so 12-14
// gives 14A.
std::string next_scene_suffix(std::string_view label) {
  const auto dash = label.rfind('-');
  std::string part(dash == std::string_view::npos ? label : label.substr(dash + 1));
  if (!part.empty() && part.back() >= 'A' && part.back() <= 'Y') {
    ++part.back();
    return part;
  }
  return part + "A";
}

// Joins two labels, which may be spans themselves, into one span from the start of the first to
// the end of the last: 3-4 and 5-6 give 3-6. When both ends are equal, the single label is
// returned.
std::string lock_label_span(std::string_view first, std::string_view last) {
  const auto first_dash = first.find('-');
  const auto last_dash = last.rfind('-');
  const std::string_view head = first_dash == std::string_view::npos ? first : first.substr(0, first_dash);
  const std::string_view tail = last_dash == std::string_view::npos ? last : last.substr(last_dash + 1);
  if (head == tail) return std::string(head);
  std::string out(head);
  out += '-';
  out += tail;
  return out;
}

bool speaks_under_cue(BlockKind kind) {
  return kind == BlockKind::Parenthetical || kind == BlockKind::Dialogue ||
         kind == BlockKind::Lyric;
}

std::string_view cue_name(std::string_view cue) {
  // Cuts at the first bracket, then drops trailing carets; the last trim removes the blank that
  // stood before them. "ALI (V.O.)" and "ALI ^" both give "ALI". The result is a view into `cue`.
  std::string_view name = text::trim(cue.substr(0, cue.find('(')));
  while (!name.empty() && name.back() == '^') name.remove_suffix(1);
  return text::trim(name);
}

// Sets the flags for blocks `from` up to `to`, leaving the others alone. It starts with no
// speaker, so to match a run over the whole script, `from` must be the first block or a scene
// heading. `out` must already reach the end of the range.
void continued_cues_between(const Script& script, std::size_t from, std::size_t to, std::vector<bool>& out) {
  const auto& blocks = script.blocks;
  to = std::min(to, blocks.size());
  // Cleared before the setting is looked at, so that switching it off also removes old flags.
  for (std::size_t i = from; i < to; ++i) out[i] = false;
  if (!script.settings.auto_continued) return;
  std::optional<std::string_view> last_speaker;
  bool allowed = true;
  for (std::size_t i = from; i < to; ++i) {
    const Block& b = blocks[i];
    switch (b.kind) {
      case BlockKind::SceneHeading:
        last_speaker.reset();
        allowed = true;
        break;
      case BlockKind::Transition:
      case BlockKind::Shot:
      // These bar only the next cue from being marked; that cue then allows marking again.
      case BlockKind::Centered: allowed = false; break;
      case BlockKind::Character: {
        const std::string_view name = cue_name(b.text);
        // A cue with its own bracketed note or in dual dialogue is not marked, yet it still
        // becomes the last speaker for the cue after it.
        out[i] = allowed && b.text.find('(') == std::string::npos && !b.dual && last_speaker &&
                 text::ascii_iequal(name, *last_speaker);
        last_speaker = name;
        allowed = true;
        break;
      }
      // Action and speech lines change nothing, so ALI, an action line and ALI again marks the
      // second cue.
      default: break;
    }
  }
}

namespace {

__extension__ typedef __int128 Wide;

// Reads decimal digits after at most one plus sign. Empty text, any other character or a value
// beyond 64 bits gives none.
std::optional<std::int64_t> parse_part(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    const int digit = c - '0';
    // Tested before multiplying, since signed overflow is undefined. At 922337203685477580 a next
    // digit of 7 still fits and 8 is refused.
    if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// C++ division rounds towards zero, but eras before year 0 need rounding down: -1 over 400 must
// give -1, not 0, so that the year within the era stays from 0 to 399.
Wide floor_div(Wide a, Wide b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

}  // namespace

// Turns year-month-day into a day number, with 1970-01-01 as day 0. It gives none for missing or
// unreadable parts and for results beyond 64 bits.
std::optional<std::int64_t> parse_date(std::string_view text) {
  std::optional<std::int64_t> parts[3];
  std::size_t from = 0;
  for (auto& part : parts) {
    if (from > text.size()) return std::nullopt;  // fewer than three parts
    const auto dash = text.find('-', from);
    const std::size_t end = dash == std::string_view::npos ? text.size() : dash;
    part = parse_part(text.substr(from, end - from));
    if (!part) return std::nullopt;
    // After the last part this steps past the end, so that a missing part is told from an empty
    // one after a final dash.
    from = dash == std::string_view::npos ? text.size() + 1 : dash + 1;
  }
  // The civil-from-date rule, in 128 bits: parts of any 64-bit size stay exact.
  const Wide y = *parts[0], m = *parts[1], d = *parts[2];
  // Years are taken to start in March, which puts the leap day last, where it shifts no later
  // month. January and February thus belong to the year before.
  const Wide yp = m <= 2 ? y - 1 : y;
  const Wide era = floor_div(yp, 400);
  const Wide yoe = yp - 400 * era;
  const Wide mp = m > 2 ? m - 3 : m + 9;
  // 153 * mp + 2 over 5 gives the days before a month counted from March: 31 for April (mp 1) and
  // 61 for May (mp 2).
  const Wide doy = (153 * mp + 2) / 5 + d - 1;
  const Wide doe = 365 * yoe + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
  // For the latter, era 4 and doe 135080 give 584388 + 135080 - 719468 = 0.
  const Wide day = 146097 * era + doe - 719468;
  if (day < std::numeric_limits<std::int64_t>::min() || day > std::numeric_limits<std::int64_t>::max())
    return std::nullopt;
  return static_cast<std::int64_t>(day);
}

// Undoes parse_date by the same March-based steps. Day 0 gives era 4, year 369 of the era and day
// 306 of that year, which is month 10 from March, hence 1970-01-01.
std::string format_date(std::int64_t day) {
  const Wide z = static_cast<Wide>(day) + 719468;
  const Wide era = floor_div(z, 146097);
  const Wide doe = z - era * 146097;
  // Takes the leap days out before dividing by 365, so that the last day of a leap year is not
  // counted into the next year.
  const Wide yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const Wide doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const Wide mp = (5 * doy + 2) / 153;
  const Wide d = doy - (153 * mp + 2) / 5 + 1;
  const Wide m = mp < 10 ? mp + 3 : mp - 9;
  const Wide y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  // The year fits 64 bits for every 64-bit day number.
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04lld-%02d-%02d", static_cast<long long>(y), static_cast<int>(m),
                static_cast<int>(d));
  return buf;
}

bool is_episode_label(std::string_view label) {
  const std::string_view t = text::trim(label);
  // Split at the last space, because one of the accepted heads contains a space itself.
  const auto space = t.rfind(' ');
  if (space == std::string_view::npos) return false;
  const std::string_view head = text::trim(t.substr(0, space));
  const std::string_view number = t.substr(space + 1);
  static constexpr std::string_view heads[] = {"episode", "ep.", "قسط", "قسط نمبر"};
  if (std::none_of(std::begin(heads), std::end(heads),
                   [&](std::string_view h) { return text::ascii_iequal(head, h); }))
    return false;
  if (number.empty()) return false;
  const bool ascii = std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (ascii) return true;
  // Extended Arabic-Indic digits are 0xDB 0xB0 to 0xDB 0xB9.
  if (number.size() % 2 != 0) return false;
  // Each of these digits takes two bytes in UTF-8, so the text is read in pairs. A number that
  // mixes them with ASCII digits is refused.
  for (std::size_t i = 0; i < number.size(); i += 2) {
    const auto lead = static_cast<unsigned char>(number[i]);
    const auto tail = static_cast<unsigned char>(number[i + 1]);
    if (lead != 0xDB || tail < 0xB0 || tail > 0xB9) return false;
  }
  return true;
}

}  // namespace qirt::script

namespace qirt::stats {

// Gives each heading a label, in order. With no numbers set they are simply 1, 2, 3. Otherwise set
// numbers stay and the gaps are filled from their neighbours: none, 5, none, none, 6 gives A5, 5,
// 5A, 5B, 6.
std::vector<std::string> number_scenes(const std::vector<const std::optional<std::string>*>& headings) {
  std::vector<std::string> out;
  out.reserve(headings.size());
  if (std::none_of(headings.begin(), headings.end(), [](const auto* n) { return n->has_value(); })) {
    for (std::size_t i = 1; i <= headings.size(); ++i) out.push_back(std::to_string(i));
    return out;
  }

  // The first heading with a given number keeps it; later ones are numbered
  // as if unnumbered.
  std::vector<std::optional<std::string_view>> kept;
  std::set<std::string_view> seen;
  for (const std::optional<std::string>* h : headings) {
    // An empty number counts as none. A repeated one is refused by the set, so 5, 5 comes out as
    // 5, 5A.
    if (*h && !(*h)->empty() && seen.insert(**h).second)
      kept.emplace_back(**h);
    else
      kept.emplace_back(std::nullopt);
  }
  // Headings before the first kept number are named after it, so it has to be found before the
  // labels are made.
  std::string base = "1";
  for (const auto& k : kept)
    if (k) {
      base = std::string(*k);
      break;
    }

  std::optional<std::string> previous;
  std::size_t counter = 0;
  for (const auto& k : kept) {
    if (k) {
      previous = std::string(*k);
      out.push_back(*previous);
    } else if (!previous) {
      out.push_back(letters(++counter) + base);
    } else {
      // The new label becomes the previous one, so the next gap goes on from 5A to 5B instead of
      // repeating 5A.
      previous = script::next_scene_suffix(*previous);
      out.push_back(*previous);
    }
  }
  return out;
}

}  // namespace qirt::stats

