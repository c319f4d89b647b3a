#pragma once
// What happens between the start of the process and the first frame: the
// logger, the fonts handed to the toolkit, the window, and the functions the
// run loop calls for the life of the window.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/boot.hpp"
#include "app/state/app.hpp"
#include "app/state/prefs.hpp"
#include "qirt/gui/runtime.hpp"

namespace qirt::main {

// Logging on standard output, filtered by SPDLOG_LEVEL (errors only when it
// is unset or empty; a directive it does not know is noted and ignored),
// without colour codes when NO_COLOR is set to something.
void install_logger();

// The whole file, or nothing after a warning that names it.
std::optional<std::vector<std::uint8_t>> read_asset(const std::filesystem::path& fonts, const std::string& name);
// Rewrites the interface font's vertical metrics in place: ascender 1.05 em,
// descender 0.55 em; every field written only when it lies inside the data.
void patch_ui_font_metrics(std::vector<std::uint8_t>& font);

// The toolkit settings: Figtree 16, antialiased, the ten fonts in order.
// The interface face (already patched, when it could be read), then the five
// Figtree weights and the four page faces; a file that cannot be read is left out.
std::vector<std::vector<std::uint8_t>> interface_font_files(std::optional<std::vector<std::uint8_t>> patched_ui_font,
                                                            const std::filesystem::path& fonts);
// The interface faces have no ⇧, ⌥, ⌘, ↩ or ⇥; the system's DejaVu Sans
// (installed with the program's packages) is added last so that Pango falls
// back to it for those keys alone. Nothing when the file is missing.
inline constexpr const char* key_symbol_font_file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
std::optional<std::vector<std::uint8_t>> key_symbol_font(const std::filesystem::path& file = key_symbol_font_file);
// The interface fonts, then the key-symbol face when the system has it.
gui::Settings toolkit_settings(const std::filesystem::path& fonts);
// 1360 × 880, or the stored size but never below 880 × 560.
gui::Size window_size_from(const std::optional<Prefs>& prefs);

std::string title(const App& app);
gui::Theme theme(const App& app);
float scale_factor(const App& app);

// The application's functions for the toolkit's run loop.
gui::Program<App, Message> program(BootOptions options);

}  // namespace qirt::main
