/*
 * Tests the list a voice is picked from, the button that opens it and the prompt for a key. The
 * state is filled by hand with account voices, library voices, a plan and filters; a harness then
 * draws the view, and clicks on its texts must give the right message or none. The target decides
 * much of it: without a character the narrator's voice is being chosen, with one the messages
 * carry that character's name.
 */
#include <gtest/gtest.h>

#include "app/readthrough/chooser.hpp"
#include "app/readthrough/picker.hpp"
#include "app/state/messages/read_voices.hpp"
#include "panel_support.hpp"

namespace qirt {
namespace {

using testing::account_voice;
using testing::centre_of;
using testing::paragraph_with;

// An account voice with the two labels the picker works on: the gender for its filter and the
// style for its chips. An empty style stands for a voice without one.
Voice labelled(std::string id, std::string name, std::string gender, std::string style) {
  Voice v = account_voice(std::move(id), std::move(name));
  v.gender = std::move(gender);
  v.descriptive = std::move(style);
  return v;
}

// The view captures this and reads the target and the app at each build, so the state must outlive
// its harnesses and must not be moved. The cache folder is declared first so that XDG_CACHE_HOME
// already points at it when the app is made.
struct PickerState {
  testing::EmptyCache cache;
  testing::ManualClock clock;
  App app = testing::app_with_script(clock, testing::three_scenes);
  std::optional<std::string> character, current;
  std::function<gui::Element()> view() {
    return [this] { return readthrough::voice_picker_view(app, character, current); };
  }
};

// "serious" occurs twice and leads; the other nine occur once and follow in byte order. Eight are
// kept, so "sweet" and "warm" fall off the end. The voice with an empty style adds no word, though
// an empty string would sort before "bright".
TEST(VoicePicker, StyleChipsAreTheEightCommonestWordsThenByteOrder) {
  ReadThroughState rt;
  std::vector<Voice> account, library;
  const char* words[] = {"warm", "deep", "calm", "raspy", "crisp", "sweet", "casual", "bright", "gentle", "serious"};
  for (int i = 0; i < 10; ++i) account.push_back(labelled("a" + std::to_string(i), "A", "female", words[i]));
  account.push_back(labelled("x", "X", "female", "serious"));
  account.push_back(labelled("y", "Y", "female", ""));
  library.push_back(labelled("l", "L", "male", "gentle"));
  rt.account_voices = LoadState<std::vector<Voice>>::loaded(account);
  EXPECT_EQ(readthrough::style_words(rt),
            (std::vector<std::string>{"serious", "bright", "calm", "casual", "crisp", "deep", "gentle", "raspy"}));
  // The library's one "gentle" brings that word to two, level with "serious", and the tie is
  // settled by byte order.
  rt.library_voices = LoadState<std::vector<Voice>>::loaded(library);  // counted too once loaded
  const auto words_with_library = readthrough::style_words(rt);
  EXPECT_EQ(words_with_library[0], "gentle");  // two each: byte order
  EXPECT_EQ(words_with_library[1], "serious");
}

TEST(VoicePicker, WhatTheListHoldsForEachTarget) {
  PickerState s;
  // No voices have been loaded into this state yet, so the list shows that it is waiting.
  testing::ViewHarness waiting(s.view());
  EXPECT_TRUE(paragraph_with(waiting.draw(), "Getting your voices…"));

  s.app.readthrough.account_voices = LoadState<std::vector<Voice>>::loaded({});
  s.app.readthrough.library_voices = LoadState<std::vector<Voice>>::loaded({});
  testing::ViewHarness narrator(s.view());
  gui::RecordingRenderer r = narrator.draw();
  EXPECT_TRUE(paragraph_with(r, "No voices match these filters."));
  EXPECT_FALSE(paragraph_with(r, "Chosen for them"));
  // A character can go back to the automatic choice, so that row stays even when the list is
  // empty. Pressing it sends the name with no voice; the narrator has no such row.
  s.character = "AHMED";
  testing::ViewHarness character(s.view());
  r = character.draw();
  EXPECT_TRUE(paragraph_with(r, "Chosen for them"));
  EXPECT_TRUE(paragraph_with(r, "No voices match these filters."));
  character.click(centre_of(r, "Chosen for them"));
  ASSERT_EQ(character.messages.size(), 1u);
  EXPECT_EQ(character.messages[0], Message(msg::SetCharacterVoice{"AHMED", std::nullopt}));

  // A gender no voice has hides them all.
  s.character.reset();
  s.app.readthrough.account_voices = LoadState<std::vector<Voice>>::loaded({labelled("f", "Fariha", "female", "warm")});
  // The only voice is labelled female, so this filter leaves nothing to list. The "Any" chip
  // clears it by sending no gender at all.
  s.app.readthrough.gender_filter = "male";
  testing::ViewHarness none(s.view());
  r = none.draw();
  EXPECT_FALSE(paragraph_with(r, "Fariha"));
  EXPECT_TRUE(paragraph_with(r, "No voices match these filters."));
  none.click(centre_of(r, "Any"));
  ASSERT_EQ(none.messages.size(), 1u);
  EXPECT_EQ(none.messages[0], Message(msg::SetVoiceGenderFilter{std::nullopt}));
}

// A row that cannot be chosen is still drawn but sends nothing when pressed. On the free plan that
// holds for the professional voice; later, on a paid one, for the library voice that is being
// added.
TEST(VoicePicker, RowsMarkTheVoiceThatReadsAndRefuseWhatCannotBeChosen) {
  PickerState s;
  Voice premium = labelled("p", "Premium", "male", "deep");
  premium.category = "professional";
  Voice shared = labelled("lib", "Library Voice", "female", "calm");
  shared.owner_id = "owner";
  shared.from_library = true;
  s.app.readthrough.account_voices =
      LoadState<std::vector<Voice>>::loaded({labelled("a", "Asma", "female", "warm"), premium});
  s.app.readthrough.library_voices = LoadState<std::vector<Voice>>::loaded({shared});
  Subscription free;
  free.free = true;
  s.app.readthrough.subscription = LoadState<Subscription>::loaded(free);

  testing::ViewHarness h(s.view(), {600, 500});
  gui::RecordingRenderer r = h.draw();
  // The narrator with none chosen: the first usable voice carries the check mark.
  const gui::RecordedParagraph* asma = paragraph_with(r, "Asma");
  ASSERT_TRUE(asma);
  EXPECT_EQ(asma->font.weight, gui::Font::Weight::Semibold);
  EXPECT_TRUE(paragraph_with(r, "Paid plans only  ·  "));
  // On the free plan the library rows give way to the note.
  EXPECT_TRUE(paragraph_with(r, "Voice Library voices need a paid ElevenLabs plan"));
  EXPECT_FALSE(paragraph_with(r, "Library Voice"));
  // Both rows are pressed and one message is expected: the premium voice is refused, and the
  // answer comes from Asma's row.
  h.click(centre_of(r, "Premium"));
  h.click(asma->ink.center());
  ASSERT_EQ(h.messages.size(), 1u);
  EXPECT_EQ(h.messages[0], Message(msg::SetNarratorVoice{std::string("a")}));

  // A paid plan lists the library; a voice being added reads so and ignores presses.
  s.app.readthrough.subscription = LoadState<Subscription>::loaded(Subscription{});
  s.app.readthrough.adding_voice = "lib";
  // With a character as the target, adding a library voice must also say for whom, which the last
  // message of this test checks.
  s.character = "ZARA";
  testing::ViewHarness paid(s.view(), {600, 500});
  r = paid.draw();
  EXPECT_TRUE(paragraph_with(r, "Urdu voices from the ElevenLabs library"));
  paid.click(centre_of(r, "Library Voice"));
  EXPECT_TRUE(paragraph_with(r, "Adding to your voices…"));
  EXPECT_TRUE(paid.messages.empty());
  // Once the adding is over the same row answers again, so it was the pending id and not the plan
  // that held the press back.
  s.app.readthrough.adding_voice.reset();
  testing::ViewHarness again(s.view(), {600, 500});
  r = again.draw();
  again.click(centre_of(r, "Library Voice"));
  ASSERT_EQ(again.messages.size(), 1u);
  EXPECT_EQ(again.messages[0], Message(msg::AddLibraryVoice{"lib", std::string("ZARA")}));
}

// Reading starts at the right in Urdu, so the chip that clears a filter, the first of its row,
// must stand to the right of the chips after it.
TEST(VoicePicker, UrduChipsRunFromTheRight) {
  PickerState s;
  s.app.ui_urdu = true;
  testing::InterfaceLanguage language(true);
  s.app.readthrough.account_voices = LoadState<std::vector<Voice>>::loaded({labelled("a", "Asma", "female", "warm")});
  testing::ViewHarness h(s.view());
  gui::RecordingRenderer r = h.draw();
  EXPECT_GT(centre_of(r, "کوئی بھی").x, centre_of(r, "مرد").x);
  EXPECT_GT(centre_of(r, "ہر انداز").x, centre_of(r, "گرمجوش").x);
}

// The label tells how far the voices have got, and a failure shows its own sentence in the button.
// In all four cases the button still works and opens the picker for ZARA.
TEST(VoiceChooser, TheLabelFollowsTheVoicesAndTheButtonTogglesThePicker) {
  PickerState s;
  struct Case { LoadState<std::vector<Voice>> voices; const char* label; } cases[] = {
      {LoadState<std::vector<Voice>>{}, "Chosen for them"},
      {LoadState<std::vector<Voice>>::loading(), "Getting your voices…"},
      {LoadState<std::vector<Voice>>::failed(ElevenError{ElevenError::Kind::BadKey, ""}), "ElevenLabs doesn’t know this key."},
      {LoadState<std::vector<Voice>>::loaded({}), "Chosen for them"},
  };
  for (const Case& c : cases) {
    s.app.readthrough.account_voices = c.voices;
    testing::ViewHarness h([&] { return readthrough::narrator_voice_picker_view(s.app, std::nullopt, "ZARA"); });
    gui::RecordingRenderer r = h.draw();
    EXPECT_TRUE(paragraph_with(r, c.label)) << c.label;
    h.click(centre_of(r, c.label));
    ASSERT_EQ(h.messages.size(), 1u);
    EXPECT_EQ(h.messages[0], Message(msg::ToggleVoicePicker{{std::string("ZARA")}}));
  }
  // The account list is empty after the last case, so the name on the button comes from the
  // argument. With no character given, the message carries the Narrator marker in place of a name.
  testing::ViewHarness named([&] { return readthrough::narrator_voice_picker_view(s.app, "Sana", std::nullopt); });
  gui::RecordingRenderer r = named.draw();
  named.click(centre_of(r, "Sana"));
  ASSERT_EQ(named.messages.size(), 1u);
  EXPECT_EQ(named.messages[0], Message(msg::ToggleVoicePicker{{msg::ToggleVoicePicker::Narrator{}}}));
}

TEST(VoiceChooser, TheKeyPromptWithAndWithoutItsButton) {
  for (bool urdu : {false, true}) {
    testing::InterfaceLanguage language(urdu);
    testing::ViewHarness with([urdu] { return readthrough::key_prompt_view(urdu, true); }, {600, 300});
    gui::RecordingRenderer r = with.draw();
    const char* get = urdu ? "کلید حاصل کریں" : "Get a key";
    const gui::RecordedParagraph* button = paragraph_with(r, get);
    ASSERT_TRUE(button);
    // The view is 600 wide, so 300 is its middle: the button has to start in the right half in
    // Urdu and in the left half in English.
    EXPECT_EQ(urdu, button->ink.x > 300) << "the button stands at the reading start";
    with.click(button->ink.center());
    ASSERT_EQ(with.messages.size(), 1u);
    EXPECT_EQ(with.messages[0], Message(MessageTag::OpenElevenLabsKeyPage));
    // With false the prompt is drawn without its button, in both languages.
    testing::ViewHarness without([urdu] { return readthrough::key_prompt_view(urdu, false); }, {600, 300});
    EXPECT_FALSE(paragraph_with(without.draw(), get));
  }
}

}  // namespace
}  // namespace qirt
