/*
 * Runs the AI writing actions from start to finish against a local test server. A test sets the
 * script, caret and model state, and run passes an action to main::update, which returns a Task
 * without carrying it out. runner.settle then does the work and feeds results back into the app,
 * so a test can look at or change the app in between. The server's request log shows what was
 * sent, or that nothing was.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "../support/fixture.hpp"
#include "app/online/ai.hpp"
#include "app/state/messages/ai.hpp"
#include "qirt/editor/editor.hpp"
#include "qirt/online/testing/server.hpp"
#include "task_runner.hpp"

namespace qirt {
namespace {

const char* const key = "AIzaTest-0123456789.abcdef";
const char* const models_path = "/v1beta/models?pageSize=1000";
const char* const generate_path = "/v1beta/models/gemini-2.5-flash:generateContent";
// The smallest listing the app accepts as a usable model; its name leads to generate_path.
const char* const one_model =
    R"({"models":[{"name":"models/gemini-2.5-flash","supportedGenerationMethods":["generateContent"]}]})";

// Wraps text the way Gemini nests an answer: candidates, content, parts. json::quote adds the
// quotes and escapes the text, so line breaks in an answer keep the body valid JSON.
std::string answer_body(const std::string& text) {
  return R"({"candidates":[{"content":{"parts":[{"text":)" + json::quote(text) + "}]}}]}";
}

Block block(BlockKind kind, std::string text) {
  Block b;
  b.kind = kind;
  b.text = std::move(text);
  return b;
}

// Holds an app whose online endpoints point at the shared test server. clock is declared before
// app, which is built from it, and server is a plain pointer that the fixture does not own.
class AiArms : public ::testing::Test {
 protected:
  void SetUp() override {
    // The keyring is never touched: a QA run reads and keeps nothing.
    ::setenv("QIRT_QA", "", 1);
    std::string why;
    server = testing::shared_server(why);
    // Skipping returns from SetUp and keeps the test body from running, so the bodies can use
    // server without checking it for null.
    if (!server) GTEST_SKIP() << why;
    app.online.endpoints = server->endpoints();
    app.ai.key = KeyPresent{key};
    Script script;
    // The tests rely on these indices: 3 is the dialogue they work on, 4 holds nothing but spaces,
    // and 5 comes after the place where a continuation goes.
    script.blocks = {block(BlockKind::SceneHeading, "INT. ROOM - DAY"), block(BlockKind::Character, "SANA (V.O.)"),
                     block(BlockKind::Parenthetical, "(softly)"), block(BlockKind::Dialogue, "kahan thay tum"),
                     block(BlockKind::Action, "   "), block(BlockKind::Action, "She leaves.")};
    app.editor = Editor(std::move(script));
  }
  // Called even when SetUp skipped, so the variable doesn't leak into other tests in the process.
  void TearDown() override { ::unsetenv("QIRT_QA"); }

  // With anchor and caret at the same place there is no selection, and an action takes the whole
  // paragraph.
  void caret_at(std::size_t b, std::size_t offset) { app.editor.anchor = app.editor.caret = TextPos{b, offset}; }
  Task run(AiAction a) { return main::update(app, msg::RunAiAction{static_cast<std::uint8_t>(a)}); }
  std::string toast() const { return app.toast ? app.toast->text : std::string(); }
  const std::string& text_of(std::size_t b) const { return app.editor.script.blocks.at(b).text; }

  testing::ManualClock clock;
  App app = testing::plain_app(clock);
  testing::TestServer* server = nullptr;
  testing::TaskRunner runner;
};

// The model list isn't loaded yet, so one action needs two requests: the listing, then the
// generation once a model is known.
TEST_F(AiArms, ActionListsModelsFirstThenRunsAndAppliesAsOneUndoStep) {
  server->route("GET", models_path, {.body = one_model});
  server->route("POST", generate_path, {.body = answer_body("  کہاں تھے تم؟ \n")});
  caret_at(3, 2);
  const std::uint64_t revision = app.editor.revision;
  const Task first = run(AiAction::RomanToUrdu);
  EXPECT_TRUE(std::holds_alternative<ModelsChecking>(app.ai.models));
  // Nothing is announced while only the list is being fetched.
  EXPECT_EQ(toast(), "");
  // Settling also runs the task that follows the listing, so the answer has been applied when it
  // returns.
  runner.settle(app, first);
  EXPECT_TRUE(std::holds_alternative<ModelsLoaded>(app.ai.models));
  EXPECT_EQ(text_of(3), "کہاں تھے تم؟");
  EXPECT_EQ(toast(), "Done. Ctrl Z undoes it.");
  EXPECT_FALSE(app.ai.request);
  EXPECT_GT(app.editor.revision, revision);
  const auto log = server->requests();
  // Entry 0 is the listing and entry 1 the generation, which carries the line's text.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[1].body.find("kahan thay tum"), std::string::npos);
  ASSERT_TRUE(editor::undo(app.editor));
  EXPECT_EQ(text_of(3), "kahan thay tum");
}

TEST_F(AiArms, SelectionAndEmptyChecks) {
  app.ai.models = ModelsLoaded{{{"gemini-2.5-flash", "Flash"}}};
  // The selection runs from block 3 into block 5, and an action works within one paragraph only.
  app.editor.anchor = TextPos{3, 2};
  app.editor.caret = TextPos{5, 0};
  EXPECT_TRUE(run(AiAction::Improve).is_none());
  EXPECT_EQ(toast(), "Select within one paragraph, or put the caret in it.");
  caret_at(4, 1);
  EXPECT_TRUE(run(AiAction::Improve).is_none());
  EXPECT_EQ(toast(), "Select some text, or put the caret in a line with words.");
  EXPECT_FALSE(app.ai.request);
  // The script has six blocks, so this position is past its end; the action must give up without
  // reading a block there.
  caret_at(99, 0);
  app.editor.anchor = app.editor.caret = TextPos{99, 0};
  EXPECT_TRUE(run(AiAction::Improve).is_none());
  // The models were set as loaded, so an empty log means that none of the three attempts sent
  // anything.
  EXPECT_TRUE(server->requests().empty());
}

TEST_F(AiArms, OneRequestAtATimeAndTypingMeanwhileDropsTheAnswer) {
  app.ai.models = ModelsLoaded{{{"gemini-2.5-flash", "Flash"}}};
  server->route("POST", generate_path, {.body = answer_body("Where were you?")});
  app.editor.anchor = TextPos{3, 0};
  app.editor.caret = TextPos{3, 5};
  // The task is held unrun, which keeps the request waiting while a second action is tried and the
  // text is edited.
  const Task job = run(AiAction::RomanToUrdu);
  ASSERT_TRUE(app.ai.request);
  EXPECT_EQ(app.ai.request->text, "kahan");
  EXPECT_EQ(toast(), "Gemini is writing…");
  // The refused action returns no task and leaves the first request in place.
  EXPECT_TRUE(run(AiAction::Improve).is_none());
  EXPECT_EQ(toast(), "Gemini is still on the last request.");
  // The writer types inside the sent range while the answer is on its way.
  editor::replace_in_block(app.editor, 3, 1, 1, "x");
  runner.settle(app, job);
  // Offset 1 lies inside the sent "kahan", so the range no longer holds the text that was asked
  // about. The typed letter survives and the answer is dropped, yet the request still ends, so a
  // new action can start.
  EXPECT_EQ(text_of(3), "kxahan thay tum");
  EXPECT_EQ(toast(), "The text changed while Gemini wrote, so nothing was replaced.");
  EXPECT_FALSE(app.ai.request);
}

TEST_F(AiArms, ContinueSendsTheSceneAndInsertsItsBlocksAfterTheParagraph) {
  app.ai.models = ModelsLoaded{{{"gemini-2.5-flash", "Flash"}}};
  server->route("POST", generate_path, {.body = answer_body("SANA\nWait.\n\nShe turns back.")});
  app.editor.anchor = TextPos{3, 0};
  // Only four letters are selected, yet the request carries the scene up to and including this
  // paragraph, and the new blocks go after the whole of it, not at the selection. "She leaves."
  // comes later and isn't sent.
  app.editor.caret = TextPos{3, 4};
  const std::size_t before = app.editor.script.blocks.size();
  runner.settle(app, run(AiAction::Continue));
  const auto log = server->requests();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].body.find("INT. ROOM - DAY"), std::string::npos);
  EXPECT_NE(log[0].body.find("kahan thay tum"), std::string::npos);
  EXPECT_EQ(log[0].body.find("She leaves."), std::string::npos);
  ASSERT_GT(app.editor.script.blocks.size(), before);
  EXPECT_EQ(text_of(3), "kahan thay tum");
  EXPECT_EQ(text_of(4), "SANA");
  EXPECT_EQ(app.editor.script.blocks[4].kind, BlockKind::Character);
  EXPECT_EQ(toast(), "Done. Ctrl Z undoes it.");
  // However many blocks were inserted, one undo removes them all.
  ASSERT_TRUE(editor::undo(app.editor));
  EXPECT_EQ(app.editor.script.blocks.size(), before);
}

TEST_F(AiArms, FailuresAndKeyStates) {
  app.ai.models = ModelsLoaded{{{"gemini-2.5-flash", "Flash"}}};
  server->route("POST", generate_path, {.status = 400, .body = R"({"error":{"message":"API key not valid"}})"});
  caret_at(3, 0);
  runner.settle(app, run(AiAction::Improve));
  EXPECT_EQ(toast(), "Google doesn’t know this key.");
  // The failure is kept in the model state, and that is how the next action knows of it without
  // asking again.
  EXPECT_EQ(app.ai.models, AiModels(ModelsFailed{{GeminiError::Kind::BadKey, {}}}));
  // The next action shows the key error at once, without a request.
  server->clear_requests();
  EXPECT_TRUE(run(AiAction::Improve).is_none());
  EXPECT_EQ(toast(), "Google doesn’t know this key.");
  EXPECT_TRUE(server->requests().empty());

  server->route("POST", generate_path, {.body = answer_body("```")});  // cleaned to nothing
  // The stored key failure would stop the action at once, so the state is reset first.
  app.ai.models = ModelsLoaded{{{"gemini-2.5-flash", "Flash"}}};
  runner.settle(app, run(AiAction::Improve));
  EXPECT_EQ(toast(), "Gemini gave no answer.");
  EXPECT_EQ(text_of(3), "kahan thay tum");

  // Without a key the action opens the settings besides showing a message, so the writer can add
  // one there.
  app.ai.key = KeyAbsent{};
  EXPECT_TRUE(run(AiAction::Improve).is_none());
  EXPECT_TRUE(app.ai_settings_open);
  EXPECT_EQ(toast(), "Add your Google AI key to write with AI.");
}

// A lost connection may pass, so asking again starts a new listing. An exhausted quota stays as it
// is and yields no task.
TEST_F(AiArms, ListingIsRetriedOnlyAfterALostConnection) {
  app.ai.models = ModelsFailed{{GeminiError::Kind::QuotaExhausted, {}}};
  EXPECT_TRUE(ai::ensure_models_loaded(app).is_none());
  app.ai.models = ModelsFailed{{GeminiError::Kind::NoConnection, {}}};
  server->route("GET", models_path, {.body = one_model});
  runner.settle(app, ai::ensure_models_loaded(app));
  EXPECT_TRUE(std::holds_alternative<ModelsLoaded>(app.ai.models));
  // KeyNotRead makes the app look for a stored key first; a QA run finds none, so the slot settles
  // at KeyAbsent.
  app.ai.key = KeyNotRead{};
  app.ai.models = ModelsNotLoaded{};
  EXPECT_TRUE(ai::ensure_models_loaded(app).is_none());  // a QA run has no key
  EXPECT_EQ(app.ai.key, KeySlot(KeyAbsent{}));
}

TEST_F(AiArms, KeyFieldAndSettings) {
  (void)main::update(app, msg::AiKeyChanged{"  short  "});
  (void)main::update(app, Message(MessageTag::SaveAiKey));
  EXPECT_EQ(app.ai.key_note, "That doesn’t look like a Google AI key.");
  // The refused input stays in the field exactly as typed, so it can be corrected; editing it
  // clears the note, as the next step shows.
  EXPECT_EQ(app.ai.key_input, "  short  ");
  (void)main::update(app, msg::AiKeyChanged{std::string("  ") + key + " "});
  EXPECT_EQ(app.ai.key_note, std::nullopt);
  (void)main::update(app, Message(MessageTag::SaveAiKey));
  // The spaces around the key don't count against it, so it passes the check that refused "short"
  // and fails only when it is to be stored.
  EXPECT_EQ(app.ai.key_note, "The key couldn’t be kept: not kept in a QA run");
  (void)main::update(app, msg::SetAiModel{1});
  EXPECT_EQ(app.ai.model_choice, ModelChoice::Best);
  // Kept as a copy, because forgetting the key clears the app's own request and the late answer
  // below still has to carry it.
  const AiRequest forgotten{"x", 0, 0, 1, AiAction::Improve};
  app.ai.request = forgotten;
  (void)main::update(app, Message(MessageTag::ForgetAiKey));
  EXPECT_EQ(app.ai.key, KeySlot(KeyAbsent{}));
  EXPECT_FALSE(app.ai.request);
  // An answer for a forgotten request changes nothing.
  (void)main::update(app, msg::AiAnswerReady{std::string("text"), forgotten});
  EXPECT_EQ(text_of(3), "kahan thay tum");
  std::vector<std::string> opened;
  // Replaces the opener with one that records addresses, so no browser starts.
  app.online.open_url = [&](const std::string& a) { opened.push_back(a); };
  (void)main::update(app, Message(MessageTag::OpenAiKeyPage));
  EXPECT_EQ(opened, (std::vector<std::string>{app.online.endpoints.ai_key_page}));
}

}  // namespace
}  // namespace qirt
