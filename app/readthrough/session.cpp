/*
 * Prepares, starts, repeats and stops a reading, and keeps the application's record of it in step
 * with the player. `prepare_session` must come first: it builds the lines that `start_playback`
 * and `play_from_line` turn into jobs. The player answers with events, which
 * `handle_player_events` drains and applies to the session. A generation number travels with each
 * Play and returns on its events, so those of an earlier reading or of a voice sample can be told
 * apart. Player line numbers count from the first line sent, and `line_offset` turns them back
 * into session lines.
 */
#include "app/readthrough/session.hpp"

#include <algorithm>

#include "app/panels/overlays.hpp"
#include "app/readthrough/jobs.hpp"
#include "app/state/geometry.hpp"
#include "app/state/messages/read_playback.hpp"
#include "app/state/raster_cache.hpp"
#include "app/state/toast.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/texts.hpp"
#include "qirt/layout/locate.hpp"
#include "qirt/online/keys.hpp"
#include "qirt/readthrough/casting.hpp"

namespace qirt::readthrough {
namespace {

using RK = ReadingStatus::Kind;

// A paused reading counts as playing, since pausing is a flag beside the kind.
bool is_playing(const App& app) {
  return app.readthrough.session && app.readthrough.session->status.kind == RK::Playing;
}

PlayerSetup setup_for(const App& app) {
  PlayerSetup setup = app.readthrough.player_setup ? *app.readthrough.player_setup : PlayerSetup{};
  if (!app.readthrough.player_setup) setup.at = app.online.endpoints;
  return setup;
}

void send_stop(App& app) {
  if (auto player = ensure_player(app)) player::send(*player, player::command(PlayerCommand::Kind::Stop));
}

// Sends the jobs of lines [from, end) as a new Play; the session fails at
// `from` when the player thread cannot start.
Task send_play(App& app, std::uint64_t from, std::uint64_t end, std::uint64_t generation) {
  auto& rt = app.readthrough;
  // The playback callers have already checked the key, so the empty fallback only avoids a second
  // test.
  const std::string key = api_key(app).value_or("");
  auto player = ensure_player(app);
  if (!player) {
    rt.session->status = ReadingStatus::failed(ElevenError{ElevenError::Kind::Other, player.error().text}, from);
    return Task::none();
  }
  auto& lines = rt.session->lines;
  // The jobs are used without a test, so callers must first pass the same range to `jobs_exist`.
  // The range must also satisfy from <= end <= the number of lines, or the subtraction wraps.
  auto jobs = line_jobs(rt, app.editor.script, std::span(lines).subspan(from, end - from));
  player::send(*player, player::play(key, std::move(*jobs), generation));
  return Task::none();
}

bool jobs_exist(const App& app, std::uint64_t from, std::uint64_t end) {
  const auto& lines = app.readthrough.session->lines;
  return line_jobs(app.readthrough, app.editor.script, std::span(lines).subspan(from, end - from)).has_value();
}

// Falls back to the id, so a message can still name a voice that has no known name.
std::string voice_label(const ReadThroughState& state, const std::string& id) {
  return voice_name(state, id).value_or(id);
}

}  // namespace

Result<Player> ensure_player(App& app) {
  return Player::ensure_started(app.readthrough.player, app.readthrough.speed, setup_for(app));
}

// The outcome is cached even when no key is found, so later calls return none without going back
// to the store until the state is set to NotRead again.
std::optional<std::string> api_key(App& app) {
  auto& key = app.readthrough.key;
  if (key.kind == KeyState::Kind::NotRead) {
    if (auto stored = keys::elevenlabs_key()) key = KeyState{KeyState::Kind::Key, std::move(*stored)};
    else key = KeyState{KeyState::Kind::None, {}};
  }
  if (key.kind == KeyState::Kind::Key) return key.text;
  return std::nullopt;
}

Task fetch_voices(App& app) {
  auto key = api_key(app);
  if (!key) return Task::none();
  auto& rt = app.readthrough;
  // Lists already loaded stay in place during a refresh, so the voices remain usable. The plan is
  // always reset to loading, which leaves the characters left unknown until the answer arrives.
  if (!rt.account_voices.is_loaded()) rt.account_voices = LoadState<std::vector<Voice>>::loading();
  rt.subscription = LoadState<Subscription>::loading();
  if (!rt.library_voices.is_loaded()) rt.library_voices = LoadState<std::vector<Voice>>::loading();
  const Endpoints& at = app.online.endpoints;
  return batch({readthrough_jobs::account_voices(at, *key), readthrough_jobs::subscription(at, *key),
                readthrough_jobs::library_voices(at, *key)});
}

Task load_voices_once(App& app) {
  // Any state other than NotLoaded counts as done, so calling this repeatedly does not start a
  // second fetch while the first is running.
  if (!api_key(app) || app.readthrough.account_voices.kind != LoadState<std::vector<Voice>>::Kind::NotLoaded)
    return Task::none();
  return fetch_voices(app);
}

void prepare_session(App& app, std::size_t block) {
  auto& rt = app.readthrough;
  const Script& script = app.editor.script;
  ReadingSession session;
  session.lines = build_lines(script, block, script.blocks.size());
  std::size_t bound = script.blocks.size();
  // The search starts after the block, so a reading that begins on a heading is not ended by that
  // same heading. Without a later heading the bound is the end of the script.
  for (std::size_t j = block + 1; j < script.blocks.size(); ++j)
    if (script.blocks[j].kind == BlockKind::SceneHeading) {
      bound = j;
      break;
    }
  // Counts the lines of the opening scene. Starting at block 12 with the next heading at 20, lines
  // from blocks 12 to 19 are counted and the one from block 20 ends the count. A line without a
  // block also ends it.
  while (session.scene_end < session.lines.size() && session.lines[session.scene_end].block.value_or(bound) < bound)
    ++session.scene_end;
  session.generation = ++rt.generation;
  // Must come before the new session is stored, because `is_playing` looks at the old one.
  if (is_playing(app)) send_stop(app);
  rt.session = std::move(session);
}

Reply read_aloud(App& app) {
  // The same command serves as start and pause, so a reading under way is handed to the pause
  // message and not prepared again.
  if (is_playing(app)) return Message(MessageTag::PauseOrResumeReading);
  auto key = api_key(app);
  if (!key) {
    main::close_overlays(app);
    app.ai_settings_open = true;
    main::show_toast(app, std::string(ui::ui_text(app.ui_urdu)[ui::slot::add_your_elevenlabs_key_under]),
                     ToastKind::Success);
    return Task::none();
  }
  prepare_session(app, app.editor.caret.block);
  // Without loaded voices everything is fetched. Otherwise only the plan is refreshed, so that the
  // cost is compared with a current balance.
  if (!app.readthrough.account_voices.is_loaded()) return fetch_voices(app);
  app.readthrough.subscription = LoadState<Subscription>::loading();
  return readthrough_jobs::subscription(app.online.endpoints, *key);
}

Task start_playback(App& app, bool to_end) {
  auto& rt = app.readthrough;
  if (!api_key(app) || !rt.session) return Task::none();
  ReadingSession& s = *rt.session;
  const std::uint64_t end = to_end ? s.lines.size() : s.scene_end;
  // Leaves the session untouched when some job cannot be made, so nothing is marked as playing
  // before it can be sent.
  if (!jobs_exist(app, 0, end)) return Task::none();
  s.range_start = 0;
  s.range_end = end;
  s.line_offset = 0;
  s.interrupted = false;
  s.status = ReadingStatus::playing(std::nullopt);
  return send_play(app, 0, end, s.generation);
}

Task play_from_line(App& app, std::uint64_t from) {
  auto& rt = app.readthrough;
  if (!api_key(app) || !rt.session) return Task::none();
  ReadingSession& s = *rt.session;
  if (from > s.lines.size()) return Task::none();
  const std::uint64_t end = std::min<std::uint64_t>(s.lines.size(), std::max(s.range_end, from));
  if (!jobs_exist(app, from, end)) return Task::none();
  // A new generation makes events still queued from the previous Play fail the match, so they
  // cannot move the line or end the new run.
  s.generation = ++rt.generation;
  s.line_offset = from;
  s.interrupted = false;
  s.status = ReadingStatus::playing(std::nullopt);
  return send_play(app, from, end, s.generation);
}

Task replay_current_line(App& app) {
  const auto& session = app.readthrough.session;
  if (!session || session->lines.empty() || !session->lines.front().block) return Task::none();
  const ReadingStatus& status = session->status;
  // No current line is known until the player reports its first one, so until then the repeat goes
  // back to where this Play began.
  if (status.kind == RK::Playing) return play_from_line(app, status.current_line.value_or(session->line_offset));
  if (status.kind == RK::Failed) return play_from_line(app, status.failed_line);
  return Task::none();
}

void stop_reading(App& app) {
  auto& rt = app.readthrough;
  // Read before the session is cleared, since the answer comes from the session. The player is
  // used only if it exists, so stopping does not start one.
  const bool was_playing = is_playing(app);
  rt.session.reset();
  if (was_playing && rt.player) player::send(*rt.player, player::command(PlayerCommand::Kind::Stop));
}

Task handle_player_events(App& app) {
  auto& rt = app.readthrough;
  if (!rt.player) return Task::none();
  // The outer optional says that such an event came in this batch; the inner may still be empty,
  // for a line without a block or for the narrator. A later line start replaces an earlier one, so
  // one batch scrolls at most once.
  std::optional<std::optional<std::size_t>> scroll_block;
  std::optional<std::optional<std::string>> paid_plan_speaker;
  for (PlayerEvent& event : player::drain(*rt.player)) {
    using Kind = PlayerEvent::Kind;
    // The end or failure of a sample only clears its mark, and a failed sample does not touch the
    // reading's status.
    if (rt.sample_voice && event.generation == rt.sample_generation &&
        (event.kind == Kind::Finished || event.kind == Kind::Failed)) {
      rt.sample_voice.reset();
      continue;
    }
    if (!rt.session || event.generation != rt.session->generation) continue;
    ReadingSession& s = *rt.session;
    switch (event.kind) {
      case Kind::LineStarted: {
        const std::uint64_t line = s.line_offset + event.line;
        // Carried over so that a line start arriving during a pause does not show the reading as
        // running again.
        const bool paused = s.status.kind == RK::Playing && s.status.paused;
        s.status = ReadingStatus::playing(line, paused);
        scroll_block = line < s.lines.size() ? s.lines[line].block : std::nullopt;
        break;
      }
      case Kind::CharactersUsed:
        s.characters_used += event.count;
        // Keeps the remaining balance current during the reading without asking the service again.
        if (rt.subscription.is_loaded()) rt.subscription.value.character_count += event.count;
        break;
      case Kind::Finished: s.status = ReadingStatus{RK::Finished, std::nullopt, false, {}, 0}; break;
      case Kind::Failed: {
        const std::uint64_t line = s.line_offset + event.line;
        if (event.error.kind == ElevenError::Kind::PaidPlanRequired && line < s.lines.size())
          paid_plan_speaker = s.lines[line].speaker;
        s.status = ReadingStatus::failed(std::move(event.error), line);
        break;
      }
    }
  }
  if (paid_plan_speaker && rt.session) {
    // The voice is looked up before and after it joins `paid_plan_voices`, and the reading resumes
    // at the failed line only if the second lookup gives a different one. A voice already on the
    // list is not tried again, which keeps a repeated refusal from looping.
    auto old_voice = voice_for_speaker(rt, app.editor.script, *paid_plan_speaker);
    if (old_voice && std::find(rt.paid_plan_voices.begin(), rt.paid_plan_voices.end(), *old_voice) ==
                         rt.paid_plan_voices.end()) {
      rt.paid_plan_voices.push_back(*old_voice);
      auto new_voice = voice_for_speaker(rt, app.editor.script, *paid_plan_speaker);
      if (new_voice && *new_voice != *old_voice) {
        main::show_toast(app,
                         i18n::voice_fallback(ui::ui_text(app.ui_urdu), app.ui_urdu, voice_label(rt, *old_voice),
                                            voice_label(rt, *new_voice)),
                         ToastKind::Success);
        return play_from_line(app, rt.session->status.failed_line);
      }
    }
  }
  if (scroll_block && *scroll_block && **scroll_block < app.editor.script.blocks.size())
    return scroll_to_block(app, **scroll_block);
  return Task::none();
}

Task scroll_to_block(App& app, std::size_t block) {
  if (block >= app.editor.script.blocks.size()) return Task::none();
  auto start = locate::caret_rect(app.layout, block, 0);
  if (!start) return Task::none();
  auto end = locate::caret_rect(app.layout, block, app.editor.script.blocks[block].text.size());
  // When the end of the block has no position, its start stands in, and only that line is tested
  // for visibility.
  if (!end) end = start;
  const float s = main::effective_zoom(app) * main::pixels_per_point;
  const float top = main::page_top(app, start->page) + start->top * s;
  const float bottom = main::page_top(app, end->page) + end->bottom * s;
  // With the scroll at 1000 and a viewport of 900, a block lying between 1024 and 1700 counts as
  // visible. A block whose top is at 1800 moves the scroll to 1500, a third of the viewport above
  // it; the floor at 0 covers blocks near the top of the first page.
  if (top >= app.scroll_y + 24 && bottom <= app.scroll_y + app.viewport_height - 200) return Task::none();
  app.scroll_y = std::max(top - app.viewport_height / 3, 0.0f);
  main::render_visible_pages(app);
  return main::scroll_pages_to(app.scroll_y);
}

}  // namespace qirt::readthrough
