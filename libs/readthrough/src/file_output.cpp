// Outputs for tests and machines without sound: a thread pulls the queue
// much faster than real time and drops the samples or writes them to a WAV
// file.

#include <cstdio>
#include <cstring>
#include <thread>

#include "qirt/readthrough/audio.hpp"

namespace qirt::audio {
namespace {

constexpr std::size_t block_frames = 256;

// Writes the lowest byte first whatever the machine's own order, as WAV requires: 0x01020304 goes
// out as 04 03 02 01.
void put_u32(std::FILE* f, std::uint32_t v) {
  unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                        static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  std::fwrite(b, 1, 4, f);
}
void put_u16(std::FILE* f, std::uint16_t v) {
  unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
  std::fwrite(b, 1, 2, f);
}

// Rewrites the header for `frames` frames and puts the position back at the end.
void write_header(std::FILE* f, Format format, std::uint64_t frames) {
  const auto data = static_cast<std::uint32_t>(frames * format.channels * 4);
  std::fseek(f, 0, SEEK_SET);
  std::fwrite("RIFF", 1, 4, f);
  // This size leaves out the 8 bytes of the RIFF tag and of the field itself, so the 44-byte
  // header adds 36 to the data.
  put_u32(f, 36 + data);
  std::fwrite("WAVEfmt ", 1, 8, f);
  put_u32(f, 16);
  put_u16(f, 3);  // IEEE float
  put_u16(f, static_cast<std::uint16_t>(format.channels));
  put_u32(f, format.rate);
  put_u32(f, format.rate * format.channels * 4);
  put_u16(f, static_cast<std::uint16_t>(format.channels * 4));
  put_u16(f, 32);
  std::fwrite("data", 1, 4, f);
  put_u32(f, data);
  std::fseek(f, 0, SEEK_END);
}

// Takes over the file and closes it at the end; a null file means that the pulled samples are
// dropped. After construction only the thread touches the file until the destructor has joined it.
class PulledOutput final : public Output {
 public:
  PulledOutput(Format format, std::FILE* file) : file_(file) {
    queue_ = std::make_unique<Queue>(format);
    if (file_) write_header(file_, format, 0);
    // Started last, because run uses the queue at once and expects the position to be just after
    // the header.
    thread_ = std::jthread([this](std::stop_token stop) { run(stop); });
  }
  ~PulledOutput() override {
    thread_.request_stop();
    // Joined before the file is closed, since run may still be writing a block when the stop is
    // requested.
    thread_.join();
    if (file_) std::fclose(file_);
  }

 private:
  void run(const std::stop_token& stop) {
    const Format format = queue_->format();
    std::vector<float> block(block_frames * format.channels);
    std::uint64_t written = 0;
    while (!stop.stop_requested()) {
      std::size_t made = queue_->pull(block.data(), block_frames);
      if (made == 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        continue;
      }
      if (file_) {
        std::fwrite(block.data(), sizeof(float), block.size(), file_);
        // Counts the whole block, as the write above does, so the header always agrees with the
        // data. One stereo block adds 256 * 2 * 4 = 2048 bytes.
        written += block_frames;
        // Renewed after every block and then flushed, so the file can be read as a complete WAV
        // while the output is still open.
        write_header(file_, format, written);
        std::fflush(file_);
      }
      // At 44100 Hz a block lasts about 5.8 ms, so a pause of 0.1 ms keeps the thread far ahead of
      // real time without spinning.
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  }

  std::FILE* file_ = nullptr;
  std::jthread thread_;
};

std::uint32_t read_u32(const unsigned char* b) {
  return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

}  // namespace

std::unique_ptr<Output> open_null_output(Format format) { return std::make_unique<PulledOutput>(format, nullptr); }

Result<std::unique_ptr<Output>> open_wav_output(const std::filesystem::path& path, Format format) {
  // An existing file is emptied. Update mode allows write_header to seek back and overwrite the
  // start.
  std::FILE* file = std::fopen(path.c_str(), "w+b");
  if (!file) return make_error("could not write " + path.string() + " (" + std::strerror(errno) + ")");
  return std::unique_ptr<Output>(std::make_unique<PulledOutput>(format, file));
}

// Reads the fixed 44-byte layout that write_header produces and no other: format 3 at byte 20, 32
// bits at byte 34. A WAV with further chunks before its data does not fit these offsets.
Result<Clip> read_wav(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return make_error("could not read " + path.string());
  unsigned char header[44];
  Clip clip;
  bool ok = std::fread(header, 1, 44, file) == 44 && std::memcmp(header, "RIFF", 4) == 0 &&
            header[20] == 3 && header[34] == 32;
  if (ok) {
    clip.channels = header[22] | header[23] << 8;
    clip.rate = read_u32(header + 24);
    // The size field counts bytes, and a sample takes four: 2048 bytes make 512 samples over all
    // channels. A file with fewer samples than it announces is refused.
    clip.samples.resize(read_u32(header + 40) / 4);
    ok = std::fread(clip.samples.data(), 4, clip.samples.size(), file) == clip.samples.size();
  }
  std::fclose(file);
  if (!ok) return make_error("not a float WAV file: " + path.string());
  return clip;
}

}  // namespace qirt::audio
