/*
 * Builds the messages shown to the user in English or Urdu, and rewrites Mac-style key signs for
 * display. A caller passes a text table, a language flag and raw values; numbers go through count,
 * labels through localise_digits, and some names and versions get isolation marks. The prepared
 * values are then joined with pieces picked from the table by slot, or put into a template's
 * placeholders. The table and the flag must stand for the same language, since the table gives the
 * words while the flag picks the number style and, in places, the order of values. Nothing is kept
 * between calls.
 */
#include "app/ui/formatters.hpp"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <type_traits>

#include "qirt/core/heading.hpp"
#include "qirt/core/lang.hpp"
#include "app/ui/numbers.hpp"
#include "qirt/core/text.hpp"

namespace qirt::i18n {
namespace s = ui::slot;
namespace {

// Copies the parts in order into one new string. The parts are views, so a temporary made in the
// call, such as the result of count, lives until the full expression ends and is read in time;
// keeping the list for later would leave the views dangling.
std::string join(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out.append(p);
  return out;
}

// A value between two pieces.
std::string around(const UiText& t, std::size_t before, std::string_view value, std::size_t after) {
  return join({t[before], value, t[after]});
}

std::string count(bool urdu, std::uint32_t n) { return format_count(urdu, n); }

// Singular pieces for exactly one, plural pieces otherwise.
std::string counted(const UiText& t, bool urdu, std::uint32_t n, std::size_t one_before, std::size_t one_after,
                    std::size_t many_before, std::size_t many_after) {
  return n == 1 ? around(t, one_before, count(urdu, n), one_after) : around(t, many_before, count(urdu, n), many_after);
}

// Narrows a 64-bit count by saturating instead of wrapping: 4294967296 becomes 4294967295, where a
// plain cast would give 0.
std::uint32_t clamp_count(std::uint64_t n) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(n, std::numeric_limits<std::uint32_t>::max()));
}

// |d| without overflowing at the smallest value, clamped to a count.
std::uint32_t magnitude(std::int64_t d) {
  // One is added before negating and given back after the move to unsigned. For -5 this is -(-4) =
  // 4, then 5; for the smallest value it is 2^63 - 1, then 2^63, which clamp_count cuts to
  // 4294967295.
  const std::uint64_t m = d < 0 ? static_cast<std::uint64_t>(-(d + 1)) + 1 : static_cast<std::uint64_t>(d);
  return clamp_count(m);
}

// A file's name inside a message. The Urdu message starts with the name, and a
// Latin name would set the whole line left to right: the name is isolated and
// the message opens with a right-to-left mark.
std::string around_file_name(const UiText& t, bool urdu, std::size_t before, std::string_view name, std::size_t after) {
  if (!urdu) return around(t, before, name, after);
  return join({"\u200F", t[before], "\u2068", name, "\u2069", t[after]});
}

}  // namespace

// U+2068 takes the direction from the name's own first strong character and U+2069 closes the
// isolate, so a Latin name inside Urdu, or the reverse, does not reorder the words around it. The
// two marks must stay paired.
std::string isolate_name(std::string_view name) { return join({"\u2068", name, "\u2069"}); }
// U+2066 forces left to right instead of looking at the content: a version such as 1.2.3 has no
// strong letter to take a direction from.
std::string isolate_version(std::string_view version) { return join({"\u2066", version, "\u2069"}); }

std::string fill(std::string_view text, std::string_view placeholder, std::string_view value) {
  std::string out(text);
  // An empty placeholder matches at any position, so the loop below would never end.
  if (placeholder.empty()) return out;
  // The search resumes after the inserted value, so a value that itself contains the placeholder
  // is not expanded again. With "{n} of {n}" and 12, the first match is at 0, the search goes on
  // from 2, and the second match is at 6.
  for (std::size_t at = out.find(placeholder); at != std::string::npos; at = out.find(placeholder, at + value.size()))
    out.replace(at, placeholder.size(), value);
  return out;
}

