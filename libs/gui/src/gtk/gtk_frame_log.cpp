/*
 * Writes timed lines for start-up steps, key presses and presented frames to an optional file.
 * Drawing work is summed until the frame is presented, then written as one line and cleared.
 */
#include "gtk_frame_log.hpp"

#include <glib.h>

#include <cinttypes>
#include <cstdlib>

namespace qirt::gui::gtk_window {

FrameLog::FrameLog() {
  const char* path = std::getenv("QIRT_FRAME_LOG");
  if (!path || !*path) return;
  // A failed open leaves null, which turns logging off.
  file_ = std::fopen(path, "w");
}

FrameLog::~FrameLog() {
  if (file_) std::fclose(file_);
}

void FrameLog::mark(const char* name) {
  if (!file_) return;
  std::fprintf(file_, "mark %" PRId64 " %s\n", g_get_monotonic_time(), name);
}

void FrameLog::key() {
  if (!file_) return;
  ++keys_;
  std::fprintf(file_, "key %" PRId64 " %" PRIu64 "\n", g_get_monotonic_time(), keys_);
}

void FrameLog::drawn(int64_t began, int64_t pixels, size_t tiles, int64_t tile_pixels) {
  if (!file_) return;
  pending_ = true;
  // Keys pressed after this drawing are left to a later frame.
  drawn_keys_ = keys_;
  draw_us_ += g_get_monotonic_time() - began;
  pixels_ += pixels, tiles_ += tiles, tile_pixels_ += tile_pixels;
}

void FrameLog::presented() {
  if (!file_ || !pending_) return;
  std::fprintf(file_, "frame %" PRId64 " %" PRIu64 " %" PRId64 " %" PRId64 " %zu %" PRId64 "\n", g_get_monotonic_time(),
               drawn_keys_, draw_us_, pixels_, tiles_, tile_pixels_);
  // Flushed so that finished frames can be read while the program runs.
  std::fflush(file_);
  pending_ = false;
  draw_us_ = pixels_ = tile_pixels_ = 0;
  tiles_ = 0;
}

}  // namespace qirt::gui::gtk_window
