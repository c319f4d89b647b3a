/*
 * Checks which voice reads each line, which model it is sent to and how many characters that will
 * cost. The helpers build a state with a loaded voice list and a known plan, or a script with one
 * profile, and the tests hand these to the casting functions. A default-made state stands for an
 * account whose voices and plan are not loaded yet. Only the test that estimates costs touches the
 * disk cache, so only that one uses the temporary folder.
 */
#include <gtest/gtest.h>

#include "cache_fixture.hpp"
#include "qirt/readthrough/casting.hpp"
#include "qirt/readthrough/tts_cache.hpp"

namespace qirt::readthrough {
namespace {

// The default category is one that every plan may use, so a test names a category only when the
// plan matters.
Voice voice(std::string id, std::string category = "premade") {
  Voice v;
  v.voice_id = std::move(id);
  v.name = "Name of " + v.voice_id;
  v.category = std::move(category);
  return v;
}

ReadThroughState with_voices(std::vector<Voice> voices, bool free_plan = false) {
  ReadThroughState state;
  state.account_voices = LoadState<std::vector<Voice>>::loaded(std::move(voices));
  Subscription plan;
  plan.free = free_plan;
  state.subscription = LoadState<Subscription>::loaded(plan);
  return state;
}

Script with_profile(std::string name, std::optional<std::string> voice_id) {
  Script script;
  Profile p;
  p.name = std::move(name);
  p.voice = std::move(voice_id);
  script.profiles = {p};
  return script;
}

TEST(Casting, UsableVoicesByPlan) {
  Voice shared = voice("shared");
  shared.owner_id = "owner";
  Voice copied = voice("copied");
  copied.from_library = true;
  struct Case {
    Voice voice;
    bool free_usable, paid_usable;
  };
  // A free plan refuses three of the categories, and also premade voices that have an owner or
  // were copied from the library; a paid plan takes all seven.
  const Case cases[] = {
      {voice("a"), true, true},          {voice("b", "cloned"), true, true},  {voice("c", "professional"), false, true},
      {voice("d", "famous"), false, true}, {voice("e", "high_quality"), false, true}, {shared, false, true},
      {copied, false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_voice_usable(with_voices({}, true), c.voice), c.free_usable) << c.voice.voice_id;
    EXPECT_EQ(is_voice_usable(with_voices({}, false), c.voice), c.paid_usable) << c.voice.voice_id;
    // With the plan not known only refusals count.
    EXPECT_TRUE(is_voice_usable(ReadThroughState{}, c.voice));
    // A voice listed in paid_plan_voices is refused even while the plan is unknown.
    ReadThroughState refused;
    refused.paid_plan_voices = {c.voice.voice_id};
    EXPECT_FALSE(is_voice_usable(refused, c.voice));
  }
}

TEST(Casting, TheNarrator) {
  // "pro" comes first but is not usable on a free plan, so the default narrator is the first
  // usable voice, "v1".
  auto state = with_voices({voice("pro", "professional"), voice("v1"), voice("v2")}, true);
  EXPECT_EQ(narrator_voice(state), "v1");
  state.narrator_voice = "v2";
  EXPECT_EQ(narrator_voice(state), "v2");
  state.narrator_voice = "pro";  // listed but not usable on a free plan
  EXPECT_EQ(narrator_voice(state), "v1");
  state.narrator_voice = "gone";  // no longer listed: still the writer's choice
  EXPECT_EQ(narrator_voice(state), "gone");
  // A refusal outweighs the writer's choice, even for a voice that is no longer listed.
  state.paid_plan_voices = {"gone"};
  EXPECT_EQ(narrator_voice(state), "v1");
  ReadThroughState unloaded;
  EXPECT_EQ(narrator_voice(unloaded), std::nullopt);
  unloaded.narrator_voice = "mine";
  EXPECT_EQ(narrator_voice(unloaded), "mine");
}

TEST(Casting, CharactersByTheHashOfTheirName) {
  // The first voice is the narrator's, which leaves three for the characters: remainder 2 picks
  // "c2". "Ali" and "ALI" must give the same voice.
  auto state = with_voices({voice("narrator"), voice("c0"), voice("c1"), voice("c2")});
  // FNV-1a 64 of "ALI" is 2 modulo 3.
  EXPECT_EQ(cast_voice(state, "Ali"), "c2");
  EXPECT_EQ(cast_voice(state, "ALI"), "c2");
  // With no bytes to mix in, the hash is the FNV-1a starting value. The casting of every name
  // hangs on this function, so its results are pinned.
  EXPECT_EQ(fnv1a_64(""), 0xcbf29ce484222325ull);
  EXPECT_EQ(fnv1a_64("a"), 0xaf63dc4c8601ec8cull);
  // One voice only: it is the narrator's and reads every character.
  EXPECT_EQ(cast_voice(with_voices({voice("only")}), "Ali"), "only");
  EXPECT_EQ(cast_voice(ReadThroughState{}, "Ali"), std::nullopt);
  EXPECT_EQ(cast_voice(with_voices({}), "Ali"), std::nullopt);
}

TEST(Casting, ProfileVoices) {
  // On the free plan "c0" is the only usable voice besides the narrator's, so whatever falls back
  // to casting ends there.
  auto state = with_voices({voice("narrator"), voice("c0"), voice("pro", "professional")}, true);
  struct Case {
    std::optional<std::string> profile_voice;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"c0", "c0"},
      {"unlisted", "unlisted"},  // the service will say if it is gone
      {"pro", "c0"},             // not usable on a free plan: cast instead
      {std::nullopt, "c0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(voice_for_speaker(state, with_profile("ALI", c.profile_voice), std::string("ALI")), c.expected);
  // A line without a speaker is narration.
  EXPECT_EQ(voice_for_speaker(state, Script{}, std::nullopt), "narrator");
  state.paid_plan_voices = {"unlisted"};
  EXPECT_EQ(voice_for_speaker(state, with_profile("ALI", "unlisted"), std::string("ALI")), "c0");
}

TEST_F(InTemporaryCache, JobsModelsAndCost) {
  auto state = with_voices({voice("narrator"), voice("c0")});
  Script script;
  std::vector<ReadingLine> lines = {{"Hello", std::nullopt, 0, false}, {"سلام دوست", "ALI", 1, true}};
  auto jobs = line_jobs(state, script, lines);
  ASSERT_TRUE(jobs);
  EXPECT_EQ((*jobs)[0], (SynthesisJob{"narrator", "eleven_v4", "Hello", std::nullopt, false}));
  EXPECT_EQ((*jobs)[1], (SynthesisJob{"c0", "eleven_v4", "سلام دوست", std::nullopt, true}));
  EXPECT_EQ(estimate_characters(state, script, lines), 5u + 9u);
  state.fast_english = true;
  EXPECT_EQ(model_for(state, false), "eleven_flash_v2_5");
  EXPECT_EQ(model_for(state, true), "eleven_v4");
  // The fast model counts the 5 characters of "Hello" as 3. The Urdu line keeps its model and its
  // 9.
  EXPECT_EQ(estimate_characters(state, script, lines), 3u + 9u);
  // Stored under the very model, voice, language and text that the first line's job uses; a
  // difference in any of them would leave the line uncached and its cost above 0.
  tts_cache::store("eleven_flash_v2_5", "narrator", false, "Hello", "mp3");
  EXPECT_EQ(estimate_characters(state, script, std::span(lines).first(1)), 0u);
  // No voice for one line: no jobs at all.
  auto none = with_voices({});
  EXPECT_FALSE(line_jobs(none, script, lines));
  EXPECT_FALSE(estimate_characters(none, script, lines));
  // With no lines there is nothing to lack a voice, so the result is an empty list and not a
  // missing one.
  EXPECT_EQ(line_jobs(none, script, {}), std::vector<SynthesisJob>{});
}

TEST(Casting, NamesAndLibraryClean_up) {
  auto state = with_voices({voice("a"), voice("b")});
  EXPECT_EQ(voice_name(state, "b"), "Name of b");
  EXPECT_EQ(voice_name(state, "z"), std::nullopt);
  EXPECT_EQ(voice_name(ReadThroughState{}, "a"), std::nullopt);
  Voice renamed = voice("b");
  renamed.name = "Another name";
  std::vector<Voice> library = {voice("x"), voice("a"), renamed, voice("y")};
  drop_library_voices_already_added(library, state.account_voices.value);
  // "a" goes because the account has the same voice. The renamed "b" stays although its id is
  // listed, so a matching id alone is not enough. The order is kept.
  EXPECT_EQ(library, (std::vector<Voice>{voice("x"), renamed, voice("y")}));
}

}  // namespace
}  // namespace qirt::readthrough