std::string most_written_hours(const UiText& t, bool urdu, std::uint32_t first_hour, std::uint32_t second_hour) {
  const std::string first = hour_label(urdu, first_hour);
  // The second hour is wrapped, so it may be given as a start plus a length: 23 + 1 is shown as
  // hour 0. The first hour goes to hour_label as it is.
  std::string second = hour_label(urdu, second_hour % 24);
  if (urdu) {
    // Within one part of the day the second hour drops the repeated part.
    const std::size_t a = first.find(' '), b = second.find(' ');
    // Both labels must have their first space at the same index and equal text before it; then the
    // second loses that text and the space. With labels of the form "X 9" and "X 10" the second
    // becomes "10". A label without a space gives npos and leaves the second whole.
    if (a != std::string::npos && a == b && first.compare(0, a, second, 0, b) == 0) second.erase(0, b + 1);
  }
  return join({t[s::most_between], first, t[s::and_text_577], second, t[s::and_after]});
}

// Picks the wording by the type held in the finding's variant, with the branch for each
// alternative settled at compile time. Values are prepared on the way: names are isolated and
// numbers become counts.
std::string check_message(const UiText& t, bool urdu, const Finding& finding) {
  return std::visit(
      [&](const auto& f) -> std::string {
        using F = std::decay_t<decltype(f)>;
        if constexpr (std::is_same_v<F, Finding::TwoSpellings>) {
          return join({t[s::and_before], isolate_name(f.name), t[s::and_text_612], isolate_name(f.other),
                       t[s::one_character_spelled_two_ways]});
        } else if constexpr (std::is_same_v<F, Finding::NoTimeOfDay>) {
          return std::string(t[s::no_time_of_day_in]);
        } else if constexpr (std::is_same_v<F, Finding::EmptyScene>) {
          return std::string(t[s::nothing_in_this_scene_yet]);
        } else if constexpr (std::is_same_v<F, Finding::CueWithoutLines>) {
          return around(t, s::s_cue_has_no_lines_before, isolate_name(f.name), s::s_cue_has_no_lines);
        } else if constexpr (std::is_same_v<F, Finding::ParentheticalWithoutLine>) {
          return std::string(t[s::a_parenthetical_with_no_line]);
        } else if constexpr (std::is_same_v<F, Finding::LongSpeech>) {
          // The number of words is saturated because count takes 32 bits.
          return join({t[s::speaks_before], isolate_name(f.name), t[s::speaks], count(urdu, clamp_count(f.words)),
                       t[s::words_at_once]});
        } else if constexpr (std::is_same_v<F, Finding::LongScene>) {
          return around(t, s::this_scene_runs, count(urdu, round_to_count(f.pages)), s::pages_620);
        } else {
          // The last branch checks its type, so a new kind of finding added to the variant stops
          // the build here until it gets a branch of its own.
          static_assert(std::is_same_v<F, Finding::TimeRunsBackwards>);
          return around(t, s::earlier_in_the_day_than, count(urdu, f.day), s::earlier_in_the_day_than_after);
        }
      },
      finding.value);
}

