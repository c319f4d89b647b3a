/*
 * Checks edits to the title page fields and the character profiles of a script. The tests seed
 * `script.title.fields` or `script.profiles` directly, call one `title::` function and compare the
 * stored data. `e.revision` serves as the change detector: a call that alters something raises it
 * by one however much it touches, and a call without effect leaves it as it was. Where the undo
 * history is checked, these edits leave it empty.
 */
#include "qirt/editor/title.hpp"

#include <gtest/gtest.h>

#include "support.hpp"

namespace qirt {
namespace {

using namespace qirt::testing;

Editor with_fields(std::vector<std::pair<std::string, std::string>> fields, ManualClock& clock) {
  Editor e = editor_with({action("x")}, clock);
  // Pushing straight into the script bypasses the editor functions, so the revision is still 0
  // when a test makes its first call.
  for (auto& [k, v] : fields) e.script.title.fields.push_back({k, v, {}, {}, {}, false});
  return e;
}

std::vector<std::string> keys(const Editor& e) {
  std::vector<std::string> out;
  for (const auto& f : e.script.title.fields) out.push_back(f.key);
  return out;
}

TEST(TitleFields, SettingByKey) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> fields;
    const char* key;
    const char* value;
    std::vector<std::string> keys;
    std::uint64_t revision;
  };
  // Fields are found ignoring case. A new standard key goes right before the first field that
  // ranks after it: "Source" lands before "Draft date" and so behind the custom "Notes". A key
  // outside the standard set is appended.
  const Case cases[] = {
      {"any letter case finds the field", {{"Title", "Old"}}, "TITLE", "New", {"Title"}, 1},
      {"blank removes", {{"Title", "Old"}, {"Author", "A"}}, "title", "   ", {"Author"}, 1},
      {"blank creates nothing", {{"Title", "Old"}}, "Author", " ", {"Title"}, 0},
      {"same value changes nothing", {{"Title", "Old"}}, "Title", "Old", {"Title"}, 0},
      {"credit between title and author", {{"Title", "T"}, {"Author", "A"}, {"Contact", "C"}}, "Credit", "by",
       {"Title", "Credit", "Author", "Contact"}, 1},
      {"custom keys go last", {{"Title", "T"}, {"Contact", "C"}}, "Notes", "n", {"Title", "Contact", "Notes"}, 1},
      {"custom keys are passed over", {{"Title", "T"}, {"Notes", "n"}, {"Draft date", "d"}}, "Source", "s",
       {"Title", "Notes", "Source", "Draft date"}, 1},
  };
  for (const auto& c : cases) {
    ManualClock clock;
    Editor e = with_fields(c.fields, clock);
    title::set_title_field(e, c.key, c.value);
    EXPECT_EQ(keys(e), c.keys) << c.name;
    EXPECT_EQ(e.revision, c.revision) << c.name;
    EXPECT_TRUE(e.history.undo.empty()) << c.name;
  }
  ManualClock clock;
  Editor e = with_fields({{"Title", "Old"}}, clock);
  title::set_title_field(e, "TITLE", "New");
  // The caller's spelling serves for the lookup alone; the stored key keeps its own letter case.
  EXPECT_EQ(e.script.title.fields[0].key, "Title");
  EXPECT_EQ(e.script.title.fields[0].value, "New");
}

TEST(TitleFields, PutHideSetByIndexAndRemoveBlanks) {
  ManualClock clock;
  Editor e = with_fields({{"Title", "T"}, {"Contact", "C"}}, clock);
  // Unlike `set_title_field`, this creates a field even for an empty value, and still places it in
  // standard order.
  title::put_title_field(e, "Author", "");
  EXPECT_EQ(keys(e), (std::vector<std::string>{"Title", "Author", "Contact"}));
  EXPECT_EQ(e.revision, 1u);
  title::set_title_field_hidden(e, "contact", true);
  // Hiding a hidden field or a missing one is no change, so three calls bring the revision from 1
  // to 2.
  title::set_title_field_hidden(e, "contact", true);
  title::set_title_field_hidden(e, "Missing", true);
  EXPECT_TRUE(e.script.title.fields[2].hidden);
  EXPECT_EQ(e.revision, 2u);
  title::set_title_field_value(e, 0, " ");  // blank stays here
  title::set_title_field_value(e, 0, " ");
  // Index 9 lies past the last field and is ignored. Of the three calls by index, the first alone
  // counts.
  title::set_title_field_value(e, 9, "x");
  EXPECT_EQ(e.revision, 3u);
  // Both the " " of Title and the "" of Author count as blank. They go in one call and one
  // revision, while the hidden Contact stays because it has a value.
  EXPECT_TRUE(title::remove_blank_title_fields(e));
  EXPECT_EQ(keys(e), std::vector<std::string>{"Contact"});
  EXPECT_EQ(e.revision, 4u);
  EXPECT_FALSE(title::remove_blank_title_fields(e));
  EXPECT_EQ(e.revision, 4u);
}

