#include <mpg123.h>

#include <sstream>

#include "qirt/readthrough/audio.hpp"
#include "qirt/readthrough/tts_cache.hpp"

namespace qirt::audio {

// The bound is the whole seconds that the longest reply the read-through
// reads can hold at the bit rate it asks for, rounded up.
static_assert(tts_cache::max_clip_bytes * 8 / 128'000 + 1 == longest_clip_seconds);

std::ostream& operator<<(std::ostream& out, const Clip& clip) {
  return out << "Clip { samples: " << clip.samples.size() << ", channels: " << clip.channels
             << ", rate: " << clip.rate << " }";
}

namespace {

struct Decoder {
  mpg123_handle* handle = nullptr;
  Decoder() = default;
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;
  ~Decoder() {
    if (handle) mpg123_delete(handle);
  }
};

// A decoder fed the whole clip, taking the rates and layouts a clip may have.
Result<void> open_decoder(Decoder& decoder, std::string_view bytes) {
  int error = MPG123_OK;
  decoder.handle = mpg123_new(nullptr, &error);
  mpg123_handle* handle = decoder.handle;
  if (!handle) return make_error(mpg123_plain_strerror(error));
  mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_FORCE_FLOAT | MPG123_QUIET, 0.0);
  // Junk in front of the first frame is not an MP3 clip.
  mpg123_param(handle, MPG123_RESYNC_LIMIT, 64, 0.0);
  mpg123_format_none(handle);
  for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
    mpg123_format(handle, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
  if (mpg123_open_feed(handle) != MPG123_OK) return make_error(mpg123_strerror(handle));
  if (mpg123_feed(handle, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) != MPG123_OK)
    return make_error(mpg123_strerror(handle));
  return {};
}

// How long the clip's frames last, counted from their headers alone: its
// samples, and whether they pass the longest line.
struct Length {
  std::size_t samples = 0;
  bool too_long = false;
};

Result<Length> counted_length(std::string_view bytes) {
  Decoder decoder;
  if (auto opened = open_decoder(decoder, bytes); !opened) return opened.error();
  Length length;
  double seconds = 0;
  for (;;) {
    const int status = mpg123_framebyframe_next(decoder.handle);
    // Whatever stops the count, decoding meets it too and says why.
    if (status != MPG123_OK && status != MPG123_NEW_FORMAT) return length;
    long rate = 0;
    int channels = 0, encoding = 0;
    mpg123_getformat(decoder.handle, &rate, &channels, &encoding);
    const int frames = mpg123_spf(decoder.handle);
    if (frames <= 0 || channels <= 0 || rate <= 0) continue;
    length.samples += static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels);
    seconds += static_cast<double>(frames) / static_cast<double>(rate);
    if (seconds > static_cast<double>(longest_clip_seconds)) {
      length.too_long = true;
      return length;
    }
  }
}

Error too_long() {
  return Error{"the clip is longer than any line the read-through speaks (" + std::to_string(longest_clip_seconds) +
               " s)"};
}

}  // namespace

Result<Clip> decode_mp3(std::string_view bytes) {
  // The length is known before a sample is kept: a clip too long for any
  // line is refused without its memory, and the rest decode into a buffer
  // of their size with room for the padding of the speed change.
  auto counted = counted_length(bytes);
  if (!counted) return counted.error();
  if (counted->too_long) return too_long();
  Decoder decoder;
  if (auto opened = open_decoder(decoder, bytes); !opened) return opened.error();
  mpg123_handle* handle = decoder.handle;

  Clip clip;
  // The speed change pads the clip with one and a half of its frames, longest
  // at the highest rate.
  clip.samples.reserve(counted->samples + 3 * readthrough::stretch::frame_length(48000) / 2);
  bool have_format = false;
  std::vector<unsigned char> buffer(1 << 16);
  for (;;) {
    std::size_t done = 0;
    int status = mpg123_read(handle, buffer.data(), buffer.size(), &done);
    if (status == MPG123_NEW_FORMAT) {
      long rate = 0;
      int channels = 0, encoding = 0;
      mpg123_getformat(handle, &rate, &channels, &encoding);
      if (have_format && (clip.rate != static_cast<std::uint32_t>(rate) ||
                          clip.channels != static_cast<std::uint32_t>(channels)))
        return make_error("the format changes inside the clip");
      clip.rate = static_cast<std::uint32_t>(rate);
      clip.channels = static_cast<std::uint32_t>(channels);
      have_format = true;
    }
    const auto* samples = reinterpret_cast<const float*>(buffer.data());
    clip.samples.insert(clip.samples.end(), samples, samples + done / sizeof(float));
    // The headers told the length; the decoded frames are held to it as well.
    if (have_format && clip.samples.size() / clip.channels > longest_clip_seconds * clip.rate) return too_long();
    if (status == MPG123_NEED_MORE || status == MPG123_DONE) break;
    if (status != MPG123_OK && status != MPG123_NEW_FORMAT) return make_error(mpg123_strerror(handle));
  }
  if (!have_format || clip.samples.empty()) return make_error("no audio frames");
  return clip;
}

}  // namespace qirt::audio
