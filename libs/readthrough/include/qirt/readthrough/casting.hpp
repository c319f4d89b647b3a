#pragma once
// Voice casting: the narrator's voice, a voice for every character (the
// profile's, else one drawn from the account's voices by a stable hash of
// the name), the model of a line, the jobs of a range of lines and what a
// reading will cost. Nothing is stored: the cast is worked out every time.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qirt/core/model.hpp"
#include "qirt/readthrough/state.hpp"

namespace qirt::readthrough {

inline constexpr std::string_view flash_model = "eleven_flash_v2_5";
inline constexpr std::string_view full_model = "eleven_v4";

// Free plans cannot use shared-library or premium voices; voices refused for
// a paid plan during this run are never usable.
bool is_voice_usable(const ReadThroughState& state, const Voice& voice);
// The usable voices in list order, without `excluded`.
std::vector<const Voice*> collect_usable_voices(const std::vector<Voice>& voices,
                                                const std::optional<std::string>& excluded,
                                                const ReadThroughState& state);
std::optional<std::string> narrator_voice(const ReadThroughState& state);
// FNV-1a 64 of the bytes.
std::uint64_t fnv1a_64(std::string_view bytes);
// A character's voice drawn from the usable account voices other than the
// narrator's; the narrator's when there is no other.
std::optional<std::string> cast_voice(const ReadThroughState& state, std::string_view name);
std::optional<std::string> voice_for_speaker(const ReadThroughState& state, const Script& script,
                                             const std::optional<std::string>& speaker);
std::string model_for(const ReadThroughState& state, bool right_to_left);
std::optional<SynthesisJob> line_job(const ReadThroughState& state, const Script& script, const ReadingLine& line);
// None as soon as one line has no voice: never a partial list.
std::optional<std::vector<SynthesisJob>> line_jobs(const ReadThroughState& state, const Script& script,
                                                   std::span<const ReadingLine> lines);
// Characters a reading will use: cached clips cost nothing, the fast model
// the larger half.
std::optional<std::uint64_t> estimate_characters(const ReadThroughState& state, const Script& script,
                                                 std::span<const ReadingLine> lines);
std::optional<std::string> voice_name(const ReadThroughState& state, std::string_view voice_id);
// Removes library voices the account already holds (same id and name).
void drop_library_voices_already_added(std::vector<Voice>& library, const std::vector<Voice>& account);

}  // namespace qirt::readthrough