TEST(TitleFields, StyleChangesOnlyWhenItDiffers) {
  struct Case {
    const char* name;
    std::optional<std::uint8_t> size;
    std::optional<Align> align;
    bool changed;
  };
  // Applied in order to a field that starts automatic in both.
  const Case cases[] = {
      {"automatic again", std::nullopt, std::nullopt, false},
      {"a size", 14, std::nullopt, true},
      {"the same size", 14, std::nullopt, false},
      {"an alignment beside the size", 14, Align::Center, true},
      {"start is not automatic", 14, Align::Start, true},
      {"both back to automatic", std::nullopt, std::nullopt, true},
  };
  ManualClock clock;
  Editor e = with_fields({{"Title", "T"}}, clock);
  std::uint64_t revision = e.revision;
  for (const auto& c : cases) {
    EXPECT_EQ(title::set_title_field_style(e, 0, c.size, c.align), c.changed) << c.name;
    EXPECT_EQ(e.script.title.fields[0].size, c.size) << c.name;
    EXPECT_EQ(e.script.title.fields[0].align, c.align) << c.name;
    EXPECT_EQ(e.revision, revision + (c.changed ? 1 : 0)) << c.name;
    // The cases share one field, so each expectation is measured from the revision the case before
    // it left.
    revision = e.revision;
  }
  // The single field has index 0, so index 1 is out of range: the call reports no change.
  EXPECT_FALSE(title::set_title_field_style(e, 1, 10, Align::End));
  EXPECT_EQ(e.revision, revision);
  EXPECT_TRUE(e.history.undo.empty());
}

