#pragma once
// The disk cache of spoken clips: one MP3 file per clip in
// $XDG_CACHE_HOME/qirt/read-through (else ~/.cache/qirt/read-through), named
// by the SHA-256 of the model id, voice id, language code and text. No
// failure of the cache is reported: a clip that cannot be read is fetched
// again, one that cannot be written plays from memory.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qirt::tts_cache {

// Larger files are not read (a miss).
inline constexpr std::size_t max_clip_bytes = 16u << 20;

// None when neither XDG_CACHE_HOME nor HOME gives an absolute folder.
std::optional<std::filesystem::path> folder();
// 64 lower-case hexadecimal digits and ".mp3".
std::string file_name(std::string_view model_id, std::string_view voice_id, bool urdu, std::string_view text);
std::optional<std::filesystem::path> key(std::string_view model_id, std::string_view voice_id, bool urdu,
                                         std::string_view text);
// The whole file; none when missing, unreadable, not a regular file or too large.
std::optional<std::string> load(std::string_view model_id, std::string_view voice_id, bool urdu,
                                std::string_view text);
// Writes a temporary file of its own, then renames it into place, so a reader
// never sees half a clip.
void store(std::string_view model_id, std::string_view voice_id, bool urdu, std::string_view text,
           std::string_view bytes);
// Forgets a clip that turned out not to play, so it is fetched anew.
void remove(std::string_view model_id, std::string_view voice_id, bool urdu, std::string_view text);
// A regular file exists at `key`.
bool is_cached(std::string_view model_id, std::string_view voice_id, bool urdu, std::string_view text);

}  // namespace qirt::tts_cache
