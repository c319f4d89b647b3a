/*
 * Toggles the AI settings panel through the app's update and checks the state left behind, with
 * keys present and with none. The returned tasks are dropped unstarted, so the loading states seen
 * here are those update sets itself, before any answer could arrive.
 */
#include <gtest/gtest.h>

#include "app/shell/update.hpp"
#include "../support/fixture.hpp"

namespace qirt {
namespace {

TEST(AiSettingsArm, OpeningClosesTheOthersAndFetchesVoicesAndModelsOnce) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  app.readthrough.key = KeyState{KeyState::Kind::Key, "sk_test_0123456789abcdef"};
  app.ai.key = KeyPresent{"AIzaSyTest0123456789abcdef"};
  // An empty list still counts as an open panel, because the optional holds a value; closing it
  // must leave no value at all.
  app.versions_panel = std::vector<store::VersionInfo>{};
  app.command_query = "read";

  (void)main::update(app, Message(MessageTag::ToggleAiSettings));
  EXPECT_TRUE(app.ai_settings_open);
  EXPECT_FALSE(app.versions_panel);
  EXPECT_FALSE(app.command_query);
  EXPECT_EQ(app.readthrough.account_voices.kind, LoadState<std::vector<Voice>>::Kind::Loading);
  EXPECT_TRUE(std::holds_alternative<ModelsChecking>(app.ai.models));

  (void)main::update(app, Message(MessageTag::ToggleAiSettings));
  EXPECT_FALSE(app.ai_settings_open);

  // Without keys it only opens.
  App bare = testing::app_with_script(clock);
  bare.readthrough.key = KeyState{KeyState::Kind::None, ""};
  bare.ai.key = KeyAbsent{};
  (void)main::update(bare, Message(MessageTag::ToggleAiSettings));
  EXPECT_TRUE(bare.ai_settings_open);
  EXPECT_EQ(bare.readthrough.account_voices.kind, LoadState<std::vector<Voice>>::Kind::NotLoaded);
  EXPECT_FALSE(std::holds_alternative<ModelsChecking>(bare.ai.models));
}

}  // namespace
}  // namespace qirt
