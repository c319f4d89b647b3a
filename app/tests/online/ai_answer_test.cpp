// An AI answer as it lands in the script: through the after-edit step like
// every edit, continuations as Fountain blocks, and never on a document,
// episode or request other than the one it was asked for.

#include <gtest/gtest.h>

#include <fstream>

#include "../editing_fixture.hpp"
#include "../serial/serial_fixture.hpp"
#include "app/online/ai.hpp"
#include "app/online/jobs.hpp"
#include "app/state/messages/ai.hpp"
#include "app/state/messages/episodes.hpp"
#include "app/state/messages/find.hpp"
#include "app/state/messages/open_home.hpp"
#include "qirt/editor/editor.hpp"

namespace qirt {
namespace {

using testing::editing_fixture::block_text;
using testing::editing_fixture::playing_reading;

// Blocks: 0 heading, 1 SANA, 2 her line, 3 action. The tests address the line by its index, so
// adding a block before it means changing dialogue as well.
const char* const script = "INT. ROOM - DAY\n\nSANA\nkahan thay tum\n\nShe leaves.\n";
constexpr std::size_t dialogue = 2;

// Starts each test with a key and a model list already in place. The tests set the waiting request
// and deliver its answer by hand, so no network job has to run. clock stands before app because
// members are initialised in order and app is built from it.
struct AiAnswer : ::testing::Test {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock, script);
  void SetUp() override {
    app.ai.key = KeyPresent{"AIzaTest-0123456789.abcdef"};
    app.ai.models = ModelsLoaded{{{"gemini-2.5-flash", "Flash"}}};
  }
  // A request waiting on the whole dialogue line.
  AiRequest ask(AiAction action) {
    // The range covers the whole block, from 0 to its length. The request is returned as a copy,
    // because an answer message must carry the request it belongs to even after the app has
    // dropped its own.
    app.ai.request = AiRequest{block_text(app, dialogue), dialogue, 0, block_text(app, dialogue).size(), action};
    return *app.ai.request;
  }
  std::string toast() const { return app.toast ? app.toast->text : std::string(); }
  // Reads the text held by the page layout, not the script, so a missed relayout shows up as old
  // words.
  std::string laid_out(std::size_t block) const { return app.layout.layouts[block]->text; }
};

// Sets up a find match, a completion list and a running reading first, so that each has something
// to lose or update when the answer replaces the line.
TEST_F(AiAnswer, ApplyingOneRunsTheAfterEditStep) {
  (void)main::update(app, msg::OpenFind{0});
  (void)main::update(app, msg::FindQueryChanged{"tum"});
  ASSERT_EQ(app.find_matches.size(), 1u);
  app.completions = Completions{{"SANA"}, 1, 0, 2};
  app.readthrough.session = playing_reading(dialogue);
  const AiRequest request = ask(AiAction::Improve);
  (void)main::update(app, msg::AiAnswerReady{std::string("  Where were you, tum?\n"), request});
  // The spaces before the answer and the line break after it are trimmed.
  EXPECT_EQ(block_text(app, dialogue), "Where were you, tum?");
  EXPECT_EQ(toast(), "Done. Ctrl Z undoes it.");
  EXPECT_NE(laid_out(dialogue).find("Where were you"), std::string::npos) << "the pages show the answer";
  ASSERT_EQ(app.find_matches.size(), 1u);
  EXPECT_EQ(app.find_matches[0].block, dialogue);
  // "tum" began at 11 in the old line and begins at 16 in the new one, so a match kept from before
  // the edit would point at the wrong letters.
  EXPECT_EQ(app.find_matches[0].start, std::string("Where were you, ").size()) << "the match moved with the text";
  EXPECT_FALSE(app.completions) << "the old completions went";
  EXPECT_FALSE(app.readthrough.session) << "the reading stopped";
  (void)main::update(app, MessageTag::CloseFind);
  (void)main::update(app, MessageTag::Undo);
  // One undo brings back the line, and the pages follow it.
  EXPECT_EQ(block_text(app, dialogue), "kahan thay tum");
  EXPECT_NE(laid_out(dialogue).find("kahan"), std::string::npos);
}

TEST_F(AiAnswer, ContinuingInsertsTheFountainBlocksWithoutHeadings) {
  app.alternates_block = dialogue;  // a panel bound to a block index
  const std::size_t blocks = app.editor.script.blocks.size();
  const AiRequest request = ask(AiAction::Continue);
  (void)main::update(app, msg::AiAnswerReady{std::string("EXT. BEACH - DAY\n\nWaves break.\n\nSANA\nWait.\n"), request});
  // The answer parses to four blocks: heading, action, cue and dialogue. Three remain and go in
  // right after the asked line, which pushes "She leaves." from index 3 to 6.
  ASSERT_EQ(app.editor.script.blocks.size(), blocks + 3) << "the heading is dropped";
  EXPECT_EQ(block_text(app, dialogue + 1), "Waves break.");
  EXPECT_EQ(app.editor.script.blocks[dialogue + 1].kind, BlockKind::Action);
  EXPECT_EQ(app.editor.script.blocks[dialogue + 2].kind, BlockKind::Character);
  EXPECT_EQ(block_text(app, dialogue + 3), "Wait.");
  EXPECT_EQ(block_text(app, dialogue + 4), "She leaves.");
  EXPECT_EQ(app.layout.block_maps.size(), blocks + 3) << "laid out again";
  EXPECT_FALSE(app.alternates_block) << "block indices moved: the panel closed";
  (void)main::update(app, MessageTag::Undo);
  EXPECT_EQ(app.editor.script.blocks.size(), blocks);

  // When the answer is nothing but a heading, dropping it leaves no blocks to insert, so it counts
  // as no answer and the script keeps its length.
  const AiRequest headings_only = ask(AiAction::Continue);
  (void)main::update(app, msg::AiAnswerReady{std::string("INT. HALL - NIGHT\n\n"), headings_only});
  EXPECT_EQ(app.editor.script.blocks.size(), blocks);
  EXPECT_EQ(toast(), "Gemini gave no answer.");
}

TEST_F(AiAnswer, OpeningAnotherDocumentDropsTheRequestAndItsLateAnswer) {
  testing::TempFolder folder("qirt-ai-answer");
  const auto other = folder.path / "other.fountain";
  // The same script on purpose: the old request's text and range fit the new document exactly, so
  // comparing the text could not expose the late answer. The unnamed stream closes at the end of
  // this statement, so the file is complete before it is opened.
  std::ofstream(other, std::ios::binary) << script;
  const AiRequest old = ask(AiAction::Improve);
  (void)main::update(app, msg::OpenPath{msg::FileChoice{other.string(), 1}});
  ASSERT_EQ(app.path, other);
  EXPECT_FALSE(app.ai.request) << "a new action may start at once";
  // The same line in the new document, asked again: the first answer is not its answer.
  const AiRequest again = ask(AiAction::Shorten);
  (void)main::update(app, msg::AiAnswerReady{std::string("Where were you?"), old});
  EXPECT_EQ(block_text(app, dialogue), "kahan thay tum");
  // old and again differ only in their action. The late answer must neither be applied nor clear
  // the request still waiting.
  EXPECT_EQ(app.ai.request, again) << "still waiting for its own answer";
  (void)main::update(app, msg::AiAnswerReady{std::string("Where?"), again});
  EXPECT_EQ(block_text(app, dialogue), "Where?");
  EXPECT_FALSE(app.ai.request);
}

// lost_connection stands in for the result of either kind of job, so a vanished one ends like a
// failed one and doesn't leave the app waiting for ever.
TEST_F(AiAnswer, AJobThatVanishedReportsNoConnectionAndTheListIsFetchedAgain) {
  (void)main::update(app, msg::AiModelsLoaded{online_jobs::lost_connection()});
  EXPECT_EQ(app.ai.models, AiModels(ModelsFailed{{GeminiError::Kind::NoConnection, {}}}));
  // The returned task isn't run here; the state turns to ModelsChecking as soon as the call is
  // made.
  EXPECT_FALSE(ai::ensure_models_loaded(app).is_none()) << "the listing starts again";
  EXPECT_TRUE(std::holds_alternative<ModelsChecking>(app.ai.models));

  // The first half left the list in ModelsChecking, so it is put back before the second.
  app.ai.models = ModelsLoaded{{{"gemini-2.5-flash", "Flash"}}};
  const AiRequest request = ask(AiAction::Improve);
  (void)main::update(app, msg::AiAnswerReady{online_jobs::lost_connection(), request});
  EXPECT_EQ(toast(), "Couldn’t reach Google. Check the connection.");
  EXPECT_FALSE(app.ai.request);
  EXPECT_EQ(block_text(app, dialogue), "kahan thay tum");
}

struct AiAnswerInASerial : testing::SerialTest {};

TEST_F(AiAnswerInASerial, SwitchingEpisodesDropsTheRequest) {
  make_serial(2);
  app.ai.key = KeyPresent{"AIzaTest-0123456789.abcdef"};
  // This refers to the open episode's blocks, so it is read only before the switch.
  const auto& blocks = app.editor.script.blocks;
  std::size_t heading = 0;
  while (heading < blocks.size() && blocks[heading].kind != BlockKind::SceneHeading) ++heading;
  ASSERT_LT(heading, blocks.size());
  app.ai.request = AiRequest{blocks[heading].text, heading, 0, blocks[heading].text.size(), AiAction::Improve};
  const AiRequest request = *app.ai.request;
  (void)main::update(app, msg::SwitchEpisode{0});
  ASSERT_EQ(position(), 0u);
  EXPECT_FALSE(app.ai.request);
  // Taken after the switch, so that the comparisons below see only what the late answer does, not
  // what switching did.
  const std::string first = testing::block_texts(app);
  const std::optional<Toast> shown = app.toast;
  (void)main::update(app, msg::AiAnswerReady{std::string("INT. SOMEWHERE ELSE - DAY"), request});
  EXPECT_EQ(testing::block_texts(app), first) << "the answer stays out of the other episode";
  EXPECT_EQ(app.toast, shown) << "and says nothing there";
}

}  // namespace
}  // namespace qirt
