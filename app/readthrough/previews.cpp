// Hearing a voice before choosing it: a library or account voice's preview
// clip, and the narrator reading one sample line.

#include "app/readthrough/session.hpp"
#include "qirt/readthrough/casting.hpp"

namespace qirt::readthrough {
namespace {

constexpr std::string_view narrator_sample_english = "This is how Qirt reads your script aloud.";
constexpr std::string_view narrator_sample_urdu = "Qirt آپ کا اسکرپٹ ایسے پڑھ کر سناتا ہے۔";

// Gives null when the list is not loaded, the voice is not in it, or the voice has no preview. The
// pointer refers into the list, so it must not be kept past a change to that list.
const Voice* with_preview(const LoadState<std::vector<Voice>>& list, std::string_view id) {
  if (const auto* voices = list.get())
    for (const Voice& v : *voices)
      if (v.voice_id == id && v.preview_url) return &v;
  return nullptr;
}

}  // namespace

Task play_voice_sample(App& app, const std::string& voice_id) {
  auto& rt = app.readthrough;
  const Voice* voice = with_preview(rt.account_voices, voice_id);
  // The account's list comes first; the library is searched when the account has no such voice, or
  // has it without a preview.
  if (!voice) voice = with_preview(rt.library_voices, voice_id);
  if (!voice) return Task::none();
  const std::string address = *voice->preview_url;
  // The sample is sent to the same player as the reading, so the session is marked interrupted and
  // paused but keeps its lines and place. `start_playback` and `play_from_line` clear the
  // interrupted mark.
  if (rt.session && rt.session->status.kind == ReadingStatus::Kind::Playing) {
    rt.session->interrupted = true;
    rt.session->status.paused = true;
  }
  // Samples and sessions draw from one counter, so the sample's events cannot match the session's
  // generation and `handle_player_events` will not take them for reading progress.
  rt.sample_generation = ++rt.generation;
  rt.sample_voice = voice_id;
  // A missing key does not stop a preview: the job carries the clip's address and no voice, model
  // or text.
  const std::string key = api_key(app).value_or("");
  auto player = ensure_player(app);
  if (!player) {
    rt.sample_voice.reset();
    main::show_toast(app, player.error().text, ToastKind::Problem);
    return Task::none();
  }
  player::send(*player, player::play(key, {SynthesisJob{"", "", "", address, false}}, rt.sample_generation));
  return Task::none();
}

Task play_narrator_sample(App& app) {
  auto& rt = app.readthrough;
  auto key = api_key(app);
  auto narrator = narrator_voice(rt);
  if (!key || !narrator) return Task::none();
  const bool urdu = app.ui_urdu;
  // The line has no block, so `replay_current_line` and `reading_scene_index` pass over this
  // session and it causes no scrolling.
  ReadingLine line{std::string(urdu ? narrator_sample_urdu : narrator_sample_english), std::nullopt, std::nullopt, urdu};
  // The job takes its text from the line, so it must be built before the line is moved into the
  // session.
  SynthesisJob job{*narrator, model_for(rt, urdu), line.text, std::nullopt, urdu};
  ReadingSession session;
  session.status = ReadingStatus::playing(std::nullopt);
  session.lines = {std::move(line)};
  session.generation = ++rt.generation;
  session.scene_end = 1;
  session.range_end = 1;
  // This replaces whatever reading was prepared or under way; unlike a voice clip, the narrator
  // sample leaves nothing to return to.
  rt.session = std::move(session);
  auto player = ensure_player(app);
  if (!player) {
    rt.session->status = ReadingStatus::failed(ElevenError{ElevenError::Kind::Other, player.error().text}, 0);
    return Task::none();
  }
  player::send(*player, player::play(*key, {std::move(job)}, rt.session->generation));
  return Task::none();
}

}  // namespace qirt::readthrough
