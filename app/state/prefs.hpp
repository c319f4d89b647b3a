#pragma once
// The preferences record and the per-file lists it keeps.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace qirt {

enum class RailTab : std::uint8_t { Scenes = 0, Characters = 1, Locations = 2 };
enum class Appearance : std::uint8_t { System = 0, Light = 1, Dark = 2, Sepia = 3 };
enum class PhoneticLayout : std::uint8_t { Crulp = 0, InPage = 1 };

// Where the caret was in a recent file, so that reopening it returns there.
struct ReadingPlace {
  std::optional<std::int64_t> episode;
  std::uint64_t block = 0;
  std::uint64_t offset = 0;
  float fraction = 0.5f;  // caret height over the viewport, 0..1
  std::string path;
  bool operator==(const ReadingPlace&) const = default;
};

// When a recent file was last opened or saved, Unix seconds.
struct OpenedStamp {
  std::string path;
  std::uint64_t seconds = 0;
  bool operator==(const OpenedStamp&) const = default;
};

struct WindowSize {
  float width = 0, height = 0;
  bool operator==(const WindowSize&) const = default;
};

// Field order is the file's order.
struct Prefs {
  bool ui = false;  // Urdu interface
  float zoom = 1.0f;
  bool rail = true;
  RailTab rail_tab = RailTab::Scenes;
  Appearance appearance = Appearance::System;
  bool typewriter = false;
  std::uint32_t daily_goal = 0;
  bool night_page = false;
  bool urdu_keys = false;
  PhoneticLayout urdu_layout = PhoneticLayout::Crulp;
  bool check_updates = true;
  std::uint64_t last_update_check = 0;
  std::string skipped_update;
  std::vector<std::string> recent;
  std::vector<ReadingPlace> place;
  std::vector<OpenedStamp> opened;
  std::optional<WindowSize> window;
  float rail_width = 288.0f;
  std::uint16_t ui_scale = 100;
  bool contrast = false;
  std::optional<std::string> read_narrator;
  bool read_fast = false;
  float read_speed = 1.0f;
  bool tutorial_seen = false;
  std::vector<std::string> tried;
};

std::ostream& operator<<(std::ostream& out, const ReadingPlace& place);

}  // namespace qirt
