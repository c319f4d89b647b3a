#pragma once
// Messages that carry a number, a name, a version or an error, built once for
// both languages: the pieces or the template come from the chosen `UiText`,
// numbers from ui/numbers.hpp, and the code joins them in a fixed order (three
// messages swap their values in Urdu). Names are wrapped in U+2068/U+2069 and
// versions in U+2066/U+2069 where a message says so.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "qirt/core/checks.hpp"
#include "app/ui/texts.hpp"

namespace qirt::i18n {

using ui::UiText;

std::string isolate_name(std::string_view name);
std::string isolate_version(std::string_view version);
// `text` with every occurrence of `placeholder` replaced by `value`.
std::string fill(std::string_view text, std::string_view placeholder, std::string_view value);

std::string most_written_hours(const UiText& t, bool urdu, std::uint32_t first_hour, std::uint32_t second_hour);
std::string check_message(const UiText& t, bool urdu, const Finding& finding);
std::string days_text(const UiText& t, bool urdu, std::uint32_t n);
std::string episode_of(const UiText& t, bool urdu, std::uint32_t n, std::uint32_t m);
std::string go_to_page(const UiText& t, bool urdu, std::uint32_t page);
std::string revision_marking(const UiText& t, bool urdu, std::uint8_t level);
std::string omit_scene_label(const UiText& t, bool urdu, std::string_view label, bool omit);
std::string page_short(const UiText& t, bool urdu, std::string_view label);
std::string line_count(const UiText& t, bool urdu, std::uint32_t n);
std::string streak_text(const UiText& t, bool urdu, std::uint32_t n);
std::string latest_version(const UiText& t, bool urdu, std::string_view version);
std::string episode_cut(const UiText& t, bool urdu, std::uint32_t n);
std::string version_out(const UiText& t, bool urdu, std::string_view version);
std::string page_count(const UiText& t, bool urdu, std::uint32_t n);
std::string sprint_done(const UiText& t, bool urdu, std::uint32_t words, std::uint32_t minutes);
std::string word_count(const UiText& t, bool urdu, std::uint32_t n);
std::string word_delta(const UiText& t, bool urdu, std::int64_t difference);
std::string duration_minutes(const UiText& t, bool urdu, std::uint64_t characters, float speed);
std::string voice_fallback(const UiText& t, bool urdu, std::string_view old_voice, std::string_view new_voice);
std::string scene_count(const UiText& t, bool urdu, std::uint32_t n);
std::string start_sprint(const UiText& t, bool urdu, std::uint32_t minutes);
std::string update_ready(const UiText& t, bool urdu, std::string_view version);
std::string nothing_changed_since(const UiText& t, bool urdu, std::uint32_t changed, std::string_view version_name);
std::string tried_fraction(const UiText& t, bool urdu, std::uint32_t tried, std::uint32_t n);
std::string episode_added(const UiText& t, bool urdu, std::uint32_t n);
std::string now_episode(const UiText& t, bool urdu, std::uint32_t n);
std::string export_failed(const UiText& t, bool urdu, std::string_view error);
std::string inpage_opened(const UiText& t, bool urdu, std::uint32_t unrecognised);
std::string tried_count(const UiText& t, bool urdu, std::uint32_t tried, std::uint32_t n);
std::string open_count(const UiText& t, bool urdu, std::uint32_t n);
std::string page_of(const UiText& t, bool urdu, std::string_view label, std::string_view last_label);
std::string scene_omitted(const UiText& t, bool urdu, std::string_view label, bool omitted);
// One phrase per count above 0 (lines rewritten, new, cut), singular for 1.
std::vector<std::string> change_phrases(const UiText& t, bool urdu, std::uint32_t rewritten, std::uint32_t added,
                                        std::uint32_t cut);
// Those phrases joined with "  ·  " (Urdu "، ").
std::string join_parts(const UiText& t, bool urdu, std::uint32_t rewritten, std::uint32_t added, std::uint32_t cut);
std::string episode_count(const UiText& t, bool urdu, std::uint32_t n);
std::string longest_streak(const UiText& t, bool urdu, std::uint32_t n);
std::string stopped_at_line(const UiText& t, bool urdu, std::uint32_t at, std::uint32_t n);
// `time` as minutes, ":" and two-digit seconds; `gain` the words since the start.
std::string words_left(const UiText& t, bool urdu, std::string_view time, std::int64_t gain);
std::string alternate_count(const UiText& t, bool urdu, std::uint32_t n);
std::string kept_as_alternate(const UiText& t, bool urdu, std::uint32_t n);
std::string more_in_episode(const UiText& t, bool urdu, std::uint32_t n, std::string_view episodes, bool several);
std::string version_out_named(const UiText& t, bool urdu, std::string_view version);
std::string episodes_exported(const UiText& t, bool urdu, std::uint32_t n);
std::string downloading_version(const UiText& t, bool urdu, std::string_view version);
std::string replaced_in_episodes(const UiText& t, bool urdu, std::uint32_t n, std::uint32_t m);
std::string time_ago(const UiText& t, bool urdu, std::uint32_t n, std::string_view singular, std::string_view plural);
std::string day_label(const UiText& t, bool urdu, std::uint16_t day);
std::string n_of_m(const UiText& t, bool urdu, std::uint32_t n, std::uint32_t m);
std::string draft_label(const UiText& t, bool urdu, std::uint32_t n, std::string_view second);
std::string episode_label(const UiText& t, bool urdu, std::uint32_t n);
std::string goal_of_words(const UiText& t, bool urdu, std::uint32_t n);
std::string page_of_count(const UiText& t, bool urdu, std::uint32_t n, std::uint32_t m);
std::string at_of(const UiText& t, bool urdu, std::uint32_t at, std::uint32_t n);
std::string renamed_in_places(const UiText& t, bool urdu, std::string_view old_name, std::string_view new_name,
                              std::uint32_t places);
std::string about_minutes(const UiText& t, bool urdu, std::uint32_t minutes);
// "Exported draft.pdf"; in Urdu the name is isolated and the text opens with a
// right-to-left mark, so a Latin name does not turn the line left to right.
std::string exported_note(const UiText& t, bool urdu, std::string_view file_name);
std::string replaced_count(const UiText& t, bool urdu, std::uint32_t n);
std::string speech_count(const UiText& t, bool urdu, std::uint32_t n);
std::string today_of(const UiText& t, bool urdu, std::uint32_t written, std::uint32_t goal);
std::string words_of(const UiText& t, bool urdu, std::uint32_t n, std::uint32_t m);
std::string characters_left(const UiText& t, bool urdu, std::uint32_t left, std::uint32_t limit);
// The saved versions' toasts and labels around a version's label or date.
std::string version_saved(const UiText& t, std::string_view label);
std::string version_deleted(const UiText& t, std::string_view label);
std::string version_restored(const UiText& t, std::string_view label);
std::string before_restoring(const UiText& t, std::string_view label);
std::string start_of_day(const UiText& t, std::string_view date);
// "Exported PDF · 3 May"; the Urdu opens with a right-to-left mark.
std::string exported_version(const UiText& t, std::string_view format_name, std::string_view date);
// "Couldn’t open that file: …" around the cause, for every file that does not open.
std::string open_failed(const UiText& t, std::string_view error);
// "Saved monsoon.fountain", around the file's name; in Urdu as `exported_note`.
std::string saved_note(const UiText& t, bool urdu, std::string_view name);
// The save prompt's question around the document's name.
std::string save_changes_title(const UiText& t, bool urdu, std::string_view name);

}  // namespace qirt::i18n

namespace qirt::ui {

// A text written with the command-key signs as this platform names its keys:
// the command key "⌘" is Ctrl, written first in its group, and the other
// signs (⌥ ⇧ ↩ ⇥ and the arrows) stay as they are drawn on the keys, so
// "⌥⌘M" reads "Ctrl ⌥M" and "⌘Z" "Ctrl Z". Inside Urdu text each group is
// isolated left to right. Key caps, hints, buttons, the keyboard sheet, the
// guide and the messages that name keys all show keys this one way.
std::string shortcut_label(std::string_view shortcut);

}  // namespace qirt::ui
