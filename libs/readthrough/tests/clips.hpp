#pragma once
// Clips made once per test process: a 1 s 440 Hz tone and an English and an
// Urdu line spoken by espeak-ng, each encoded by lame as 44.1 kHz 128 kbit/s
// MP3, plus a truncated clip and random bytes.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <random>
#include <sstream>
#include <string>

namespace qirt::testing {

struct Clips {
  std::string tone, english, urdu, truncated, random;
  // One second of 48 kHz stereo at 32 kbit/s, each frame whole on its own
  // (no bit reservoir, no information frame): the most sound a byte of MP3
  // holds, which copies of it put end to end keep; and one second of 8 kHz
  // mono at 8 kbit/s made the same way.
  std::string dense, narrow;
};

namespace detail {

inline std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// One second of a 440 Hz tone, 16-bit, in every channel.
inline void write_tone_wav(const std::filesystem::path& path, std::uint32_t rate = 44100, std::uint16_t channels = 1) {
  const std::uint32_t frames = rate, bytes = frames * 2 * channels;
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16), u16(1), u16(channels), u32(rate), u32(rate * 2 * channels), u16(static_cast<std::uint16_t>(2 * channels)),
      u16(16);
  out.write("data", 4);
  u32(bytes);
  for (std::uint32_t i = 0; i < frames; ++i)
    for (std::uint16_t c = 0; c < channels; ++c)
      u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(16000 * std::sin(2 * std::numbers::pi * 440 * i / rate))));
}

inline std::optional<Clips> make(std::string& why) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "qirt-clips-XXXXXX").string();
  fs::path dir = ::mkdtemp(pattern.data());
  write_tone_wav(dir / "tone.wav");
  write_tone_wav(dir / "stereo.wav", 48000, 2);
  const std::string d = dir.string();
  const std::string commands[] = {
      "espeak-ng -w '" + d + "/english.wav' 'The kettle is singing in the kitchen.'",
      "espeak-ng -v ur -w '" + d + "/urdu.wav' 'باورچی خانے میں کیتلی گا رہی ہے'",
      "lame --quiet --resample 44.1 -b 128 '" + d + "/tone.wav' '" + d + "/tone.mp3'",
      "lame --quiet --resample 44.1 -b 128 '" + d + "/english.wav' '" + d + "/english.mp3'",
      "lame --quiet --resample 44.1 -b 128 '" + d + "/urdu.wav' '" + d + "/urdu.mp3'",
      "lame --quiet --resample 48 -m s -b 32 --cbr --nores -t '" + d + "/stereo.wav' '" + d + "/dense.mp3'",
      "lame --quiet --resample 8 -m m -b 8 --cbr --nores -t '" + d + "/tone.wav' '" + d + "/narrow.mp3'",
  };
  for (const auto& command : commands)
    if (std::system((command + " 2>/dev/null").c_str()) != 0) {
      why = "could not run: " + command;
      return std::nullopt;
    }
  Clips clips{read_all(dir / "tone.mp3"), read_all(dir / "english.mp3"), read_all(dir / "urdu.mp3"), {}, {}};
  clips.truncated = clips.english.substr(0, clips.english.size() / 3);
  clips.dense = read_all(dir / "dense.mp3");
  clips.narrow = read_all(dir / "narrow.mp3");
  std::mt19937 random(25);
  for (int i = 0; i < 20000; ++i) clips.random.push_back(static_cast<char>(random() & 0xFF));
  fs::remove_all(dir);
  return clips;
}

}  // namespace detail

// A clip made of copies of one clip put end to end.
inline std::string repeated(const std::string& clip, std::size_t copies) {
  std::string out;
  out.reserve(clip.size() * copies);
  for (std::size_t k = 0; k < copies; ++k) out += clip;
  return out;
}

// None (with the reason) when espeak-ng or lame cannot run.
inline const Clips* shared_clips(std::string& why) {
  static std::string reason;
  static const std::optional<Clips> clips = detail::make(reason);
  why = reason;
  return clips ? &*clips : nullptr;
}

}  // namespace qirt::testing