// longest_streak puts this whole phrase inside its own message, so a change of wording here shows
// there as well.
std::string days_text(const UiText& t, bool urdu, std::uint32_t n) {
  return counted(t, urdu, n, s::day_before, s::day_566, s::days_before, s::days_568);
}
std::string episode_of(const UiText& t, bool urdu, std::uint32_t n, std::uint32_t m) {
  return join({t[s::episode_501], count(urdu, n), t[s::of_502], count(urdu, m), t[s::of_after_503]});
}
std::string go_to_page(const UiText& t, bool urdu, std::uint32_t page) {
  return around(t, s::go_to_page, count(urdu, page), s::go_to_page_after);
}
// The colour's names come from the level's entry in heading, not from the text table, so the flag
// has to choose between the two.
std::string revision_marking(const UiText& t, bool urdu, std::uint8_t level) {
  const RevisionColour colour = heading::revision_colour(level);
  return around(t, s::changes_are_marked_as_the, urdu ? colour.urdu_name : colour.name, s::revision_718);
}
// The label is text rather than a number, so it goes through localise_digits instead of count. The
// flag selects a complete pair of pieces, which keeps the words before and after the label from
// being mixed between the two actions.
std::string omit_scene_label(const UiText& t, bool urdu, std::string_view label, bool omit) {
  const std::string value = localise_digits(urdu, label);
  return omit ? around(t, s::omit_scene, value, s::omit_scene_after)
              : around(t, s::delete_scene, value, s::delete_scene_after);
}
std::string page_short(const UiText& t, bool urdu, std::string_view label) {
  return around(t, s::p, localise_digits(urdu, label), s::p_after);
}
// Uses whole templates instead of before and after pieces, so the table decides where the number
// stands. A template without {n} comes back unchanged.
std::string line_count(const UiText& t, bool urdu, std::uint32_t n) {
  return n == 1 ? fill(t[s::n_line], "{n}", lang::format_number(urdu, 1)) : fill(t[s::n_lines], "{n}", count(urdu, n));
}
// Has one pair of pieces for any number, unlike days_text, so 1 gets the same wording as 7.
std::string streak_text(const UiText& t, bool urdu, std::uint32_t n) {
  return around(t, s::written, count(urdu, n), s::days_in_a_row_573);
}
// The language flag is left unnamed: the wording comes from t, and the version is isolated the
// same way in both languages.
std::string latest_version(const UiText& t, bool, std::string_view version) {
  return around(t, s::qirt_168, isolate_version(version), s::is_the_latest);
}
std::string episode_cut(const UiText& t, bool urdu, std::uint32_t n) {
  return around(t, s::episode_513, count(urdu, n), s::cut_from_the_serial);
}
std::string version_out(const UiText& t, bool, std::string_view version) {
  return around(t, s::is_out_before, isolate_version(version), s::is_out_167);
}
std::string page_count(const UiText& t, bool urdu, std::uint32_t n) {
  return counted(t, urdu, n, s::page_before, s::page_43, s::pages_before, s::pages_45);
}
std::string sprint_done(const UiText& t, bool urdu, std::uint32_t words, std::uint32_t minutes) {
  return join({t[s::sprint_done], count(urdu, words), t[s::words_in], count(urdu, minutes), t[s::minutes]});
}
// One form serves all numbers, 1 included; words_left builds its gain on this phrase.
std::string word_count(const UiText& t, bool urdu, std::uint32_t n) {
  return around(t, s::words_before, count(urdu, n), s::words_751);
}
// The sign comes from the table's pieces, so the number goes in as a magnitude: -120 gives the
// minus pieces around 120. Zero has a sentence of its own without a number.
std::string word_delta(const UiText& t, bool urdu, std::int64_t d) {
  if (d > 0) return around(t, s::plus_sign, count(urdu, magnitude(d)), s::words_since_453);
  if (d < 0) return around(t, s::minus_sign, count(urdu, magnitude(d)), s::words_since_455);
  return std::string(t[s::same_length_as_now]);
}
std::string duration_minutes(const UiText& t, bool urdu, std::uint64_t characters, float speed) {
  // A speed that is not a number counts as the slowest.
  const float rate = speed >= 0.5f ? speed : 0.5f;
  // 8400 characters at speed 1 give 600, still 600 after the rate, and then 10 minutes. At speed 0
  // the rate is raised to 0.5 and the same text gives 20.
  const float minutes = static_cast<float>(characters) / 14.0f / rate / 60.0f;
  // At speed 1 this catches anything below 840 characters, 0 included, so the template below
  // starts from one minute.
  if (!(minutes >= 1.0f)) return std::string(t[s::under_a_minute]);
  return fill(t[s::about_n_min], "{n}", count(urdu, round_to_count(minutes)));
}
std::string voice_fallback(const UiText& t, bool, std::string_view old_voice, std::string_view new_voice) {
  return fill(fill(t[s::old_needs_a_paid_elevenlabs], "{old}", isolate_name(old_voice)), "{new}",
              isolate_name(new_voice));
}
std::string scene_count(const UiText& t, bool urdu, std::uint32_t n) {
  return counted(t, urdu, n, s::scene_before, s::scene_747, s::scenes_before, s::scenes_749);
}
std::string start_sprint(const UiText& t, bool urdu, std::uint32_t minutes) {
  return around(t, s::start_a, count(urdu, minutes), s::minute_writing_sprint);
}
std::string update_ready(const UiText& t, bool, std::string_view version) {
  return around(t, s::qirt_164, isolate_version(version), s::is_ready);
}
// The name goes in as given, so a caller that wants isolation marks adds them first. The three
// pieces are chosen together, one set for exactly 1 and one for larger numbers, and must not be
// mixed because they form one sentence.
std::string nothing_changed_since(const UiText& t, bool urdu, std::uint32_t n, std::string_view name) {
  if (n == 0) return around(t, s::nothing_has_changed_since, name, s::nothing_changed_quote_end);
  const std::size_t first = n == 1 ? s::paragraph_changed_since_before : s::paragraphs_changed_since_before;
  const std::size_t second = n == 1 ? s::paragraph_changed_since : s::paragraphs_changed_since;
  const std::size_t third = n == 1 ? s::it_is_marked_in_the : s::they_are_marked_in_the;
  const std::string number = count(urdu, n);
  // The pieces keep their order in both languages; just the two values change places, with the
  // name first in Urdu.
  if (urdu) return join({t[first], name, t[second], number, t[third]});
  return join({t[first], number, t[second], name, t[third]});
}
std::string tried_fraction(const UiText& t, bool urdu, std::uint32_t tried, std::uint32_t n) {
  // Each placeholder has its own pass, so a template may name the two numbers in either order.
  return fill(fill(t[s::t_n], "{t}", count(urdu, tried)), "{n}", count(urdu, n));
}
std::string episode_added(const UiText& t, bool urdu, std::uint32_t n) {
  return around(t, s::episode_511, count(urdu, n), s::added_with_this_serials_page);
}
std::string now_episode(const UiText& t, bool urdu, std::uint32_t n) {
  return around(t, s::now_episode, count(urdu, n), s::now_episode_after);
}
std::string export_failed(const UiText& t, bool, std::string_view error) {
  return around(t, s::couldn_t_export, error, s::check_that_the_folder_is_755);
}
// With a count of 0 there is no number to show and a separate message is returned whole.
std::string inpage_opened(const UiText& t, bool urdu, std::uint32_t n) {
  if (n == 0) return std::string(t[s::opened_from_inpage_check_the]);
  return around(t, s::opened_from_inpage_characters_not, count(urdu, n), s::shown_as);
}
std::string tried_count(const UiText& t, bool urdu, std::uint32_t tried, std::uint32_t n) {
  return fill(fill(t[s::t_of_n_tried], "{t}", count(urdu, tried)), "{n}", count(urdu, n));
}
std::string open_count(const UiText& t, bool urdu, std::uint32_t n) {
  return around(t, s::open_before, count(urdu, n), s::open_136);
}
// The piece between the two labels is the same slot that n_of_m and page_of_count use, so changing
// its text changes all three.
std::string page_of(const UiText& t, bool urdu, std::string_view label, std::string_view last_label) {
  return join({t[s::page_743], localise_digits(urdu, label), t[s::of_744], localise_digits(urdu, last_label),
               t[s::of_after_745]});
}
std::string scene_omitted(const UiText& t, bool urdu, std::string_view label, bool omitted) {
  const std::string value = localise_digits(urdu, label);
  return omitted ? around(t, s::scene_766, value, s::omitted_the_others_keep_their)
                 : around(t, s::scene_768, value, s::deleted_z_brings_it_back);
}
// Phrases come out in the fixed order rewritten, added, cut, and a count of 0 leaves no entry.
// Counts of 1, 0 and 3 give two phrases, the first singular and the second plural; three zeros
// give an empty vector.
std::vector<std::string> change_phrases(const UiText& t, bool urdu, std::uint32_t rewritten, std::uint32_t added,
                                        std::uint32_t cut) {
  std::vector<std::string> out;
  const auto part = [&](std::uint32_t n, std::size_t a, std::size_t b, std::size_t c, std::size_t d) {
    if (n > 0) out.push_back(counted(t, urdu, n, a, b, c, d));
  };
  part(rewritten, s::rewritten_before_659, s::rewritten_660, s::rewritten_before_661, s::rewritten_662);
  part(added, s::new_before_663, s::new_text_664, s::new_before_665, s::new_text_666);
  part(cut, s::cut_before_667, s::cut_668, s::cut_before_669, s::cut_670);
  return out;
}
std::string join_parts(const UiText& t, bool urdu, std::uint32_t rewritten, std::uint32_t added, std::uint32_t cut) {
  std::string out;
  for (const std::string& phrase : change_phrases(t, urdu, rewritten, added, cut)) {
    // The separator goes in before a phrase once something has been written, so there is none at
    // either end. No changes at all give an empty string.
    if (!out.empty()) out.append(t[s::list_separator]);
    out += phrase;
  }
  return out;
}
std::string episode_count(const UiText& t, bool urdu, std::uint32_t n) {
  return around(t, s::episodes_before, count(urdu, n), s::episodes_523);
}
std::string longest_streak(const UiText& t, bool urdu, std::uint32_t n) {
  return around(t, s::longest, days_text(t, urdu, n), s::longest_after);
}
std::string stopped_at_line(const UiText& t, bool urdu, std::uint32_t at, std::uint32_t n) {
  return fill(fill(t[s::stopped_at_line_at_of], "{at}", count(urdu, at)), "{n}", count(urdu, n));
}
std::string words_left(const UiText& t, bool urdu, std::string_view time, std::int64_t gain) {
  // A gain of 12 gives "+" before the phrase for 12, while 0 and -5 both read as the phrase for 0,
  // so a text that became shorter shows no negative number.
  const std::string words = gain >= 1 ? "+" + word_count(t, urdu, magnitude(gain)) : word_count(t, urdu, 0);
  // The time arrives already laid out as text and goes through localise_digits. The separator is
  // the slot join_parts uses.
  return join({localise_digits(urdu, time), t[s::left], t[s::sprint_done_before], t[s::list_separator], words});
}
std::string alternate_count(const UiText& t, bool urdu, std::uint32_t n) {
  return counted(t, urdu, n, s::alternate_before, s::alternate, s::alternates_before, s::alternates);
}
std::string kept_as_alternate(const UiText& t, bool urdu, std::uint32_t n) {
  // One of the n is left out of the kept number, so 3 reads as 2 of 3. The test for 0 is needed
  // because unsigned 0 - 1 would wrap to 4294967295.
  const std::uint32_t kept = n == 0 ? 0 : n - 1;
  return join({t[s::kept_as_alternate], count(urdu, kept), t[s::of_556], count(urdu, n), t[s::write_the_new_one_over]});
}
// The flag speaks of the episodes, not of n: n = 5 with the flag false still takes the singular
// set. The episodes come as finished text, and all three pieces must be from one set.
std::string more_in_episode(const UiText& t, bool urdu, std::uint32_t n, std::string_view episodes, bool several) {
  const std::size_t a = several ? s::more_in_episodes_before : s::more_in_episode_before;
  const std::size_t b = several ? s::more_in_episodes : s::more_in_episode;
  const std::size_t c = several ? s::more_in_episodes_after : s::more_in_episode_after;
  const std::string number = count(urdu, n);
  // Urdu names the episodes before the number, the same swap as in nothing_changed_since.
  if (urdu) return join({t[a], episodes, t[b], number, t[c]});
  return join({t[a], number, t[b], episodes, t[c]});
}
std::string version_out_named(const UiText& t, bool, std::string_view version) {
  return around(t, s::qirt_160, isolate_version(version), s::is_out_161);
}
std::string episodes_exported(const UiText& t, bool urdu, std::uint32_t n) {
  return around(t, s::episodes_exported_one_file_each_before, count(urdu, n), s::episodes_exported_one_file_each);
}
std::string downloading_version(const UiText& t, bool, std::string_view version) {
  return around(t, s::downloading_qirt, isolate_version(version), s::ellipsis_after);
}
std::string replaced_in_episodes(const UiText& t, bool urdu, std::uint32_t n, std::uint32_t m) {
  return join({t[s::replaced_528], count(urdu, n), t[s::times_in], count(urdu, m), t[s::episodes_z_undoes_it_in]});
}
// The caller supplies the unit in both forms; 1 takes the singular, and other numbers, 0 included,
// the plural. The space between number and unit is written here, so neither form should bring its
// own.
std::string time_ago(const UiText& t, bool urdu, std::uint32_t n, std::string_view singular, std::string_view plural) {
  const std::string number = n == 1 ? lang::format_number(urdu, 1) : count(urdu, n);
  return join({t[s::ago_before], number, " ", n == 1 ? singular : plural, t[s::ago]});
}
std::string day_label(const UiText& t, bool urdu, std::uint16_t day) {
  return around(t, s::day_595, count(urdu, day), s::day_after);
}
std::string n_of_m(const UiText& t, bool urdu, std::uint32_t n, std::uint32_t m) {
  return join({count(urdu, n), t[s::of_744], count(urdu, m)});
}
std::string draft_label(const UiText& t, bool urdu, std::uint32_t n, std::string_view second) {
  return join({t[s::draft_443], count(urdu, n), t[s::draft_after], " · ", second});
}
std::string episode_label(const UiText& t, bool urdu, std::uint32_t n) {
  return around(t, s::episode_499, count(urdu, n), s::episode_after);
}
std::string goal_of_words(const UiText& t, bool urdu, std::uint32_t n) {
  return around(t, s::of_589, count(urdu, n), s::words_590);
}
std::string page_of_count(const UiText& t, bool urdu, std::uint32_t n, std::uint32_t m) {
  return join({t[s::page_743], count(urdu, n), t[s::of_744], count(urdu, m), t[s::of_after_745]});
}
std::string at_of(const UiText& t, bool urdu, std::uint32_t at, std::uint32_t n) {
  return fill(fill(t[s::at_of_n], "{at}", count(urdu, at)), "{n}", count(urdu, n));
}
std::string renamed_in_places(const UiText& t, bool urdu, std::string_view old_name, std::string_view new_name,
                              std::uint32_t places) {
  return join({t[s::renamed], old_name, t[s::to], new_name, t[s::in], count(urdu, places), t[s::places_69]});
}
std::string about_minutes(const UiText& t, bool urdu, std::uint32_t minutes) {
  return around(t, s::approx_before, count(urdu, minutes), s::min_23);
}
std::string exported_note(const UiText& t, bool urdu, std::string_view file_name) {
  return around_file_name(t, urdu, s::exported_752, file_name, s::exported_after_753);
}
std::string replaced_count(const UiText& t, bool urdu, std::uint32_t n) {
  return around(t, s::replaced_730, count(urdu, n), s::replaced_after);
}
std::string speech_count(const UiText& t, bool urdu, std::uint32_t n) {
  return counted(t, urdu, n, s::speech_before, s::speech, s::speeches_before, s::speeches_12);
}
std::string today_of(const UiText& t, bool urdu, std::uint32_t written, std::uint32_t goal) {
  const std::string w = count(urdu, written), g = count(urdu, goal);
  // Urdu names the goal before the amount written: 300 words of a goal of 500 put 500 in the first
  // gap and 300 in the second.
  if (urdu) return join({t[s::of_before_491], g, t[s::of_492], w, t[s::today_493]});
  return join({t[s::of_before_491], w, t[s::of_492], g, t[s::today_493]});
}
std::string words_of(const UiText& t, bool urdu, std::uint32_t n, std::uint32_t m) {
  return join({t[s::of_before_74], count(urdu, n), t[s::of_75], count(urdu, m), t[s::words_76]});
}
// This and the version messages below take no language flag, as they format no number: the label
// goes in as given and the table alone sets the language.
std::string version_saved(const UiText& t, std::string_view label) {
  return around(t, s::saved_version, label, s::saved_version_quote_end);
}
std::string version_deleted(const UiText& t, std::string_view label) {
  return around(t, s::deleted, label, s::deleted_quote_end);
}
std::string version_restored(const UiText& t, std::string_view label) {
  return around(t, s::restored, label, s::your_previous_text_was_saved);
}
std::string before_restoring(const UiText& t, std::string_view label) {
  return around(t, s::before_restoring, label, s::before_restoring_quote_end);
}
std::string start_of_day(const UiText& t, std::string_view date) { return around(t, s::start_of, date, s::start_of_after); }
std::string exported_version(const UiText& t, std::string_view format_name, std::string_view date) {
  return join({t[s::exported_447], format_name, t[s::exported_after_448], " · ", date});
}
std::string open_failed(const UiText& t, std::string_view error) {
  return around(t, s::couldn_t_open_that_file, error, s::couldn_t_open_that_file_after);
}
std::string saved_note(const UiText& t, bool urdu, std::string_view name) {
  return around_file_name(t, urdu, s::saved, name, s::saved_after);
}
std::string save_changes_title(const UiText& t, bool urdu, std::string_view name) {
  // The name is isolated, and the Urdu question opens with a right-to-left
  // mark, which the title's own direction is taken from: a Latin file name
  // would otherwise turn it left to right.
  return join({urdu ? "\u200F" : "", t[s::save_changes_to], isolate_name(name), t[s::save_changes_to_end]});
}
std::string characters_left(const UiText& t, bool urdu, std::uint32_t left, std::uint32_t limit) {
  return fill(fill(t[s::left_of_limit_characters_left], "{left}", count(urdu, left)), "{limit}", count(urdu, limit));
}

}  // namespace qirt::i18n

