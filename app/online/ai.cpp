/*
 * Carries an AI writing action from the stored key to the edited script. `app.ai` holds the state
 * all of it shares: the key, the model list and at most one request in flight. `run_action` needs
 * a key, a selection inside one block and a loaded list, in that order, then records the request
 * and starts the job. `answer_ready` accepts an answer only for the recorded request, and edits
 * the script only if the text it was asked about is still in place. Without a list, the action is
 * sent a second time after the listing.
 */
#include "app/online/ai.hpp"

#include "app/editing/after_edit.hpp"
#include "app/editing/typing.hpp"
#include "app/online/jobs.hpp"
#include "app/state/toast.hpp"
#include "app/panels/overlays.hpp"
#include "app/readthrough/session.hpp"
#include "app/online/texts.hpp"
#include "app/state/messages/ai.hpp"
#include "app/ui/online_errors.hpp"
#include "app/ui/texts.hpp"
#include "qirt/core/text.hpp"
#include "qirt/editor/caret.hpp"
#include "qirt/editor/structure.hpp"
#include "qirt/formats/fountain.hpp"
#include "qirt/online/keys.hpp"

namespace qirt::ai {

// Both outcomes are remembered, so a missing key isn't looked up in the keyring again until
// `save_key` replaces it. The pointer leads into `app.ai.key` and dangles once that variant is
// assigned anew.
const std::string* cached_key(App& app) {
  if (std::holds_alternative<KeyNotRead>(app.ai.key)) {
    if (auto key = keys::google_ai_key()) {
      app.ai.key = KeyPresent{std::move(*key)};
    } else {
      app.ai.key = KeyAbsent{};
    }
  }
  const auto* present = std::get_if<KeyPresent>(&app.ai.key);
  return present ? &present->key : nullptr;
}

Task open_ai_settings(App& app) {
  main::close_overlays(app);
  app.ai_settings_open = true;
  return batch({readthrough::load_voices_once(app), ensure_models_loaded(app)});
}

Task ensure_models_loaded(App& app) {
  const std::string* key = cached_key(app);
  if (!key) return Task::none();
  if (std::holds_alternative<ModelsChecking>(app.ai.models) || std::holds_alternative<ModelsLoaded>(app.ai.models)) {
    return Task::none();
  }
  // A listing that failed for another reason, such as a refused key, stays failed until `save_key`
  // or `forget_key` sets the models back to not loaded.
  if (const auto* failed = std::get_if<ModelsFailed>(&app.ai.models);
      failed && failed->error.kind != GeminiError::Kind::NoConnection) {
    return Task::none();
  }
  // Set before the job starts, so that a second call meanwhile returns above instead of listing
  // twice.
  app.ai.models = ModelsChecking{};
  return online_jobs::list_models(app.online.endpoints, *key);
}

// Looks only at a key already read, so `cached_key` has to run first, as it does in `run_action`.
// The action follows the listing in the chain, which lets `models_loaded` store the outcome before
// `run_action` looks at it again. If the listing failed, that second run shows the error and
// starts no further listing.
Task fetch_models(App& app, AiAction action) {
  const auto* present = std::get_if<KeyPresent>(&app.ai.key);
  if (!present) return Task::none();
  app.ai.models = ModelsChecking{};
  return online_jobs::list_models(app.online.endpoints, present->key)
      .chain(Task::done(Message(msg::RunAiAction{static_cast<std::uint8_t>(action)})));
}

}  // namespace qirt::ai

