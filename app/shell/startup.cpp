/*
 * Prepares what the toolkit needs before the window opens and ties the application's functions
 * into one program. `toolkit_settings` gathers the fonts as bytes in memory, adjusting the line
 * metrics of the Arabic interface font on the way; a font that cannot be read is logged and left
 * out, so startup goes on. `program` wraps boot, update, view and the rest as callbacks that work
 * on the shared `App`. The logger should be installed first, since the font readers report through
 * it.
 */
#include "app/shell/startup.hpp"

#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include "app/files/regular_file.hpp"
#include "app/state/document.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/texts.hpp"
#include "app/ui/theme.hpp"
#include "app/shell/subscription.hpp"
#include "app/shell/update.hpp"
#include "app/panels/editor_area.hpp"
#include "app/view/view.hpp"

namespace qirt::main {

namespace {

// Far above any font the program ships or finds.
constexpr std::size_t font_file_limit = std::size_t{64} << 20;

// A font file's bytes, read whole in one go (a byte at a time through a
// stream, the launch's 3 MB of fonts took some 20 ms).
Result<std::vector<std::uint8_t>> font_file(const std::filesystem::path& path) {
  auto file = files::read_regular_file(path, font_file_limit);
  if (!file) return file.error();
  return std::vector<std::uint8_t>(file->bytes.begin(), file->bytes.end());
}

// Big-endian, as font files store their numbers. Neither this nor `read32` checks the range, so
// the caller must make sure the bytes exist.
std::uint16_t read16(const std::vector<std::uint8_t>& d, std::size_t at) {
  return static_cast<std::uint16_t>((d[at] << 8) | d[at + 1]);
}
std::uint32_t read32(const std::vector<std::uint8_t>& d, std::size_t at) {
  return (std::uint32_t(d[at]) << 24) | (std::uint32_t(d[at + 1]) << 16) | (std::uint32_t(d[at + 2]) << 8) | d[at + 3];
}
void write16(std::vector<std::uint8_t>& d, std::size_t at, std::int32_t v) {
  // A write that would pass the end is dropped, so a cut-off table is left partly unpatched
  // instead of overrunning the buffer.
  if (at + 2 > d.size()) return;
  const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
  d[at] = static_cast<std::uint8_t>(u >> 8);
  d[at + 1] = static_cast<std::uint8_t>(u & 0xff);
}

std::int32_t metric(float em_fraction, std::uint16_t units) {
  // Scales a fraction of the em to font units: 1.05 with 1000 units gives 1050. It is clamped to
  // 16 signed bits because `write16` narrows the value.
  const float v = std::round(em_fraction * static_cast<float>(units));
  return static_cast<std::int32_t>(std::clamp(v, -32768.0f, 32767.0f));
}

}  // namespace

void install_logger() {
  const char* no_color = std::getenv("NO_COLOR");
  std::shared_ptr<spdlog::logger> logger;
  if (no_color && *no_color) logger = spdlog::stdout_logger_mt("qirt");
  else logger = spdlog::stdout_color_mt("qirt");
  spdlog::set_default_logger(logger);
  spdlog::set_level(spdlog::level::err);
  const char* level = std::getenv("SPDLOG_LEVEL");
  if (level && *level) {
    const std::string wanted(level);
    const auto parsed = spdlog::level::from_str(wanted);
    // from_str gives "off" for a name it does not know.
    if (parsed == spdlog::level::off && wanted != "off") {
      // The level is raised for this one message, since a warning would not show at the default of
      // errors only, and is then put back.
      spdlog::set_level(spdlog::level::warn);
      spdlog::warn("SPDLOG_LEVEL \"{}\" is not a level; ignored", wanted);
      spdlog::set_level(spdlog::level::err);
    } else {
      spdlog::set_level(parsed);
    }
  }
}

std::optional<std::vector<std::uint8_t>> read_asset(const std::filesystem::path& fonts, const std::string& name) {
  auto bytes = font_file(fonts / name);
  if (!bytes) {
    spdlog::warn("{} not bundled ({}); the fonts ship in assets/fonts", name, bytes.error().text);
    return std::nullopt;
  }
  return std::move(bytes.value());
}

// Gives the font an ascent of 1.05 em and a descent of 0.55 em by rewriting its tables in place.
// The size of the data does not change, and a font without all three tables is left as it is.
void patch_ui_font_metrics(std::vector<std::uint8_t>& d) {
  if (d.size() < 6) return;
  const std::uint16_t count = read16(d, 4);
  std::optional<std::size_t> head, hhea, os2;
  for (std::size_t i = 0; i < count; ++i) {
    // The table records follow a 12-byte header and take 16 bytes each: the tag comes first and
    // the table's offset is at byte 8. Record 2 therefore starts at byte 44.
    const std::size_t rec = 12 + 16 * i;
    if (rec + 4 > d.size() || rec + 12 > d.size()) break;
    const std::string tag(d.begin() + static_cast<std::ptrdiff_t>(rec), d.begin() + static_cast<std::ptrdiff_t>(rec + 4));
    const std::size_t offset = read32(d, rec + 8);
    // A table said to start past the end of the file is passed over, and the search goes on.
    if (offset >= d.size()) continue;
    if (tag == "head" && !head) head = offset;
    else if (tag == "hhea" && !hhea) hhea = offset;
    else if (tag == "OS/2" && !os2) os2 = offset;
  }
  // The units per em are the two bytes at 18 in `head`, so 20 bytes of that table must be there
  // before they are read.
  if (!os2 || !head || !hhea || *head + 20 > d.size()) return;
  const std::uint16_t units = read16(d, *head + 18);
  const std::int32_t a = metric(1.05f, units), dsc = metric(0.55f, units);
  // The same heights go into `hhea` and into both the typographic and the Windows fields of
  // `OS/2`, so the line height does not depend on which set a text engine reads.
  write16(d, *hhea + 4, a);
  write16(d, *hhea + 6, -dsc);
  write16(d, *os2 + 68, a);
  write16(d, *os2 + 74, a);
  write16(d, *os2 + 70, -dsc);
  // The Windows descent is stored as a positive distance, unlike the two negative descenders
  // above.
  write16(d, *os2 + 76, dsc);
}

gui::Settings toolkit_settings(const std::filesystem::path& fonts) {
  gui::Settings s;
  s.default_font.family = "Figtree";
  s.default_text_size = 16;
  s.antialiasing = true;
  s.language = ui::interface_shaping_language;
  std::optional<std::vector<std::uint8_t>> ui = read_asset(fonts, "ui/NotoSansArabic-Variable.ttf");
  if (ui) patch_ui_font_metrics(*ui);
  // The patched font goes in ahead of the others, and the key symbols are added last if their file
  // is found.
  s.fonts = interface_font_files(std::move(ui), fonts);
  if (auto keys = key_symbol_font()) s.fonts.push_back(std::move(*keys));
  return s;
}

std::optional<std::vector<std::uint8_t>> key_symbol_font(const std::filesystem::path& file) {
  auto bytes = font_file(file);
  if (!bytes) {
    spdlog::debug("{} not found; key symbols such as ⇧ and ↩ may draw as boxes", file.string());
    return std::nullopt;
  }
  return std::move(bytes.value());
}

std::vector<std::vector<std::uint8_t>> interface_font_files(std::optional<std::vector<std::uint8_t>> patched_ui_font,
                                                            const std::filesystem::path& fonts) {
  std::vector<std::vector<std::uint8_t>> files;
  if (patched_ui_font) files.push_back(std::move(*patched_ui_font));
  // A file that cannot be read is skipped, so the list may be shorter but keeps this order.
  for (const char* weight : {"Regular", "Medium", "SemiBold", "Bold", "MediumItalic"})
    if (auto bytes = read_asset(fonts, std::string("ui/Figtree-") + weight + ".ttf")) files.push_back(std::move(*bytes));
  for (const char* name : {"CourierPrime-Regular.ttf", "CourierPrime-Bold.ttf", "Gulzar-Regular.ttf",
                           "NotoNastaliqUrdu-Variable.ttf"})
    if (auto bytes = read_asset(fonts, name)) files.push_back(std::move(*bytes));
  return files;
}

gui::Size window_size_from(const std::optional<Prefs>& prefs) {
  if (!prefs || !prefs->window) return {1360, 880};
  // NaN needs its own test: `std::max` with NaN as its first argument returns NaN. A saved width
  // of 500 becomes 880.
  auto at_least = [](float v, float min) { return std::isnan(v) ? min : std::max(v, min); };
  return {at_least(prefs->window->width, 880), at_least(prefs->window->height, 560)};
}

std::string title(const App& app) {
  const std::string name = document_display_name(app);
  if (!app.serial) return name + " — Qirt";
  // Counts the entries before this one and adds one: with two before it, the title shows episode
  // 3.
  const auto number = static_cast<std::uint32_t>(app.serial->before.size() + 1);
  return name + " · " + i18n::episode_label(ui::ui_text(app.ui_urdu), app.ui_urdu, number) + " — Qirt";
}

gui::Theme theme(const App& app) {
  // The palette variant is shared state that `toolkit_theme` depends on, so it is set first, on
  // each call.
  theme::set_palette_variant(theme::palette_variant_for(app.appearance, app.system_light));
  return theme::toolkit_theme();
}

// The setting is a percentage: 130 gives 1.3.
float scale_factor(const App& app) { return static_cast<float>(app.ui_scale) / 100.0f; }

gui::Program<App, Message> program(BootOptions options) {
  gui::Program<App, Message> p;
  // The options are moved into the callback, which keeps its own copy for as long as the program
  // holds it.
  p.boot = [options = std::move(options)] { return main::boot(options); };
  p.update = [](App& app, Message m) { return main::update(app, std::move(m)); };
  p.view = [](const App& app) { return view::view(app); };
  p.subscription = [](const App& app) { return main::subscription(app); };
  p.title = [](const App& app) { return main::title(app); };
  p.theme = [](const App& app) { return main::theme(app); };
  p.scale_factor = [](const App& app) { return main::scale_factor(app); };
  p.blink_shown = [](const App& app) { return view::caret_blink_shown(app); };
  return p;
}

}  // namespace qirt::main
