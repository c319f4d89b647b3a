#pragma once
// An opt-in record of the window's keys and presented frames, for measuring
// the program as a writer feels it: with QIRT_FRAME_LOG=<file> set, each key
// press and each frame that reached the screen is one line of that file,
// stamped with the monotonic clock in microseconds (CLOCK_MONOTONIC, the
// clock a measuring program beside it reads too):
//   key <time> <presses so far>
//   frame <time> <presses drawn> <microseconds in our drawing> <pixels drawn again> <tiles made>
//         <pixels of the tiles made: what GTK draws again>
//   mark <time> <name>        (the steps of opening the window)
// Without the variable nothing is kept and nothing is written.

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace qirt::gui::gtk_window {

class FrameLog {
 public:
  FrameLog();
  ~FrameLog();
  FrameLog(const FrameLog&) = delete;
  FrameLog& operator=(const FrameLog&) = delete;

  bool on() const { return file_ != nullptr; }
  // A step of start-up reached.
  void mark(const char* name);
  // A key press handed to the program.
  void key();
  // Our drawing of a frame, from `began` (monotonic microseconds) to now.
  void drawn(int64_t began, int64_t pixels, size_t tiles, int64_t tile_pixels);
  // The frame clock finished painting: a frame drawn since reached the screen.
  void presented();

 private:
  std::FILE* file_ = nullptr;
  uint64_t keys_ = 0;
  bool pending_ = false;
  uint64_t drawn_keys_ = 0;
  int64_t draw_us_ = 0, pixels_ = 0, tile_pixels_ = 0;
  size_t tiles_ = 0;
};

}  // namespace qirt::gui::gtk_window
