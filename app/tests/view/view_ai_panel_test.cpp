// The AI panel: the status texts beside the model picker and the plan, the
// key entries until a key is stored, and the sample button that waits for
// the account's voices.

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/ui/online_errors.hpp"
#include "app/ui/texts.hpp"
#include "app/view/ai_panel.hpp"
#include "../support/fixture.hpp"
#include "view_harness.hpp"

namespace qirt::view {
namespace {

using testing::ViewHarness;

constexpr gui::Size window{1000, 900};

// The keys, the model list and the plan stay as plain_app leaves them, so each test sets only the
// part it checks.
App ai_app(const testing::ManualClock& clock, bool urdu) {
  App app = testing::plain_app(clock);
  app.ui_urdu = urdu;
  app.ai_settings_open = true;
  app.pending_window_size = WindowSize{window.width, window.height};
  return app;
}

TEST(AiPanel, ModelStatusFollowsTheListing) {
  const GeminiError bad_key{GeminiError::Kind::BadKey, ""};
  struct Case {
    const char* name;
    AiModels models;
    ModelChoice choice;
    std::string status;
  };
  // The pair covers both choices: Fast takes the flash model, Best the pro one, and the empty
  // display name makes the status fall back to the model's id.
  const std::vector<GeminiModel> listed = {{"gemini-2.5-flash", "Gemini 2.5 Flash"}, {"gemini-2.5-pro", ""}};
  // An empty status means there is nothing to say, both before loading and when no listed model
  // fits. The failed case asks gemini_error_text for its expected text, so a change of wording
  // doesn't break it.
  const Case cases[] = {
      {"not loaded", ModelsNotLoaded{}, ModelChoice::Fast, ""},
      {"checking", ModelsChecking{}, ModelChoice::Fast, "Checking…"},
      {"fast by its listed name", ModelsLoaded{listed}, ModelChoice::Fast, "Gemini 2.5 Flash"},
      {"best without a display name", ModelsLoaded{listed}, ModelChoice::Best, "gemini-2.5-pro"},
      {"no model fits", ModelsLoaded{{}}, ModelChoice::Best, ""},
      {"failed", ModelsFailed{bad_key}, ModelChoice::Fast, i18n::gemini_error_text(ui::ui_text(false), false, bad_key)},
  };
  for (const Case& c : cases) {
    testing::ManualClock clock;
    App app = ai_app(clock, false);
    app.ai.models = c.models;
    app.ai.model_choice = c.choice;
    EXPECT_EQ(ai_model_status(app), c.status) << c.name;
  }
}

TEST(AiPanel, SubscriptionStatusNeverGoesBelowNothingLeft) {
  struct Case {
    const char* name;
    LoadState<Subscription> plan;
    bool urdu;
    std::string status;
  };
  // What is left is the limit minus the characters used: 10000 - 2500 = 7500. With 12000 used the
  // difference would be -2000, so it stops at 0.
  const Case cases[] = {
      {"some left", LoadState<Subscription>::loaded({std::nullopt, 2500, 10000, false}), false,
       "7,500 of 10,000 characters left"},
      {"used past the limit", LoadState<Subscription>::loaded({std::nullopt, 12000, 10000, false}), false,
       "0 of 10,000 characters left"},
      {"loading", LoadState<Subscription>::loading(), false, "Checking…"},
      {"loading in Urdu", LoadState<Subscription>::loading(), true, std::string(ui::ui_text(true)[ui::slot::checking_273])},
      {"not loaded", LoadState<Subscription>{}, false, ""},
  };
  for (const Case& c : cases) {
    testing::ManualClock clock;
    App app = ai_app(clock, c.urdu);
    app.readthrough.subscription = c.plan;
    EXPECT_EQ(subscription_status(app), c.status) << c.name;
  }
}

TEST(AiPanel, NarratorIsNamedOnlyFromTheAccountsVoices) {
  testing::ManualClock clock;
  App app = ai_app(clock, false);
  // The id is set before any voices are loaded: the result must be empty, not the raw "v2".
  app.readthrough.narrator_voice = "v2";
  EXPECT_EQ(narrator_voice_name(app), std::nullopt) << "voices not loaded";
  Voice one, two;
  one.voice_id = "v1", one.name = "Asad";
  two.voice_id = "v2", two.name = "Sana";
  // The chosen voice is second in the list, so a lookup that just took the first one would show up
  // as "Asad".
  app.readthrough.account_voices = LoadState<std::vector<Voice>>::loaded({one, two});
  EXPECT_EQ(narrator_voice_name(app), std::optional<std::string>("Sana"));
}

TEST(AiPanel, KeyEntriesUntilKeysAreStoredThenTheSetUpRows) {
  for (bool urdu : {false, true}) {
    testing::InterfaceLanguage language(urdu);
    const ui::UiText& t = ui::ui_text(urdu);
    testing::ManualClock clock;
    App app = ai_app(clock, urdu);
    // The note is drawn as stored, without translation, so the same English text is looked for in
    // both passes.
    app.ai.key_note = std::string("That doesn’t look like a key");
    {
      // This harness lives in its own block, so it is gone before the keys set below change the
      // App it refers to.
      ViewHarness h([&app] { return view_ai_panel(app); }, window);
      gui::RecordingRenderer r = h.draw();
      EXPECT_NE(testing::paragraph_with(r, t[ui::slot::google_ai_key]), nullptr) << "a key not read yet counts as absent";
      EXPECT_NE(testing::paragraph_with(r, t[ui::slot::elevenlabs_key]), nullptr);
      EXPECT_NE(testing::paragraph_with(r, "That doesn’t look like a key"), nullptr);
      EXPECT_EQ(testing::paragraph_with(r, t[ui::slot::remove_key]), nullptr);
      // The key fields show their whole placeholder, in Urdu too.
      for (const gui::RecordedParagraph& p : r.paragraphs()) {
        EXPECT_GE(p.ink.x, p.clip.x - 0.5f) << p.text;
        EXPECT_LE(p.ink.right(), p.clip.right() + 0.5f) << p.text;
      }
    }
    // Drawn before the keys are stored, so this picture shows the entry fields; the one at the end
    // shows the set-up rows with the voices loaded.
    if (const char* dir = std::getenv("QIRT_VIEW_PNG"))
      testing::render([&app] { return view_ai_panel(app); }, window,
                      std::filesystem::path(dir) / (urdu ? "ai-panel-keys-ur.png" : "ai-panel-keys-en.png"));
    // The two keys are kept in different types. Both values contain "secret", so the single search
    // further down covers both.
    app.ai.key = KeyPresent{"secret-key"};
    app.readthrough.key = KeyState{KeyState::Kind::Key, "other-secret"};
    ViewHarness h([&app] { return view_ai_panel(app); }, window);
    gui::RecordingRenderer r = h.draw();
    EXPECT_EQ(testing::paragraph_with(r, t[ui::slot::google_ai_key]), nullptr);
    EXPECT_NE(testing::paragraph_with(r, t[ui::slot::model]), nullptr);
    EXPECT_NE(testing::paragraph_with(r, t[ui::slot::narrator]), nullptr);
    EXPECT_EQ(testing::paragraph_with(r, "secret"), nullptr) << "a stored key is never shown";
    for (const gui::RecordedParagraph& p : r.paragraphs()) {
      EXPECT_GE(p.ink.x, p.clip.x - 0.5f) << p.text;
      EXPECT_LE(p.ink.right(), p.clip.right() + 0.5f) << p.text;
    }
    // "Hear a sample" waits for the account's voices.
    const auto press_sample = [&](ViewHarness& harness) {
      const gui::RecordedParagraph* hear = testing::paragraph_with(harness.draw(), t[ui::slot::hear_a_sample]);
      EXPECT_NE(hear, nullptr);
      // EXPECT_NE carries on after a failure, and ASSERT_NE can't be used in a lambda that returns
      // a bool, so this line guards the uses of hear.
      if (!hear) return false;
      harness.messages.clear();
      harness.click({hear->ink.x + hear->ink.width / 2, hear->ink.y + hear->ink.height / 2});
      for (const Message& m : harness.messages)
        if (m.tag() == MessageTag::PlayNarratorSample) return true;
      return false;
    };
    EXPECT_FALSE(press_sample(h)) << urdu;
    // An empty list is enough: the button waits for the loading to finish, not for a voice to
    // exist.
    app.readthrough.account_voices = LoadState<std::vector<Voice>>::loaded({});
    ViewHarness loaded([&app] { return view_ai_panel(app); }, window);
    EXPECT_TRUE(press_sample(loaded)) << urdu;
    if (const char* dir = std::getenv("QIRT_VIEW_PNG"))
      testing::render([&app] { return view_ai_panel(app); }, window,
                      std::filesystem::path(dir) / (urdu ? "ai-panel-ur.png" : "ai-panel-en.png"));
  }
}

}  // namespace
}  // namespace qirt::view
