/*
 * Pins the exact sentences the interface formatters give in English and Urdu: digits, plurals,
 * word order and the invisible marks that hold names in place in right-to-left text. Apart from
 * fill and shortcut_label, the formatters take the text table and the language flag as separate
 * arguments, and the two must agree: en goes with false, ur with true. The expected values are
 * mostly literal, so a wording changed in the tables has to be changed here too. The last test
 * covers key signs, which are rewritten from the text alone.
 */
#include "app/ui/formatters.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qirt {
namespace {

// Both references are bound before a test runs and used until the end, so the tables must stay in
// place for the whole run.
const ui::UiText& en = ui::ui_text(false);
const ui::UiText& ur = ui::ui_text(true);

// U+2068 opens an isolate that takes its direction from the first strong letter inside it, so a
// Latin or an Urdu name reads correctly and does not reorder the words around it.
std::string fsi(std::string_view name) { return "\u2068" + std::string(name) + "\u2069"; }
// U+2066 sets the direction to left to right outright. A version such as 1.2.0 has no strong
// letter from which a direction could be found.
std::string lri(std::string_view version) { return "\u2066" + std::string(version) + "\u2069"; }

TEST(Formatters, SingularOnlyForOne) {
  struct Case {
    // One pointer type has to fit all the rows, so only formatters that take a single 32-bit count
    // can be listed here.
    std::string (*format)(const ui::UiText&, bool, std::uint32_t);
    std::uint32_t n;
    const char* english;
    const char* urdu;
  };
  // Zero takes the plural, as in 0 pages. Urdu does not always change the noun: روپ and دن look
  // the same for one and for other counts. The thousands mark follows the language as well, 1,000
  // beside ۱٬۰۰۰.
  for (const Case& c : {
           Case{i18n::page_count, 0, "0 pages", "۰ صفحات"},
           Case{i18n::page_count, 1, "1 page", "۱ صفحہ"},
           Case{i18n::page_count, 2, "2 pages", "۲ صفحات"},
           Case{i18n::scene_count, 1, "1 scene", "۱ منظر"},
           Case{i18n::scene_count, 4, "4 scenes", "۴ مناظر"},
           Case{i18n::speech_count, 1, "1 speech", "۱ مکالمہ"},
           Case{i18n::speech_count, 7, "7 speeches", "۷ مکالمے"},
           Case{i18n::alternate_count, 1, "1 alternate", "۱ روپ"},
           Case{i18n::alternate_count, 0, "0 alternates", "۰ روپ"},
           Case{i18n::days_text, 1, "1 day", "۱ دن"},
           Case{i18n::days_text, 12, "12 days", "۱۲ دن"},
           Case{i18n::line_count, 1, "1 line", "۱ سطر"},
           Case{i18n::line_count, 1000, "1,000 lines", "۱٬۰۰۰ سطریں"},
           Case{i18n::word_count, 1, "1 words", "۱ الفاظ"},
           Case{i18n::word_count, 1250, "1,250 words", "۱٬۲۵۰ الفاظ"},
           Case{i18n::episode_count, 5, "5 episodes", "۵ اقساط"},
           Case{i18n::streak_text, 3, "Written 3 days in a row", "۳ دن سے لگاتار لکھائی"},
           Case{i18n::longest_streak, 12, "Longest 12 days", "سب سے لمبا سلسلہ ۱۲ دن"},
           Case{i18n::go_to_page, 12, "Go to page 12", "صفحہ ۱۲ پر جائیں"},
           Case{i18n::open_count, 3, "3 open", "۳ باقی"},
           Case{i18n::episode_label, 3, "Episode 3", "قسط ۳"},
           Case{i18n::goal_of_words, 1000, "of 1,000 words", "ہدف ۱٬۰۰۰ الفاظ"},
           Case{i18n::now_episode, 4, "Now episode 4.", "اب یہ قسط ۴ ہے۔"},
           Case{i18n::replaced_count, 5, "Replaced 5", "۵ جگہ بدل دیا گیا"},
           Case{i18n::about_minutes, 3, "≈ 3 min", "≈ ۳ منٹ"},
           Case{i18n::start_sprint, 25, "Start a 25-minute writing sprint", "۲۵ منٹ کا لکھنے کا سپرنٹ شروع کریں"},
       }) {
    EXPECT_EQ(c.format(en, false, c.n), c.english);
    EXPECT_EQ(c.format(ur, true, c.n), c.urdu);
  }
}

TEST(Formatters, UrduSwapsValuesWhereTheSentenceNeedsIt) {
  // The arguments keep one order in both languages and the sentence places them: English says 250
  // of 500, while Urdu names the 500 first.
  EXPECT_EQ(i18n::today_of(en, false, 250, 500), "250 of 500 today");
  EXPECT_EQ(i18n::today_of(ur, true, 250, 500), "آج ۵۰۰ میں سے ۲۵۰");
  // The episode list arrives as finished text, so the caller supplies its digits and commas. The
  // last flag picks between episode and episodes; the formatter is told, not left to count the
  // list.
  EXPECT_EQ(i18n::more_in_episode(en, false, 3, "4", false), "3 more in episode 4");
  EXPECT_EQ(i18n::more_in_episode(ur, true, 3, "۴", false), "قسط ۴ میں ۳ اور");
  EXPECT_EQ(i18n::more_in_episode(en, false, 3, "4, 6", true), "3 more in episodes 4, 6");
  EXPECT_EQ(i18n::more_in_episode(ur, true, 3, "۴، ۶", true), "اقساط ۴، ۶ میں ۳ اور");
  // The count chooses between three sentences, for none, one and several. In Urdu the noun stays
  // the same from one to several and the verbs change instead.
  EXPECT_EQ(i18n::nothing_changed_since(en, false, 0, "Draft 2"), "Nothing has changed since “Draft 2”.");
  EXPECT_EQ(i18n::nothing_changed_since(ur, true, 0, "Draft 2"), "“Draft 2” کے بعد کچھ نہیں بدلا۔");
  EXPECT_EQ(i18n::nothing_changed_since(en, false, 1, "Draft 2"),
            "1 paragraph changed since “Draft 2”. It is marked in the margin.");
  EXPECT_EQ(i18n::nothing_changed_since(ur, true, 1, "Draft 2"), "“Draft 2” کے بعد ۱ پیراگراف بدلا، حاشیے میں نشان لگا دیا۔");
  EXPECT_EQ(i18n::nothing_changed_since(en, false, 3, "Draft 2"),
            "3 paragraphs changed since “Draft 2”. They are marked in the margin.");
  EXPECT_EQ(i18n::nothing_changed_since(ur, true, 3, "Draft 2"), "“Draft 2” کے بعد ۳ پیراگراف بدلے، حاشیے میں نشان لگا دیے۔");
}

TEST(Formatters, TemplatesTakeEachValueInItsOwnPlace) {
  EXPECT_EQ(i18n::tried_count(en, false, 3, 12), "3 of 12 tried");
  EXPECT_EQ(i18n::tried_count(ur, true, 3, 12), "۱۲ میں سے ۳ آزمائے");
  EXPECT_EQ(i18n::tried_fraction(en, false, 3, 12), "3/12");
  EXPECT_EQ(i18n::stopped_at_line(en, false, 4, 20), "Stopped at line 4 of 20.");
  EXPECT_EQ(i18n::stopped_at_line(ur, true, 4, 20), "۲۰ میں سے سطر ۴ پر رک گیا۔");
  EXPECT_EQ(i18n::at_of(en, false, 4, 20), "4 of 20");
  EXPECT_EQ(i18n::characters_left(en, false, 9500, 10000), "9,500 of 10,000 characters left");
  EXPECT_EQ(i18n::characters_left(ur, true, 9500, 10000), "۱۰٬۰۰۰ میں سے ۹٬۵۰۰ حروف باقی");
  EXPECT_EQ(i18n::voice_fallback(en, false, "Sara", "Ali"),
            fsi("Sara") + " needs a paid ElevenLabs plan, so " + fsi("Ali") + " reads instead.");
  // Both places are filled and the braces inside the value survive. Searching again from the start
  // after each replacement would find a new {n} each time and would not end.
  EXPECT_EQ(i18n::fill("{n} and {n}", "{n}", "{n}{n}"), "{n}{n} and {n}{n}");  // values are not searched again
}

TEST(Formatters, WordDeltaSignsAndExtremes) {
  EXPECT_EQ(i18n::word_delta(en, false, 1), "+1 words since");
  EXPECT_EQ(i18n::word_delta(en, false, 120), "+120 words since");
  EXPECT_EQ(i18n::word_delta(en, false, 0), "Same length as now");
  // The sign is the true minus, U+2212, not a hyphen. Urdu uses no sign for a loss and says it
  // with the word کم, as the next line shows.
  EXPECT_EQ(i18n::word_delta(en, false, -1500), "−1,500 words since");
  EXPECT_EQ(i18n::word_delta(ur, true, -120), "اس کے بعد ۱۲۰ الفاظ کم");
  // The size of the smallest 32-bit number does not fit in a signed 32-bit integer, so it has to
  // be negated in a wider or unsigned type. The size of the 64-bit minimum is cut down to
  // 4,294,967,295, the largest unsigned 32-bit value.
  EXPECT_EQ(i18n::word_delta(en, false, std::numeric_limits<std::int32_t>::min()), "−2,147,483,648 words since");
  EXPECT_EQ(i18n::word_delta(en, false, std::numeric_limits<std::int64_t>::min()), "−4,294,967,295 words since");
}

TEST(Formatters, MostWrittenHours) {
  EXPECT_EQ(i18n::most_written_hours(en, false, 9, 11), "Most between 9 am and 11 am");
  // The closing hour may pass the end of the day: 24 reads as midnight, and 25 in the last case
  // reads as 1.
  EXPECT_EQ(i18n::most_written_hours(en, false, 23, 24), "Most between 11 pm and midnight");
  // Urdu names the part of the day again only when it changes. From 9 to 11 both hours are
  // morning, so صبح stands once; from 11 to 13 the second hour gets its own دوپہر.
  EXPECT_EQ(i18n::most_written_hours(ur, true, 9, 11), "زیادہ تر صبح ۹ بجے سے ۱۱ بجے تک");
  EXPECT_EQ(i18n::most_written_hours(ur, true, 19, 21), "زیادہ تر رات ۷ بجے سے ۹ بجے تک");
  EXPECT_EQ(i18n::most_written_hours(ur, true, 11, 13), "زیادہ تر صبح ۱۱ بجے سے دوپہر ۱ بجے تک");
  EXPECT_EQ(i18n::most_written_hours(ur, true, 23, 25), "زیادہ تر رات ۱۱ بجے سے ۱ بجے تک");
}

TEST(Formatters, ReadingTime) {
  // At speed 1 a minute is 840 characters, so 839 falls just short, and 2520 / 840 gives 3.
  EXPECT_EQ(i18n::duration_minutes(en, false, 839, 1.0f), "under a minute");
  EXPECT_EQ(i18n::duration_minutes(en, false, 840, 1.0f), "about 1 min");
  EXPECT_EQ(i18n::duration_minutes(ur, true, 2520, 1.0f), "تقریباً ۳ منٹ");
  // Below 0.5 the speed counts as 0.5: 420 characters take a minute.
  EXPECT_EQ(i18n::duration_minutes(en, false, 420, 0.25f), "about 1 min");
  // NaN gives the same result as the slowest speed: 420 / (840 × 0.5) = 1. At an infinite speed
  // even 840 characters stay under a minute.
  EXPECT_EQ(i18n::duration_minutes(en, false, 420, NAN), "about 1 min");
  EXPECT_EQ(i18n::duration_minutes(en, false, 840, std::numeric_limits<float>::infinity()), "under a minute");
  // The true quotient is far beyond 32 bits, and the minutes stop at the largest unsigned 32-bit
  // value instead of wrapping round to a small number.
  EXPECT_EQ(i18n::duration_minutes(en, false, std::numeric_limits<std::uint64_t>::max(), 0.5f), "about 4,294,967,295 min");
}

TEST(Formatters, CheckFindings) {
  struct Case {
    Finding finding;
    std::string english;
    std::string urdu;
  };
  // The leading 0 of each finding does not show in either sentence. Scene lengths are rounded to
  // whole pages, so 5.5 gives 6. A negative length and NaN both give 0, since converting them
  // straight to an unsigned integer would be undefined.
  const Case cases[] = {
      {Finding::TwoSpellings{0, "ALI", "ALY"}, fsi("ALI") + " and " + fsi("ALY") + ": one character spelled two ways?",
       fsi("ALI") + " اور " + fsi("ALY") + ": ایک ہی کردار کے دو املا؟"},
      {Finding::NoTimeOfDay{0}, "No time of day in the heading", "عنوان میں دن یا رات کا وقت نہیں"},
      {Finding::CueWithoutLines{0, "ALI"}, fsi("ALI") + "’s cue has no lines under it",
       fsi("ALI") + " کے نام کے نیچے کوئی مکالمہ نہیں"},
      {Finding::LongSpeech{0, "ALI", 312}, fsi("ALI") + " speaks 312 words at once", fsi("ALI") + ": ایک مکالمے میں ۳۱۲ الفاظ"},
      {Finding::LongScene{0, 5.5f}, "This scene runs 6 pages", "یہ منظر ۶ صفحوں کا ہے"},
      {Finding::LongScene{0, -2.0f}, "This scene runs 0 pages", "یہ منظر ۰ صفحوں کا ہے"},
      {Finding::LongScene{0, NAN}, "This scene runs 0 pages", "یہ منظر ۰ صفحوں کا ہے"},
      {Finding::TimeRunsBackwards{0, 2}, "Earlier in the day than the scene before, still day 2",
       "پچھلے منظر سے پہلے کا وقت، جبکہ دن ۲ ہی ہے"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(i18n::check_message(en, false, c.finding), c.english);
    EXPECT_EQ(i18n::check_message(ur, true, c.finding), c.urdu);
  }
}

TEST(Formatters, VersionsIsolatedLeftToRightNamesAsWritten) {
  EXPECT_EQ(i18n::latest_version(en, false, "1.2.0"), "Qirt " + lri("1.2.0") + " is the latest");
  // The version keeps its Latin digits in the Urdu sentence too, unlike counts, which change
  // script.
  EXPECT_EQ(i18n::update_ready(ur, true, "1.3.0"), "Qirt " + lri("1.3.0") + " تیار ہے");
  EXPECT_EQ(i18n::version_out(en, false, "1.3.0"), lri("1.3.0") + " is out");
  EXPECT_EQ(i18n::version_out_named(en, false, "1.3.0"), "Qirt " + lri("1.3.0") + " is out");
  EXPECT_EQ(i18n::downloading_version(en, false, "1.3.0"), "Downloading Qirt " + lri("1.3.0") + "…");
  EXPECT_EQ(i18n::renamed_in_places(en, false, "BILAL", "BILLU", 14), "Renamed BILAL to BILLU in 14 places");
  // Character names go in bare, without isolate marks, while the count still turns into ۱۴.
  EXPECT_EQ(i18n::renamed_in_places(ur, true, "BILAL", "BILLU", 14), "BILAL کو BILLU کر دیا گیا، ۱۴ جگہوں پر");
}

TEST(Formatters, LabelsKeepLettersAndLocaliseDigits) {
  // The last flag chooses the verb, Omit or Delete; the scene label is the same in both.
  EXPECT_EQ(i18n::omit_scene_label(en, false, "12A", true), "Omit scene 12A");
  EXPECT_EQ(i18n::omit_scene_label(en, false, "12A", false), "Delete scene 12A");
  EXPECT_EQ(i18n::omit_scene_label(ur, true, "12A", true), "منظر ۱۲A حذف کریں");
  EXPECT_EQ(i18n::page_short(en, false, "12"), "p. 12");
  // Page labels are passed as text, because a page can be called 12A. The page_of_count formatter
  // below takes plain numbers instead.
  EXPECT_EQ(i18n::page_of(en, false, "12A", "98"), "Page 12A of 98");
  EXPECT_EQ(i18n::page_of(ur, true, "12A", "98"), "صفحہ ۱۲A از ۹۸");
  EXPECT_EQ(i18n::page_of_count(en, false, 3, 98), "Page 3 of 98");
  // The ⌘ sign passes through this formatter untouched; turning it into Ctrl is the work of
  // shortcut_label.
  EXPECT_EQ(i18n::scene_omitted(en, false, "12", true),
            "Scene 12 omitted; the others keep their numbers. ⌘Z brings it back.");
  EXPECT_EQ(i18n::n_of_m(en, false, 3, 12), "3 of 12");
  EXPECT_EQ(i18n::day_label(en, false, 3), "Day 3");
  EXPECT_EQ(i18n::draft_label(en, false, 2, "3 May"), "Draft 2 · 3 May");
  EXPECT_EQ(i18n::episode_of(en, false, 2, 10), "Episode 2 of 10");
  EXPECT_EQ(i18n::episode_of(ur, true, 2, 10), "قسط ۲ از ۱۰");
  EXPECT_EQ(i18n::words_of(en, false, 300, 1000), "300 of 1,000 words");
  // The revision is passed as a number and its colour name comes out in the reader's language: 1
  // is Blue, and نیلی in Urdu.
  EXPECT_EQ(i18n::revision_marking(en, false, 1), "Changes are marked as the Blue revision.");
  EXPECT_EQ(i18n::revision_marking(ur, true, 1), "تبدیلیاں نیلی ترمیم میں نشان زد ہو رہی ہیں۔");
}

TEST(Formatters, SprintsAndParts) {
  EXPECT_EQ(i18n::words_left(en, false, "12:05", 300), "12:05 left  ·  +300 words");
  // A sprint does not report a loss: 20 words fewer is shown as 0, and zero carries no plus sign.
  EXPECT_EQ(i18n::words_left(en, false, "12:05", 0), "12:05 left  ·  0 words");
  EXPECT_EQ(i18n::words_left(en, false, "12:05", -20), "12:05 left  ·  0 words");
  EXPECT_EQ(i18n::words_left(ur, true, "12:05", 300), "۱۲:۰۵ باقی، +۳۰۰ الفاظ");
  EXPECT_EQ(i18n::sprint_done(en, false, 480, 25), "Sprint done: 480 words in 25 minutes.");
  // Parts that are zero are dropped along with their separators, so three zeros leave an empty
  // string. English sets a dot between the parts and Urdu a comma.
  EXPECT_EQ(i18n::join_parts(en, false, 3, 1, 2), "3 rewritten  ·  1 new  ·  2 cut");
  EXPECT_EQ(i18n::join_parts(ur, true, 3, 1, 2), "۳ بدلے، ۱ نیا، ۲ نکالے");
  EXPECT_EQ(i18n::join_parts(en, false, 0, 1, 0), "1 new");
  EXPECT_EQ(i18n::join_parts(en, false, 0, 0, 0), "");
  // The argument is the total, and the alternate just kept is the one before the last: 3 gives 2
  // of 3. A total of 0 must stay at 0, where an unsigned 0 - 1 would wrap to a huge number.
  EXPECT_EQ(i18n::kept_as_alternate(en, false, 3), "Kept as alternate 2 of 3. Write the new one over it.");
  EXPECT_EQ(i18n::kept_as_alternate(en, false, 0), "Kept as alternate 0 of 0. Write the new one over it.");
  EXPECT_EQ(i18n::time_ago(en, false, 1, "hour", "hours"), "1 hour ago");
  EXPECT_EQ(i18n::time_ago(en, false, 5, "day", "days"), "5 days ago");
  // The caller hands over both unit words and the count picks one, so an Urdu caller has to take
  // them from the Urdu table.
  EXPECT_EQ(i18n::time_ago(ur, true, 5, ur[ui::slot::day_462], ur[ui::slot::days_463]), "۵ دن پہلے");
  EXPECT_EQ(i18n::inpage_opened(en, false, 7), "Opened from InPage. Characters not recognised: 7 (shown as �).");
  // With nothing unrecognised the count is dropped and a different sentence from the table is used
  // whole.
  EXPECT_EQ(i18n::inpage_opened(en, false, 0), en[ui::slot::opened_from_inpage_check_the]);
  EXPECT_EQ(i18n::export_failed(en, false, "access denied"),
            "Couldn’t export: access denied. Check that the folder is writable and try again.");
  EXPECT_EQ(i18n::exported_note(ur, true, "draft.pdf"), "\u200F\u2068draft.pdf\u2069 محفوظ ہو گئی");
  EXPECT_EQ(i18n::episode_added(en, false, 4), "Episode 4 added, with this serial's page setup and title page.");
  EXPECT_EQ(i18n::episode_cut(en, false, 3), "Episode 3 cut from the serial.");
  EXPECT_EQ(i18n::episodes_exported(en, false, 6), "6 episodes exported, one file each");
  EXPECT_EQ(i18n::replaced_in_episodes(en, false, 14, 3),
            "Replaced 14 times in 3 episodes. ⌘Z undoes it in this episode only.");
}

// The command key is this platform's Ctrl, named first in its group; the
// other key signs stay as the keys show them; in an Urdu sentence each group
// keeps its left-to-right order inside an isolate.
TEST(ShortcutLabels, TheCommandKeyIsCtrlAndTheOtherSignsStay) {
  struct Case {
    const char* written;
    const char* shown;
  };
  // The ⌘ moves to the front of its own group of key signs and becomes Ctrl with a space, so ⌥⇧⌘S
  // gives Ctrl ⌥⇧S and the others keep their order. Groups without it come back unchanged, as does
  // a label that already says Ctrl. A ⌘ on its own keeps the space after it.
  const Case cases[] = {
      {"⌥⌘M", "Ctrl ⌥M"},
      {"⇧⌘F", "Ctrl ⇧F"},
      {"⌘Z", "Ctrl Z"},
      {"⌥⇧⌘S", "Ctrl ⌥⇧S"},
      {"⌥⇧J", "⌥⇧J"},
      {"⇧↩", "⇧↩"},
      {"↩", "↩"},
      {"⌘1–9", "Ctrl 1–9"},
      {"⌘+  ⌘−  ⌘0", "Ctrl +  Ctrl −  Ctrl 0"},
      {"Ctrl ⇧B", "Ctrl ⇧B"},
      {"F1", "F1"},
      {"", ""},
      {"⌘", "Ctrl "},
      {"Done. ⌘Z undoes it.", "Done. Ctrl Z undoes it."},
      {"⌥⌘← and ⌥⌘→ switch on the page; ⌥⌘L keeps another.",
       "Ctrl ⌥← and Ctrl ⌥→ switch on the page; Ctrl ⌥L keeps another."},
      {"ہو گیا۔ ⌘Z سے واپس ہو جاتا ہے۔", "ہو گیا۔ \u2066Ctrl Z\u2069 سے واپس ہو جاتا ہے۔"},
      {"صفحے پر ⌥⌘← اور ⌥⌘→ سے بدلیں", "صفحے پر \u2066Ctrl ⌥←\u2069 اور \u2066Ctrl ⌥→\u2069 سے بدلیں"},
  };
  // No language is passed in, so the text itself decides about isolates: the English sentence with
  // arrow keys gets none, while the Urdu one gets a pair around each group.
  for (const Case& c : cases) EXPECT_EQ(ui::shortcut_label(c.written), c.shown) << c.written;
}

}  // namespace
}  // namespace qirt
