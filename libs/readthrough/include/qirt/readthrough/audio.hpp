#pragma once
// Sound output and MP3 decoding. One interface for every output: a device
// (PortAudio's default output for the program; a null or WAV-file sink that a
// thread of its own pulls faster than real time, for tests) owns a `Queue` of
// sources. The player thread appends, pauses, resumes and stops; the output's
// own thread pulls samples without ever blocking, allocating or freeing:
// sources reach it through a lock-free ring and ended ones go back through
// another, to be freed by the player thread.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qirt/core/result.hpp"
#include "qirt/readthrough/stretch.hpp"

namespace qirt::audio {

// Interleaved 32-bit samples.
struct Clip {
  std::vector<float> samples;
  std::uint32_t channels = 1;
  std::uint32_t rate = 44100;
  bool operator==(const Clip&) const = default;
};
std::ostream& operator<<(std::ostream&, const Clip&);

struct Format {
  std::uint32_t rate = 44100;
  std::uint32_t channels = 1;
  bool operator==(const Format&) const = default;
};

// The longest line the read-through can speak. Every clip it plays is a reply
// of the speech service or a voice preview, read up to 16 MiB
// (`tts_cache::max_clip_bytes`), and the read-through asks for 128 kbit/s
// MP3: 16 MiB hold 1,048.6 s of it, whatever the length of the line's text
// and however slowly its voice reads. Decoded at the 44.1 kHz in one channel
// it asks for, that is 46 million samples (185 MB); at most, in stereo at
// 48 kHz, 100 million (403 MB). The same 16 MiB at 32 kbit/s would last
// 70 minutes and decode to 400 million.
inline constexpr std::size_t longest_clip_seconds = 1049;

// Decodes MP3 bytes held in memory; an error with the decoder's text when
// they hold no playable audio, and one when they last longer than
// `longest_clip_seconds`, found from the frames' headers before any sample
// is decoded.
Result<Clip> decode_mp3(std::string_view bytes);

// A source being played: the stretched clip and the state of its conversion
// to the device's rate.
struct Entry {
  readthrough::stretch::Stretch source;
  std::uint64_t stop_epoch = 0;
  double step = 1;  // source samples per device frame
  double phase = 0;
  float before = 0, after = 0;
  bool started = false, last = false;
};

// A single-producer, single-consumer ring of entry pointers.
class Ring {
 public:
  static constexpr std::size_t capacity = 256;
  bool push(Entry* entry);
  Entry* front() const;
  void pop();

 private:
  std::array<Entry*, capacity> slots_{};
  std::atomic<std::size_t> head_{0}, tail_{0};
};

class Queue {
 public:
  explicit Queue(Format device) : device_(device) {}
  Queue(const Queue&) = delete;
  Queue& operator=(const Queue&) = delete;
  // The output must no longer pull.
  ~Queue();

  Format format() const { return device_; }

  // Player thread.
  void append(readthrough::stretch::Stretch source);
  void pause();
  void resume();
  bool paused() const { return paused_.load(std::memory_order_relaxed); }
  // Drops everything queued at once.
  void stop();
  // No source left; frees those that ended.
  bool empty();

  // Output thread: fills `frames` interleaved frames, silence where no source
  // plays; gives how many frames came from a source.
  std::size_t pull(float* out, std::size_t frames);

 private:
  void reclaim();
  Format device_;
  Ring incoming_, ended_;
  std::atomic<bool> paused_{false};
  std::atomic<std::uint64_t> stop_epoch_{0};
  std::size_t appended_ = 0, reclaimed_ = 0;
};

class Output {
 public:
  virtual ~Output() = default;
  Queue& queue() { return *queue_; }

 protected:
  std::unique_ptr<Queue> queue_;
};

// PortAudio's default output, 44.1 kHz mono when it takes that, else its own
// rate and channels; "no sound output (...)" when there is none or it fails.
Result<std::unique_ptr<Output>> open_default_output();
// A thread that pulls as fast as it can and throws the samples away.
std::unique_ptr<Output> open_null_output(Format format = {});
// A thread that pulls as fast as it can and writes every block that held
// sound to a 32-bit float WAV file, complete after each block.
Result<std::unique_ptr<Output>> open_wav_output(const std::filesystem::path& path, Format format = {});

// A 32-bit float WAV file as written by `open_wav_output`.
Result<Clip> read_wav(const std::filesystem::path& path);

}  // namespace qirt::audio
