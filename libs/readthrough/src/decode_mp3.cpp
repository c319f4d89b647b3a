#include <mpg123.h>

#include <sstream>

#include "qirt/readthrough/audio.hpp"

namespace qirt::audio {

std::ostream& operator<<(std::ostream& out, const Clip& clip) {
  return out << "Clip { samples: " << clip.samples.size() << ", channels: " << clip.channels
             << ", rate: " << clip.rate << " }";
}

Result<Clip> decode_mp3(std::string_view bytes) {
  int error = MPG123_OK;
  mpg123_handle* handle = mpg123_new(nullptr, &error);
  if (!handle) return make_error(mpg123_plain_strerror(error));
  struct Closer {
    mpg123_handle* h;
    ~Closer() { mpg123_delete(h); }
  } closer{handle};
  mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_FORCE_FLOAT | MPG123_QUIET, 0.0);
  // Junk in front of the first frame is not an MP3 clip.
  mpg123_param(handle, MPG123_RESYNC_LIMIT, 64, 0.0);
  mpg123_format_none(handle);
  for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
    mpg123_format(handle, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
  if (mpg123_open_feed(handle) != MPG123_OK) return make_error(mpg123_strerror(handle));
  if (mpg123_feed(handle, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) != MPG123_OK)
    return make_error(mpg123_strerror(handle));

  Clip clip;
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
    if (status == MPG123_NEED_MORE || status == MPG123_DONE) break;
    if (status != MPG123_OK && status != MPG123_NEW_FORMAT) return make_error(mpg123_strerror(handle));
  }
  if (!have_format || clip.samples.empty()) return make_error("no audio frames");
  return clip;
}

}  // namespace qirt::audio
