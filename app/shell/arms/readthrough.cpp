// The read-through's arms of the update function, variants 232 to 264.

#include <algorithm>
#include <cmath>

#include "app/readthrough/jobs.hpp"
#include "app/readthrough/session.hpp"
#include "app/shell/arms.hpp"
#include "app/state/messages/read_playback.hpp"
#include "app/state/messages/read_voices.hpp"
#include "app/state/messages/pages_view.hpp"
#include "app/state/toast.hpp"
#include "app/shell/update.hpp"
#include "app/ui/online_errors.hpp"
#include "app/ui/texts.hpp"
#include "qirt/core/script.hpp"
#include "qirt/editor/title.hpp"
#include "qirt/online/updates.hpp"
#include "qirt/core/text.hpp"
#include "qirt/editor/caret.hpp"
#include "qirt/online/keys.hpp"
#include "qirt/readthrough/casting.hpp"

namespace qirt::arms {
namespace {
using RK = ReadingStatus::Kind;

// Gives the session only if it is in the wanted state, and null otherwise, so an arm can test both
// at once. The pointer leads into the app's own session and must not be kept past a call that
// replaces it.
ReadingSession* session_in(App& app, RK kind) {
  auto& s = app.readthrough.session;
  return s && s->status.kind == kind ? &*s : nullptr;
}

Task read_aloud(App& app, Message&) { return main::carry_out(app, readthrough::read_aloud(app)); }

Task start_reading(App& app, Message& m) {
  const auto* p = m.get<msg::StartReading>();
  return p ? readthrough::start_playback(app, p->from == 1) : Task::none();
}

// One button with several meanings: after the end it plays the range again from its start, after
// an interruption it restarts the line, and during playback it switches between pause and resume.
// In the other states it does nothing.
Task pause_or_resume(App& app, Message&) {
  auto& session = app.readthrough.session;
  if (!session) return Task::none();
  if (session->status.kind == RK::Finished) return readthrough::play_from_line(app, session->range_start);
  if (session->status.kind != RK::Playing) return Task::none();
  // An interrupted line is played anew rather than resumed. If no line is current yet, playback
  // starts at the session's line offset.
  if (session->interrupted)
    return readthrough::play_from_line(app, session->status.current_line.value_or(session->line_offset));
  // The status is switched before the command is chosen, so the command follows from the new
  // value: a session that was playing becomes paused and sends Pause.
  session->status.paused = !session->status.paused;
  const bool paused = session->status.paused;
  if (auto player = readthrough::ensure_player(app))
    player::send(*player, player::command(paused ? PlayerCommand::Kind::Pause : PlayerCommand::Kind::Resume));
  return Task::none();
}

Task stop_reading(App& app, Message&) {
  readthrough::stop_reading(app);
  return Task::none();
}

Task tick(App& app, Message&) { return readthrough::handle_player_events(app); }

Task key_edited(App& app, Message& m) {
  if (auto* p = m.get<msg::ElevenLabsKeyChanged>()) {
    app.readthrough.key_field = std::move(p->text);
    // The error belonged to the text as it was last submitted, so the first change to the field
    // takes it away.
    app.readthrough.key_error.reset();
  }
  return Task::none();
}

// Checks the typed key, stores it, and only then uses it and fetches the voices. Either failure
// sets an error and leaves the field filled, so the writer can correct the key without typing it
// again.
Task save_key(App& app, Message&) {
  auto& rt = app.readthrough;
  const auto& t = ui::ui_text(app.ui_urdu);
  const std::string key(text::trim(rt.key_field));
  if (!eleven::is_plausible_key(key)) {
    rt.key_error = std::string(t[ui::slot::that_doesn_t_look_like_319]);
    return Task::none();
  }
  // Storing comes before the session's own key is set, so a key that couldn't be stored doesn't
  // look saved until the next start.
  if (auto stored = keys::store_elevenlabs_key(key); !stored) {
    rt.key_error = std::string(t[ui::slot::the_key_couldn_t_be_320]) + ": " + stored.error().text;
    return Task::none();
  }
  rt.key = KeyState{KeyState::Kind::Key, key};
  rt.key_field.clear();
  rt.key_error.reset();
  return readthrough::fetch_voices(app);
}

// Stops the reading before its key goes, then clears what was loaded for that account, so a key
// entered later doesn't start with another account's voices or plan.
Task forget_key(App& app, Message&) {
  readthrough::stop_reading(app);
  keys::delete_elevenlabs_key();
  auto& rt = app.readthrough;
  rt.key = KeyState{KeyState::Kind::None, {}};
  rt.account_voices = {};
  rt.subscription = {};
  return Task::none();
}

Task account_voices_loaded(App& app, Message& m) {
  auto* p = m.get<msg::AccountVoicesLoaded>();
  if (!p) return Task::none();
  auto& rt = app.readthrough;
  if (!p->result) {
    // A failed load replaces the list with its error but leaves the narrator's voice chosen, since
    // a failure says nothing about whether that voice still exists.
    rt.account_voices = LoadState<std::vector<Voice>>::failed(p->result.error());
    return Task::none();
  }
  const auto& voices = p->result.value();
  // A narrator voice that the account no longer has is unset. An empty list counts too: none_of is
  // true for it, and the choice is dropped.
  if (rt.narrator_voice && std::none_of(voices.begin(), voices.end(),
                                        [&](const Voice& v) { return v.voice_id == *rt.narrator_voice; }))
    rt.narrator_voice.reset();
  rt.account_voices = LoadState<std::vector<Voice>>::loaded(voices);
  return Task::none();
}

Task subscription_loaded(App& app, Message& m) {
  auto* p = m.get<msg::SubscriptionLoaded>();
  if (!p) return Task::none();
  auto& rt = app.readthrough;
  if (!p->result) {
    rt.subscription = LoadState<Subscription>::failed(p->result.error());
    return Task::none();
  }
  // The voices noted as needing a paid plan are forgotten once the subscription is not free; on a
  // free one the notes stay.
  if (!p->result.value().free) rt.paid_plan_voices.clear();
  rt.subscription = LoadState<Subscription>::loaded(p->result.value());
  return Task::none();
}

Task library_voices_loaded(App& app, Message& m) {
  auto* p = m.get<msg::LibraryVoicesLoaded>();
  if (!p) return Task::none();
  auto& rt = app.readthrough;
  if (!p->result) {
    rt.library_voices = LoadState<std::vector<Voice>>::failed(p->result.error());
    return Task::none();
  }
  // A copy, because the list is thinned out below before it is stored.
  std::vector<Voice> voices = p->result.value();
  // Voices the account already has are left out of the library list. If the account's voices
  // aren't loaded, get gives null and the list is stored whole.
  if (const auto* account = rt.account_voices.get()) readthrough::drop_library_voices_already_added(voices, *account);
  rt.library_voices = LoadState<std::vector<Voice>>::loaded(std::move(voices));
  return Task::none();
}

Task toggle_picker(App& app, Message& m) {
  const auto* p = m.get<msg::ToggleVoicePicker>();
  if (!p) return Task::none();
  // A default picker is the closed one, and a target that is neither the narrator nor a character
  // leaves it so.
  VoicePicker wanted;
  if (std::holds_alternative<msg::ToggleVoicePicker::Narrator>(p->target)) wanted.kind = VoicePicker::Kind::Narrator;
  if (const auto* name = std::get_if<std::string>(&p->target)) wanted = {VoicePicker::Kind::Character, *name};
  auto& picker = app.readthrough.voice_picker;
  // Asking for the open picker again closes it, and asking for another switches over directly:
  // with the narrator's open, the narrator closes it and a character's name opens that
  // character's.
  picker = picker == wanted ? VoicePicker{} : wanted;
  return Task::none();
}

Task set_narrator(App& app, Message& m) {
  auto* p = m.get<msg::SetNarratorVoice>();
  if (!p) return Task::none();
  app.readthrough.narrator_voice = p->voice;
  app.readthrough.voice_picker = {};
  // The current line is played again so that the new voice is heard at once and not only from the
  // next line.
  return readthrough::replay_current_line(app);
}

Task set_fast(App& app, Message& m) {
  if (const auto* p = m.get<msg::SetReadFast>()) app.readthrough.fast_english = p->on;
  return Task::none();
}

Task set_speed(App& app, Message& m) {
  const auto* p = m.get<msg::SetReadSpeed>();
  // A speed that is not a number would make every position undefined.
  if (!p || !std::isfinite(p->speed)) return Task::none();
  auto& rt = app.readthrough;
  rt.speed = readthrough::clamp_speed(p->speed);
  // A player that already exists gets the clamped speed too; without one, the stored speed is all
  // there is to change.
  if (rt.player) rt.player->speed->store(rt.speed);
  return Task::none();
}

Task gender_filter(App& app, Message& m) {
  if (auto* p = m.get<msg::SetVoiceGenderFilter>()) app.readthrough.gender_filter = p->filter;
  return Task::none();
}

Task style_filter(App& app, Message& m) {
  if (auto* p = m.get<msg::SetVoiceStyleFilter>()) app.readthrough.style_filter = p->filter;
  return Task::none();
}

// The reading in progress is stopped first, so read_aloud begins afresh and doesn't meet a session
// still under way.
Task read_from_here(App& app, Message&) {
  readthrough::stop_reading(app);
  return main::carry_out(app, readthrough::read_aloud(app));
}

// Moves playback by the message's step within the range being read. It needs a playing session
// with a current line, since the step counts from that line.
Task step_line(App& app, Message& m) {
  const auto* p = m.get<msg::StepReadingLine>();
  ReadingSession* s = session_in(app, RK::Playing);
  if (!p || !s || !s->status.current_line) return Task::none();
  // range_end lies one past the last line. The test for 0 keeps the unsigned subtraction from
  // wrapping, and the outer max keeps the upper bound from falling below the lower one, which
  // clamp requires.
  const std::int64_t last = static_cast<std::int64_t>(std::max(s->range_start, s->range_end == 0 ? 0 : s->range_end - 1));
  const std::int64_t target = std::clamp(static_cast<std::int64_t>(*s->status.current_line) + p->step,
                                         static_cast<std::int64_t>(s->range_start), last);
  return readthrough::play_from_line(app, static_cast<std::uint64_t>(target));
}

// Goes on from a finished range to the end of the script: 0 to 12 out of 40 lines becomes 12 to
// 40. A range that already reached the last line has nothing to go on to.
Task read_on(App& app, Message&) {
  ReadingSession* s = session_in(app, RK::Finished);
  if (!s || s->range_end >= s->lines.size()) return Task::none();
  // The start takes over the old end before the end is changed; the other order would lose the
  // place where reading stopped.
  s->range_start = s->range_end;
  s->range_end = s->lines.size();
  return readthrough::play_from_line(app, s->range_start);
}

// Like read_on, but the new range covers only the lines left in the scene that follows the
// finished range, and the caret moves along to the first of them.
Task read_next_scene(App& app, Message&) {
  ReadingSession* s = session_in(app, RK::Finished);
  if (!s || s->range_end >= s->lines.size()) return Task::none();
  const std::size_t n = readthrough::lines_left_in_scene(app.editor.script.blocks, s->lines, s->range_end);
  s->range_start = s->range_end;
  s->range_end = s->range_start + std::max<std::size_t>(n, 1);
  // A line may have no block, and the session's block indexes are compared with the script as it
  // is now, which may have become shorter since the lines were made.
  if (const auto& block = s->lines[s->range_start].block; block && *block < app.editor.script.blocks.size())
    editor::move_caret_to(app.editor, *block, 0, false);
  return readthrough::play_from_line(app, s->range_start);
}

Task read_again(App& app, Message&) {
  ReadingSession* s = session_in(app, RK::Finished);
  return s ? readthrough::play_from_line(app, s->range_start) : Task::none();
}

// Plays from a chosen line while a reading is playing or finished. The other states are refused,
// and so is a line outside the range.
Task play_line(App& app, Message& m) {
  const auto* p = m.get<msg::PlayFromLine>();
  auto& s = app.readthrough.session;
  if (!p || !s || (s->status.kind != RK::Playing && s->status.kind != RK::Finished)) return Task::none();
  if (p->line < s->range_start || p->line >= s->range_end) return Task::none();
  return readthrough::play_from_line(app, p->line);
}

// Picks a failed reading up at the line that failed, so the lines before it aren't heard again.
Task retry(App& app, Message&) {
  ReadingSession* s = session_in(app, RK::Failed);
  return s ? readthrough::play_from_line(app, s->status.failed_line) : Task::none();
}

Task set_character_voice(App& app, Message& m) {
  auto* p = m.get<msg::SetCharacterVoice>();
  if (!p) return Task::none();
  // Stays empty when the message names no voice, which passes on "no voice" instead of an empty
  // name. Otherwise it only views the message's text, which outlives the call.
  std::optional<std::string_view> voice;
  if (p->voice) voice = *p->voice;
  title::set_character_voice(app.editor, p->character, voice);
  app.readthrough.voice_picker = {};
  return readthrough::replay_current_line(app);
}

Task narrator_sample(App& app, Message&) { return readthrough::play_narrator_sample(app); }

Task voice_sample(App& app, Message& m) {
  const auto* p = m.get<msg::PlayVoiceSample>();
  return p ? readthrough::play_voice_sample(app, p->voice) : Task::none();
}

Task open_key_page(App& app, Message&) {
  updates::open_url(app.online.endpoints.eleven_key_page, app.online.open_url);
  return Task::none();
}

Task open_pricing(App& app, Message&) {
  updates::open_url(app.online.endpoints.eleven_pricing_page, app.online.open_url);
  return Task::none();
}

// Starts adding a library voice to the account. It needs a key, a loaded library list and an entry
// with an owner, whose id is part of the request; if one is missing, nothing is sent.
Task add_library_voice(App& app, Message& m) {
  const auto* p = m.get<msg::AddLibraryVoice>();
  auto key = readthrough::api_key(app);
  const auto* library = app.readthrough.library_voices.get();
  if (!p || !key || !library) return Task::none();
  auto it = std::find_if(library->begin(), library->end(), [&](const Voice& v) { return v.voice_id == p->voice; });
  if (it == library->end() || !it->owner_id) return Task::none();
  // Marks the voice as being added until library_voice_added clears the mark.
  app.readthrough.adding_voice = p->voice;
  return readthrough_jobs::add_library_voice(app.online.endpoints, *key, *it->owner_id, it->voice_id, it->name,
                                             p->character);
}

// Finishes what add_library_voice began: the voice's record moves from the library list to the
// account's under its new id, and the voice is then given to the character it was added for, or to
// the narrator. This saves loading both lists again.
Task library_voice_added(App& app, Message& m) {
  auto* p = m.get<msg::LibraryVoiceAdded>();
  if (!p) return Task::none();
  auto& rt = app.readthrough;
  // Cleared before the result is looked at, so a failed attempt doesn't leave the voice marked as
  // being added.
  rt.adding_voice.reset();
  if (!p->result) {
    main::show_toast(app, i18n::eleven_error_text(ui::ui_text(app.ui_urdu), app.ui_urdu, p->result.error()),
                     ToastKind::Problem);
    return Task::none();
  }
  const std::string new_id = p->result.value();
  std::optional<Voice> record;
  if (rt.library_voices.is_loaded()) {
    auto& list = rt.library_voices.value;
    auto it = std::find_if(list.begin(), list.end(), [&](const Voice& v) { return v.voice_id == p->library_voice; });
    if (it != list.end()) {
      // The copy has to come before the erase, which destroys the element and invalidates the
      // iterator.
      record = *it;
      list.erase(it);
    }
  }
  // Without a loaded account list the record has nowhere to go, but the voice is still assigned
  // below by its new id.
  if (record && rt.account_voices.is_loaded()) {
    record->voice_id = new_id;
    // The owner belongs to a library entry, and the voice is now one of the account's own.
    record->owner_id.reset();
    rt.account_voices.value.push_back(std::move(*record));
    eleven::sort_voices(rt.account_voices.value);
  }
  // Sent as ordinary messages, so the picker closes and the current line is replayed just as when
  // a voice is picked by hand.
  if (!p->character) return main::update(app, msg::SetNarratorVoice{new_id});
  return main::update(app, msg::SetCharacterVoice{*p->character, new_id});
}

// Chooses another scene before the reading starts, so it needs a session that is ready and not yet
// playing.
Task step_scene(App& app, Message& m) {
  const auto* p = m.get<msg::StepReadingScene>();
  if (!p || !session_in(app, RK::Ready)) return Task::none();
  const auto headings = script::scene_heading_indices(app.editor.script.blocks).size();
  // Without headings the upper bound below would be -1, under the lower bound of 0, which clamp
  // doesn't allow.
  if (headings == 0) return Task::none();
  const auto current = static_cast<std::int64_t>(readthrough::reading_scene_index(app).value_or(0));
  // The step stops at the first and last scene: with 5 headings, a step of 1 from scene 4 stays at
  // 4. A missing current scene counts as 0.
  const auto target = std::clamp<std::int64_t>(current + p->step, 0, static_cast<std::int64_t>(headings) - 1);
  return readthrough::go_to_scene(app, static_cast<std::size_t>(target));
}

// Reads a given scene from wherever the writer is. The order matters: the old reading stops, then
// going to the scene moves the caret on the pages, and only then is read_aloud called. The scroll
// and the reading are returned as one batch.
Task read_scene_aloud(App& app, Message& m) {
  const auto* p = m.get<msg::ReadSceneAloud>();
  if (!p) return Task::none();
  readthrough::stop_reading(app);
  Task scene = main::update(app, msg::GoToScene{p->scene});
  Task read = main::carry_out(app, readthrough::read_aloud(app));
  return batch({std::move(scene), std::move(read)});
}

}  // namespace

// The arms in the order of their messages: an entry's place is its message's number less 232, so
// set_speed at place 14 answers 246. A row put in at the wrong place would hand messages to the
// wrong arms, and those would do nothing because their payload test fails.
constexpr std::array<Arm, 33> readthrough = {
    read_aloud,            // 232 ReadAloud
    start_reading,         // 233 StartReading
    pause_or_resume,       // 234 PauseOrResumeReading
    stop_reading,          // 235 StopReading
    tick,                  // 236 ReadThroughTick
    key_edited,            // 237 ElevenLabsKeyChanged
    save_key,              // 238 SaveElevenLabsKey
    forget_key,            // 239 ForgetElevenLabsKey
    account_voices_loaded, // 240 AccountVoicesLoaded
    subscription_loaded,   // 241 SubscriptionLoaded
    toggle_picker,         // 242 ToggleVoicePicker
    set_narrator,          // 243 SetNarratorVoice
    set_character_voice,   // 244 SetCharacterVoice
    set_fast,              // 245 SetReadFast
    set_speed,             // 246 SetReadSpeed
    narrator_sample,       // 247 PlayNarratorSample
    open_key_page,         // 248 OpenElevenLabsKeyPage
    library_voices_loaded, // 249 LibraryVoicesLoaded
    gender_filter,         // 250 SetVoiceGenderFilter
    style_filter,          // 251 SetVoiceStyleFilter
    voice_sample,          // 252 PlayVoiceSample
    add_library_voice,     // 253 AddLibraryVoice
    library_voice_added,   // 254 LibraryVoiceAdded
    read_from_here,        // 255 ReadAloudFromHere
    step_line,             // 256 StepReadingLine
    read_on,               // 257 ReadOn
    read_next_scene,       // 258 ReadNextScene
    step_scene,            // 259 StepReadingScene
    read_scene_aloud,      // 260 ReadSceneAloud
    read_again,            // 261 ReadAgain
    play_line,             // 262 PlayFromLine
    retry,                 // 263 RetryReading
    open_pricing,          // 264 OpenElevenLabsPricing
};
// Checks the table against both message groups at compile time, so a message added to either needs
// its row here before the program builds.
static_assert(covers_groups(readthrough, first_readthrough_message, {MessageGroup::ReadPlayback, MessageGroup::ReadVoices}));

}  // namespace qirt::arms