namespace qirt::ai_arms {

namespace {

void problem(App& app, std::string_view text) { main::show_toast(app, std::string(text), ToastKind::Problem); }
void success(App& app, std::string_view text) { main::show_toast(app, std::string(text), ToastKind::Success); }

// The nearest character cue above `block`, over parentheticals, dialogue and
// lyrics only.
std::optional<std::string> speaker_above(const Script& script, std::size_t block) {
  // `i` is one past the block looked at, so the unsigned index can't drop below zero and `block`
  // itself isn't examined. With a cue at 3, a parenthetical at 4 and `block` 5, index 4 is skipped
  // and 3 gives the name.
  for (std::size_t i = block; i > 0; --i) {
    const Block& b = script.blocks[i - 1];
    if (b.kind == BlockKind::Parenthetical || b.kind == BlockKind::Dialogue || b.kind == BlockKind::Lyric) continue;
    if (b.kind == BlockKind::Character) return ai::speaker_name(b.text);
    // Any other kind, such as a scene heading, breaks off the speech, so a cue further up doesn't
    // count.
    return std::nullopt;
  }
  return std::nullopt;
}

// The scene so far, as Fountain: from the nearest heading at or above the
// block (or the first block) through the block.
std::string scene_context(const Script& script, std::size_t block) {
  // `first` runs one past the candidate heading. With `block` 5 and a heading at 2 it goes from 6
  // down to 3, then steps back to 2, and blocks 2 to 5 are copied. Without a heading it ends at 0.
  // `block` must be a valid index, which `run_action` checks beforehand.
  std::size_t first = block + 1;
  while (first > 0 && script.blocks[first - 1].kind != BlockKind::SceneHeading) --first;
  if (first > 0) --first;
  Script scene;
  scene.blocks.assign(script.blocks.begin() + static_cast<std::ptrdiff_t>(first),
                      script.blocks.begin() + static_cast<std::ptrdiff_t>(block) + 1);
  return fountain::write(scene);
}

}  // namespace

Task key_changed(App& app, Message& message) {
  auto* p = message.get<msg::AiKeyChanged>();
  if (!p) return Task::none();
  app.ai.key_input = std::move(p->text);
  // The note was about the earlier input.
  app.ai.key_note.reset();
  return Task::none();
}

// The keyring is written before the state changes: if storing fails, the typed key stays in the
// field with a note and the key in use until now stays in force.
Task save_key(App& app, Message&) {
  const std::string key(text::trim(app.ai.key_input));
  if (!gemini::is_plausible_key(key)) {
    app.ai.key_note = online_text::slot(app.ui_urdu, ui::slot::that_doesn_t_look_like_287);
    return Task::none();
  }
  const auto stored = keys::store_google_ai_key(key);
  if (!stored) {
    app.ai.key_note = online_text::slot(app.ui_urdu, ui::slot::the_key_couldn_t_be_288) + ": " + stored.error().text;
    return Task::none();
  }
  app.ai.key = KeyPresent{key};
  app.ai.key_input.clear();
  app.ai.key_note.reset();
  // A list or failure from the earlier key would make `ensure_models_loaded` return at once.
  app.ai.models = ModelsNotLoaded{};
  return ai::ensure_models_loaded(app);
}

Task forget_key(App& app, Message&) {
  keys::delete_google_ai_key();
  // Absent rather than not read, so the next question doesn't go to the keyring.
  app.ai.key = KeyAbsent{};
  app.ai.models = ModelsNotLoaded{};
  // An answer still on its way then finds no request and is dropped by `answer_ready`.
  app.ai.request.reset();
  return Task::none();
}

Task open_key_page(App& app, Message&) {
  updates::open_url(app.online.endpoints.ai_key_page, app.online.open_url);
  return Task::none();
}

Task models_loaded(App& app, Message& message) {
  auto* p = message.get<msg::AiModelsLoaded>();
  if (!p) return Task::none();
  if (p->result) {
    app.ai.models = ModelsLoaded{std::move(*p->result)};
  } else {
    // The error is kept because its kind decides whether `ensure_models_loaded` tries again, and
    // `run_action` shows it.
    app.ai.models = ModelsFailed{p->result.error()};
  }
  return Task::none();
}

Task set_model(App& app, Message& message) {
  const auto* p = message.get<msg::SetAiModel>();
  if (!p) return Task::none();
  // Every number but 1 means the fast model.
  app.ai.model_choice = p->model == 1 ? ModelChoice::Best : ModelChoice::Fast;
  return Task::none();
}

Task run_action(App& app, Message& message) {
  const auto* p = message.get<msg::RunAiAction>();
  if (!p) return Task::none();
  const AiAction action = ai::action_from_number(p->action);
  const bool urdu = app.ui_urdu;
  const std::string* key = ai::cached_key(app);
  // The action isn't kept for later: it has to be asked for again once a key is saved.
  if (!key) {
    Task open = ai::open_ai_settings(app);
    success(app, online_text::slot(urdu, ui::slot::add_your_google_ai_key));
    return open;
  }
  if (app.ai.request) {
    success(app, online_text::slot(urdu, ui::slot::gemini_is_still_on_the));
    return Task::none();
  }
  const TextPos start = editor::selection_start(app.editor.anchor, app.editor.caret);
  const TextPos end = editor::selection_end(app.editor.anchor, app.editor.caret);
  // The answer goes back into one block by its offsets, so a selection over several is refused,
  // for Continue too.
  if (start.block != end.block) {
    problem(app, online_text::slot(urdu, ui::slot::select_within_one_paragraph_or));
    return Task::none();
  }
  const Script& script = app.editor.script;
  if (start.block >= script.blocks.size()) return Task::none();
  const Block& block = script.blocks[start.block];
  // In "Hello there", a selection from 6 to 11 sends "there", while a bare caret at 6 sends the
  // whole text, 0 to 11. Offsets are capped at the text's size because `substr` throws on a start
  // past the end.
  const bool whole = action == AiAction::Continue || start == end;
  const std::size_t from = whole ? 0 : std::min(start.offset, block.text.size());
  const std::size_t to = whole ? block.text.size() : std::min(end.offset, block.text.size());
  const std::string sent = block.text.substr(from, to - from);
  // Continue may start from an empty block, since the scene's context goes along with it.
  if (action != AiAction::Continue && text::trim(sent).empty()) {
    problem(app, online_text::slot(urdu, ui::slot::select_some_text_or_put));
    return Task::none();
  }
  const auto speaker = speaker_above(script, start.block);
  const std::string context = action == AiAction::Continue ? scene_context(script, start.block) : std::string();
  AiPrompt prompt = ai::instruction_for(action, sent, block.kind, speaker, context);

  if (const auto* loaded = std::get_if<ModelsLoaded>(&app.ai.models)) {
    const GeminiModel* model = gemini::choose_model(loaded->models, app.ai.model_choice);
    if (!model) {
      problem(app, i18n::gemini_error_text(ui::ui_text(urdu), urdu, GeminiError{GeminiError::Kind::NoModel, {}}));
      return Task::none();
    }
    // One copy stays here and one travels with the job, so that `answer_ready` can compare them.
    app.ai.request = AiRequest{sent, start.block, from, to, action};
    success(app, online_text::slot(urdu, ui::slot::gemini_is_writing));
    return online_jobs::ai_request(app.online.endpoints, *key, model->id, std::move(prompt), *app.ai.request);
  }
  // No request is recorded on this path, so the repeated action isn't turned away as busy. It
  // reads the selection afresh.
  if (std::holds_alternative<ModelsNotLoaded>(app.ai.models)) return ai::fetch_models(app, action);
  if (std::holds_alternative<ModelsChecking>(app.ai.models)) {
    success(app, online_text::slot(urdu, ui::slot::gemini_is_still_on_the));
    return Task::none();
  }
  problem(app, i18n::gemini_error_text(ui::ui_text(urdu), urdu, std::get<ModelsFailed>(app.ai.models).error));
  return Task::none();
}

Task answer_ready(App& app, Message& message) {
  auto* p = message.get<msg::AiAnswerReady>();
  // An answer to a request dropped since leaves the one waiting now alone.
  if (!p || !app.ai.request || p->request != *app.ai.request) return Task::none();
  // The slot is emptied before the answer is examined, so every way out below leaves room for the
  // next action.
  std::optional<AiRequest> request = std::exchange(app.ai.request, std::nullopt);
  const bool urdu = app.ui_urdu;
  if (!p->result) {
    // Later actions then report the bad key at once instead of sending a request, until a key is
    // saved or forgotten.
    if (p->result.error().kind == GeminiError::Kind::BadKey) app.ai.models = ModelsFailed{p->result.error()};
    problem(app, i18n::gemini_error_text(ui::ui_text(urdu), urdu, p->result.error()));
    return Task::none();
  }
  const std::string no_answer = i18n::gemini_error_text(ui::ui_text(urdu), urdu, GeminiError{GeminiError::Kind::Other, {}});
  const std::string answer(text::trim(*p->result));
  if (answer.empty()) {
    problem(app, no_answer);
    return Task::none();
  }
  const Script& script = app.editor.script;
  // The script can be edited while the request is out. The block index is tested first because the
  // later terms use it, and the end against the size before `substr`, which throws on a start past
  // the end.
  const bool fits = request->block < script.blocks.size() && request->start <= request->end &&
                    text::is_char_boundary(script.blocks[request->block].text, request->start) &&
                    text::is_char_boundary(script.blocks[request->block].text, request->end) &&
                    request->end <= script.blocks[request->block].text.size() &&
                    std::string_view(script.blocks[request->block].text)
                            .substr(request->start, request->end - request->start) == request->text;
  if (!fits) {
    problem(app, online_text::slot(urdu, ui::slot::the_text_changed_while_gemini));
    return Task::none();
  }
  // Has to be taken before the script changes, as `after_edit` is given the state from before the
  // edit.
  const editing::EditMark before = editing::mark(app);
  if (request->action == AiAction::Continue) {
    // Parsed from the untrimmed answer. Text that isn't empty can still give no blocks, and that
    // is reported before anything is changed.
    std::vector<Block> blocks = editing::blocks_from_fountain(*p->result);
    if (blocks.empty()) {
      problem(app, no_answer);
      return Task::none();
    }
    qirt::structure::insert_blocks_after(app.editor, request->block, std::move(blocks));
  } else {
    editor::replace_in_block(app.editor, request->block, request->start, request->end, answer);
  }
  success(app, online_text::done(urdu));
  return editing::after_edit(app, before);
}

}  // namespace qirt::ai_arms
