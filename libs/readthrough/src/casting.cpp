/*
 * Decides which voice and model speak each line and turns lines into synthesis jobs. A line's
 * speaker leads to the profile's voice, or else to one cast from the account's voices by a hash of
 * the name; a line without a speaker gets the narrator's voice. Each choice passes over voices the
 * service has refused for the plan, and the character estimate is built from the same jobs that
 * would be played.
 */
#include "qirt/readthrough/casting.hpp"

#include <algorithm>

#include "qirt/core/text.hpp"
#include "qirt/readthrough/tts_cache.hpp"

namespace qirt::readthrough {
namespace {

bool refused_for_plan(const ReadThroughState& state, std::string_view id) {
  return std::find(state.paid_plan_voices.begin(), state.paid_plan_voices.end(), id) != state.paid_plan_voices.end();
}

// Null both while the voices are not loaded and when the id is not among them. The pointer goes
// into the state's own list and lasts only as long as that list is unchanged.
const Voice* account_voice(const ReadThroughState& state, std::string_view id) {
  const auto* voices = state.account_voices.get();
  if (!voices) return nullptr;
  auto it = std::find_if(voices->begin(), voices->end(), [&](const Voice& v) { return v.voice_id == id; });
  return it == voices->end() ? nullptr : &*it;
}

}  // namespace

bool is_voice_usable(const ReadThroughState& state, const Voice& voice) {
  // Until the subscription has loaded, only the list of refused voices rules a voice out.
  if (const auto* plan = state.subscription.get(); plan && plan->free) {
    if (voice.owner_id || voice.from_library) return false;
    if (voice.category == "famous" || voice.category == "professional" || voice.category == "high_quality")
      return false;
  }
  return !refused_for_plan(state, voice.voice_id);
}

// The results point into `voices`, which must outlive them unchanged.
std::vector<const Voice*> collect_usable_voices(const std::vector<Voice>& voices,
                                                const std::optional<std::string>& excluded,
                                                const ReadThroughState& state) {
  std::vector<const Voice*> out;
  for (const Voice& v : voices)
    if (is_voice_usable(state, v) && (!excluded || v.voice_id != *excluded)) out.push_back(&v);
  return out;
}

std::optional<std::string> narrator_voice(const ReadThroughState& state) {
  if (state.narrator_voice && !refused_for_plan(state, *state.narrator_voice)) {
    const Voice* chosen = account_voice(state, *state.narrator_voice);
    // A chosen voice that the account list does not show is kept, as nothing is known against it;
    // only a listed, unusable one falls through to the first usable voice.
    if (!chosen || is_voice_usable(state, *chosen)) return state.narrator_voice;
  }
  if (const auto* voices = state.account_voices.get())
    for (const Voice& v : *voices)
      if (is_voice_usable(state, v)) return v.voice_id;
  return std::nullopt;
}

std::uint64_t fnv1a_64(std::string_view bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  // Bytes are taken unsigned, so those of Urdu letters are not sign-extended, and the product
  // wraps modulo 2^64. The result is the same on every run, which std::hash does not promise.
  for (unsigned char byte : bytes) h = (h ^ byte) * 0x100000001b3ull;
  return h;
}

std::optional<std::string> cast_voice(const ReadThroughState& state, std::string_view name) {
  auto narrator = narrator_voice(state);
  const auto* voices = state.account_voices.get();
  if (!voices) return std::nullopt;
  auto candidates = collect_usable_voices(*voices, narrator, state);
  if (candidates.empty()) return narrator;
  // Upper-casing gives "Sara" and "SARA" one voice. A hash of 17 with 5 candidates picks index 2;
  // a change in the number of candidates can therefore recast a character, and two names may share
  // a voice.
  return candidates[fnv1a_64(text::to_upper(name)) % candidates.size()]->voice_id;
}

std::optional<std::string> voice_for_speaker(const ReadThroughState& state, const Script& script,
                                             const std::optional<std::string>& speaker) {
  if (!speaker) return narrator_voice(state);
  const Profile* profile = script.find_profile(*speaker);
  if (!profile || !profile->voice) return cast_voice(state, *speaker);
  const std::string& v = *profile->voice;
  if (refused_for_plan(state, v)) return cast_voice(state, *speaker);
  if (const Voice* listed = account_voice(state, v); listed && !is_voice_usable(state, *listed))
    return cast_voice(state, *speaker);
  return v;
}

std::string model_for(const ReadThroughState& state, bool right_to_left) {
  return std::string(state.fast_english && !right_to_left ? flash_model : full_model);
}

std::optional<SynthesisJob> line_job(const ReadThroughState& state, const Script& script, const ReadingLine& line) {
  auto voice = voice_for_speaker(state, script, line.speaker);
  if (!voice) return std::nullopt;
  return SynthesisJob{std::move(*voice), model_for(state, line.right_to_left), line.text, std::nullopt,
                      line.right_to_left};
}

std::optional<std::vector<SynthesisJob>> line_jobs(const ReadThroughState& state, const Script& script,
                                                   std::span<const ReadingLine> lines) {
  std::vector<SynthesisJob> jobs;
  jobs.reserve(lines.size());
  for (const ReadingLine& line : lines) {
    auto job = line_job(state, script, line);
    // All or nothing: skipping a line would shift the later jobs, and job indexes must match line
    // indexes.
    if (!job) return std::nullopt;
    jobs.push_back(std::move(*job));
  }
  return jobs;
}

std::optional<std::uint64_t> estimate_characters(const ReadThroughState& state, const Script& script,
                                                 std::span<const ReadingLine> lines) {
  auto jobs = line_jobs(state, script, lines);
  if (!jobs) return std::nullopt;
  std::uint64_t total = 0;
  for (const auto& job : *jobs) {
    // A cached clip is not synthesised again, so it adds nothing.
    if (tts_cache::is_cached(job.model_id, job.voice_id, job.urdu, job.text)) continue;
    std::uint64_t count = text::char_count(job.text);
    // The flash model counts half, rounded up for each line: 101 characters give 101 - 50 = 51.
    total += job.model_id == flash_model ? count - count / 2 : count;
  }
  return total;
}

std::optional<std::string> voice_name(const ReadThroughState& state, std::string_view voice_id) {
  if (const Voice* v = account_voice(state, voice_id)) return v->name;
  return std::nullopt;
}

void drop_library_voices_already_added(std::vector<Voice>& library, const std::vector<Voice>& account) {
  std::erase_if(library, [&](const Voice& l) {
    // Both id and name must match, so a library voice whose id is in the account under another
    // name stays listed.
    return std::any_of(account.begin(), account.end(),
                       [&](const Voice& a) { return a.voice_id == l.voice_id && a.name == l.name; });
  });
}

}  // namespace qirt::readthrough
