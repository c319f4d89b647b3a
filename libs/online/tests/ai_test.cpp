/*
 * Checks the prompts built for each writing action and the debug text of the AI state, all in
 * memory without a server. The prompt tests compare wording, ending and temperature, so a change
 * of prompt text has to be made here as well. The last test makes sure that keys and script text
 * stay out of the debug output.
 */
#include "qirt/online/ai.hpp"

#include <gtest/gtest.h>

namespace qirt {
namespace {

// Pins the whole prompt, including the blank line before the user's text. "JOHN (V.O.)" must lose
// its extension on the way in.
TEST(AiPrompts, ImproveNamesTheKindAndSpeaker) {
  const auto p = ai::instruction_for(AiAction::Improve, "Where were you?", BlockKind::Dialogue,
                                     ai::speaker_name("JOHN (V.O.)"), "");
  EXPECT_EQ(p.text,
            "Improve this line of dialogue spoken by JOHN in a screenplay: clearer, more vivid and more natural, "
            "keeping its meaning and about its length, in the language it is written in.\n\nWhere were you?");
  EXPECT_EQ(p.temperature, 0.7f);
}

TEST(AiPrompts, WhoIsNamedByEachAction) {
  const std::optional<std::string> speaker = "SANA";
  struct Case {
    AiAction action;
    BlockKind kind;
    std::string starts;
    float temperature;
  };
  // The braces in "text {}" must come out unchanged, so the user's text cannot be treated as a
  // format string. A lyric is described as a line of dialogue, and Continue ends with the scene
  // instead of the text.
  const Case cases[] = {
      {AiAction::Correct, BlockKind::Dialogue,
       "Correct the spelling, grammar and punctuation of this line of dialogue. Change nothing else", 0.1f},
      {AiAction::RomanToUrdu, BlockKind::Dialogue, "Convert this Roman Urdu (Urdu written in English letters)", 0.2f},
      {AiAction::Shorten, BlockKind::Lyric, "Make this line of dialogue spoken by SANA shorter", 0.5f},
      {AiAction::Speech, BlockKind::Centered, "Rewrite this centred line spoken by SANA so it sounds", 0.8f},
      {AiAction::Translate, BlockKind::Action, "Translate this action paragraph spoken by SANA into Urdu, in Urdu script",
       0.3f},
      {AiAction::Continue, BlockKind::Action, "Here is a scene so far.", 0.9f},
  };
  for (const Case& c : cases) {
    const auto p = ai::instruction_for(c.action, "text {}", c.kind, speaker, "SCENE");
    EXPECT_TRUE(p.text.starts_with(c.starts)) << c.action << ": " << p.text;
    EXPECT_EQ(p.temperature, c.temperature) << c.action;
    // These two actions leave the speaker out even though one is passed in.
    if (c.action == AiAction::Correct || c.action == AiAction::RomanToUrdu) {
      EXPECT_EQ(p.text.find("SANA"), std::string::npos) << c.action;
    }
    EXPECT_TRUE(p.text.ends_with(c.action == AiAction::Continue ? "\n\nSCENE" : "\n\ntext {}")) << c.action;
  }
  EXPECT_EQ(ai::instruction_for(AiAction::RomanToUrdu, "x", BlockKind::Dialogue, std::nullopt, "").text.find(
                "line of dialogue"),
            std::string::npos);
  // Ties the numbers to their actions, so reordering the actions must not change what 9 and 6
  // mean.
  EXPECT_EQ(ai::action_from_number(9), AiAction::RomanToUrdu);
  EXPECT_EQ(ai::action_from_number(6), AiAction::Continue);
}

TEST(AiPrompts, TranslateTargetsByDirection) {
  auto target = [](std::string_view text) {
    return ai::instruction_for(AiAction::Translate, text, BlockKind::Action, std::nullopt, "").text;
  };
  EXPECT_NE(target("آپ کہاں تھے؟").find(" into English. Keep"), std::string::npos);
  EXPECT_NE(target("Where were you?").find(" into Urdu, in Urdu script, as natural Pakistani Urdu (not a "
                                           "word-for-word translation). Keep"),
            std::string::npos);
  // Digits and punctuation show no language, and the direction then falls to Urdu.
  EXPECT_NE(target("123, 456!").find(" into Urdu,"), std::string::npos);
}

TEST(AiPrompts, SystemInstructionAndSpeakerNames) {
  EXPECT_EQ(ai::SYSTEM_INSTRUCTION.size(), 336u);
  EXPECT_EQ(ai::speaker_name("  SANA (CONT'D) "), "SANA");
}

// Places a secret in the typed key, the stored key and the request. The text may still say that a
// key is present, as "Present(<key>)".
TEST(AiState, DebugTextHidesKeysAndTexts) {
  AiState s;
  s.key_input = "typed-secret-key";
  s.key = KeyPresent{"stored-secret-key"};
  s.request = AiRequest{"private words", 3, 0, 13, AiAction::Improve};
  const std::string text = debug_text(s);
  EXPECT_EQ(text.find("secret"), std::string::npos) << text;
  EXPECT_EQ(text.find("private"), std::string::npos) << text;
  EXPECT_NE(text.find("Present(<key>)"), std::string::npos) << text;
}

}  // namespace
}  // namespace qirt