TEST(TitleFields, RefitMarksKeepsRunsOnTheirText) {
  struct Case {
    const char* old_text;
    std::vector<Mark> marks;
    const char* new_text;
    std::vector<Mark> expected;
  };
  // Offsets are bytes. Text shared at the front and back keeps its marks, and the changed middle
  // moves them: "Written" to "Story" is 2 bytes shorter, so 11..15 becomes 9..13. Text added
  // inside a run or at its end widens it. In "aéb" offset 2 falls inside the two-byte "é", so the
  // run is first widened to 1..4, then grows to 5 with the "!". A run past the end is cut to the
  // text.
  const Case cases[] = {
      {"Written by Sara", {bold(11, 15)}, "Written by Sarah", {bold(11, 16)}},
      {"Written by Sara", {bold(11, 15)}, "Story by Sara", {bold(9, 13)}},
      {"Sara", {bold(1, 3)}, "Saara", {bold(1, 4)}},
      {"abc", {bold(0, 3)}, "xyz", {}},
      {"aéb", {bold(2, 4)}, "aéb!", {bold(1, 5)}},  // a damaged run is snapped first
      {"ab", {bold(0, 9)}, "a", {bold(0, 1)}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(title::refit_marks(c.old_text, c.marks, c.new_text), c.expected) << c.old_text << " -> " << c.new_text;
  // The index counts from 0 and the key must match in full, ignoring case; "Draft" alone is not a
  // standard key.
  EXPECT_EQ(title::standard_key_index("draft DATE"), 5u);
  EXPECT_EQ(title::standard_key_index("Draft"), std::nullopt);
}

TEST(Profiles, NotesCreateUpdateAndRemoveProfiles) {
  ManualClock clock;
  Editor e = editor_with({action("x")}, clock);
  // The parenthesised extension is dropped before the lookup, so the profile is stored under
  // "ALI".
  title::set_character_note(e, "ALI (V.O.)", "brave");
  ASSERT_EQ(e.script.profiles.size(), 1u);
  EXPECT_EQ(e.script.profiles[0], (Profile{"ALI", "brave", {}, std::nullopt}));
  e.script.profiles[0].name = "Ali";
  title::set_character_note(e, "ALI", "braver");
  EXPECT_EQ(e.script.profiles[0].name, "Ali");
  EXPECT_EQ(e.script.profiles[0].note, "braver");
  title::set_character_note(e, "ali", "braver");  // unchanged
  EXPECT_EQ(e.revision, 2u);
  // Without note, voice or other spellings the profile holds nothing, so clearing the note removes
  // it altogether.
  title::set_character_note(e, "Ali", "");
  EXPECT_TRUE(e.script.profiles.empty());
  EXPECT_EQ(e.revision, 3u);
  title::set_character_note(e, "Nobody", " ");
  title::set_character_note(e, "(V.O.)", "x");  // no name
  EXPECT_TRUE(e.script.profiles.empty());
  EXPECT_EQ(e.revision, 3u);

  e.script.profiles.push_back({"SARA", "n", {}, "voice"});
  // Here the voice remains, so the profile outlives its note.
  title::set_character_note(e, "SARA", "");
  ASSERT_EQ(e.script.profiles.size(), 1u);
  EXPECT_EQ(e.script.profiles[0].note, "");
  EXPECT_TRUE(e.history.undo.empty());
}

TEST(Profiles, Voices) {
  ManualClock clock;
  Editor e = editor_with({action("x")}, clock);
  title::set_character_voice(e, "ALI", "v1");
  EXPECT_EQ(e.script.profiles, (std::vector<Profile>{{"ALI", "", {}, "v1"}}));
  title::set_character_voice(e, "ALI", "v1");
  EXPECT_EQ(e.revision, 1u);
  title::set_character_voice(e, "ALI", std::nullopt);  // only the voice: profile goes
  EXPECT_TRUE(e.script.profiles.empty());
  EXPECT_EQ(e.revision, 2u);
  title::set_character_voice(e, "ALI", std::nullopt);
  EXPECT_EQ(e.revision, 2u);

  e.script.profiles.push_back({"Ahmad", "note", {"AHMED"}, "v"});
  title::set_character_voice(e, "AHMED", "v2");  // through the other spelling
  EXPECT_EQ(e.script.profiles[0].voice, "v2");
  // The note and the other spelling keep this profile alive once its voice is gone.
  title::set_character_voice(e, "Ahmad", std::nullopt);
  ASSERT_EQ(e.script.profiles.size(), 1u);
  EXPECT_EQ(e.script.profiles[0].voice, std::nullopt);
}

TEST(Profiles, RemovingAliases) {
  struct Case {
    Profile profile;
    bool kept;
  };
  // Taking away the last other spelling removes a profile that has neither note nor voice; either
  // of them is enough to keep it.
  const Case cases[] = {
      {{"Ahmad", "", {"AHMED"}, std::nullopt}, false},
      {{"Ahmad", " ", {"AHMED"}, "v"}, true},
      {{"Ahmad", "note", {"AHMED"}, std::nullopt}, true},
  };
  for (const auto& c : cases) {
    ManualClock clock;
    Editor e = editor_with({action("x")}, clock);
    e.script.profiles.push_back(c.profile);
    title::remove_character_alias(e, "AHMAD", "ahmed");
    EXPECT_EQ(e.script.profiles.size(), c.kept ? 1u : 0u);
    EXPECT_EQ(e.revision, 1u);
    // The spelling is already gone, and in the first case the profile too, so the repeat must not
    // count as a change.
    title::remove_character_alias(e, "AHMAD", "ahmed");
    EXPECT_EQ(e.revision, 1u);
  }
}

TEST(Profiles, MergingAnAliasFoldsItsProfileIntoTheTarget) {
  ManualClock clock;
  Editor e = editor_with({action("x")}, clock);
  // The source stands before the target, so removing it shifts the target from index 1 to 0. An
  // index taken before the removal would then be stale.
  e.script.profiles = {
      {"AHMED", "his note", {"AHMU", "ahmu"}, "v-ahmed"},
      {"Ahmad", "own note", {}, std::nullopt},
  };
  title::merge_character_alias(e, "Ahmad", "AHMED");
  ASSERT_EQ(e.script.profiles.size(), 1u);
  // The target's own note comes first, a blank line joins the two, and the voice is taken over
  // because the target has none. "ahmu" is dropped as a repeat of "AHMU".
  EXPECT_EQ(e.script.profiles[0],
            (Profile{"Ahmad", "own note\n\nhis note", {"AHMED", "AHMU"}, "v-ahmed"}));
  EXPECT_EQ(e.revision, 1u);

  // The same form again only moves it to the end, and still counts.
  e.script.profiles[0].also = {"AHMED", "AHMU"};
  title::merge_character_alias(e, "Ahmad", "ahmed");
  EXPECT_EQ(e.script.profiles[0].also, (std::vector<std::string>{"AHMU", "ahmed"}));
  EXPECT_EQ(e.revision, 2u);

  // Equal names or an empty one change nothing.
  title::merge_character_alias(e, "Ahmad", "AHMAD");
  title::merge_character_alias(e, "", "X");
  EXPECT_EQ(e.revision, 2u);
}

TEST(Profiles, MergingAFormListedElsewhereMovesIt) {
  ManualClock clock;
  Editor e = editor_with({action("x")}, clock);
  e.script.profiles = {
      {"SARA", "", {"SAIRA"}, std::nullopt},   // holds nothing once the form moves
      {"ZARA", "note", {"SAIRA", "Z"}, std::nullopt},
  };
  // The form leaves both profiles that list it, and "ALI" is created at the end to hold it. No
  // profile is named "SAIRA", so there is no note or voice to fold in.
  title::merge_character_alias(e, "ALI", "SAIRA (V.O.)");
  EXPECT_EQ(e.script.profiles, (std::vector<Profile>{
                                   {"ZARA", "note", {"Z"}, std::nullopt},
                                   {"ALI", "", {"SAIRA"}, std::nullopt},
                               }));
}

}  // namespace
}  // namespace qirt