namespace qirt::ui {

namespace {

// The signs that can open a key group: ⌘, ⌥ and ⇧. Another key sign, such as ↩, is copied as it
// stands, alone or as the key after one of these.
constexpr char32_t command_key = 0x2318, option_key = 0x2325, shift_key = 0x21E7;

bool is_modifier(char32_t c) { return c == command_key || c == option_key || c == shift_key; }

}  // namespace

// Walks the text once, copying plain characters and turning each run of modifier signs, with the
// one character after it, into a group: "Save ⌘S now" becomes "Save Ctrl S now".
std::string shortcut_label(std::string_view shortcut) {
  // In a right-to-left sentence the keys are all neutral signs, which would
  // be turned around: each key group is isolated left to right. An English
  // sentence that quotes an Urdu word stays as it is.
  const bool in_rtl_text = lang::base_direction(shortcut) == BaseDirection::RightToLeft;
  std::string out;
  for (std::size_t at = 0; at < shortcut.size();) {
    std::size_t next = at;
    if (!is_modifier(text::decode(shortcut, next))) {
      // The original bytes are copied, so nothing is encoded again. The loop relies on decode
      // moving next forward, since that alone advances it here.
      out.append(shortcut.substr(at, next - at));
      at = next;
      continue;
    }
    bool command = false;
    std::string others;
    // Decoding starts over at the first sign. The position moves on just past modifiers, so after
    // the break it still points at the key itself. For "⌥⌘M", others collects ⌥, command is set,
    // and the position stops on M.
    for (next = at; at < shortcut.size(); at = next) {
      const char32_t c = text::decode(shortcut, next);
      if (!is_modifier(c)) break;
      if (c == command_key) command = true;
      else others.append(shortcut.substr(at, next - at));
    }
    // Ctrl goes first whatever order the signs came in, and a repeated command sign still gives
    // one Ctrl; option and shift keep their own order.
    std::string group = (command ? "Ctrl " : "") + others;
    // The key joins the group so that it falls inside the same isolate. White space is left for
    // the outer loop to copy, and a group at the end of the text has no key to add.
    if (at < shortcut.size()) {
      next = at;
      if (!text::is_white_space(text::decode(shortcut, next))) {
        group.append(shortcut.substr(at, next - at));
        at = next;
      }
    }
    out += in_rtl_text ? "\u2066" + group + "\u2069" : group;
  }
  return out;
}

}  // namespace qirt::ui
