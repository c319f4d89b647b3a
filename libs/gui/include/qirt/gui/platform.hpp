#pragma once
// What tasks ask of the host window: window operations, screenshots, the
// clipboard and native dialogs. The GTK host and the headless host implement it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "qirt/gui/geometry.hpp"

namespace qirt::gui {

struct Screenshot {
  uint32_t width = 0, height = 0;
  float scale = 1;
  std::vector<uint8_t> rgba;  // straight 8-bit RGBA, rows packed
  bool operator==(const Screenshot&) const = default;
};

enum class WindowMode : uint8_t { Windowed, Fullscreen };

// The colours the window's own parts take: the system's, or light or dark
// whatever the system says (to match a light or dark application).
enum class WindowColors : uint8_t { System, Light, Dark };

struct FileFilter {
  std::string name;
  std::vector<std::string> patterns;  // e.g. "*.qirt"
  bool operator==(const FileFilter&) const = default;
};

// `folder`: where the dialog starts; none leaves it to the platform.
struct OpenFileDialog {
  std::string title;
  std::vector<FileFilter> filters;
  std::optional<std::filesystem::path> folder;
};
struct SaveFileDialog {
  std::string title;
  std::vector<FileFilter> filters;
  std::string suggested_name;
  std::optional<std::filesystem::path> folder;
};
struct FolderDialog {
  std::string title;
  std::optional<std::filesystem::path> folder;
};
enum class MessageAnswer : uint8_t { First, Second, Third, Dismissed };
struct MessageDialog {
  std::string title, text;
  std::vector<std::string> buttons;  // up to three, first is the default
};

using Poster = std::function<void(std::function<void()>)>;

class Platform {
 public:
  virtual ~Platform() = default;
  virtual std::optional<uint64_t> latest_window() = 0;
  virtual void begin_move(uint64_t window) = 0;
  virtual void toggle_maximize(uint64_t window) = 0;
  virtual void set_mode(uint64_t window, WindowMode mode) = 0;
  virtual void screenshot(uint64_t window, std::function<void(Screenshot)> done) = 0;
  virtual void close(uint64_t window) = 0;
  virtual void read_clipboard(std::function<void(std::optional<std::string>)> done) = 0;
  virtual void write_clipboard(std::string text) = 0;
  virtual void open_file(OpenFileDialog dialog, std::function<void(std::optional<std::filesystem::path>)> done) = 0;
  virtual void save_file(SaveFileDialog dialog, std::function<void(std::optional<std::filesystem::path>)> done) = 0;
  virtual void pick_folder(FolderDialog dialog, std::function<void(std::optional<std::filesystem::path>)> done) = 0;
  virtual void message(MessageDialog dialog, std::function<void(MessageAnswer)> done) = 0;
  // Whether the system asks for a light appearance now.
  virtual bool system_is_light() = 0;
};

}  // namespace qirt::gui
