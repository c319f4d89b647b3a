#pragma once
// The text under a single-line field: script runs (Arabic-script runs in
// "Noto Sans Arabic" a little larger, the rest in the field's font), the
// paragraph cached between frames, and the caret and scroll measured on the
// shaped clusters of its first line.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qirt/gui/text.hpp"

namespace qirt {

enum class FieldAlignment : uint8_t { Left, Center, Right };

// What a field paragraph is built from; equal settings reuse the paragraph.
struct FieldTextSettings {
  std::string text;
  gui::Font font;
  float size = 16;
  gui::LineHeight line_height;
  float box_height = 0;  // the text box's height
  bool operator==(const FieldTextSettings&) const = default;
};

struct FieldParagraph {
  FieldTextSettings settings;
  std::shared_ptr<const gui::Paragraph> paragraph;
  // Kept from the build, so measuring a caret does no text work but counting
  // the graphemes of one cluster.
  std::vector<std::size_t> grapheme_starts;  // of the paragraph's text, its end included
  std::vector<gui::Cluster> first_line;
  bool operator==(const FieldParagraph&) const = default;
};

namespace field {

// U+0600–U+06FF, U+0750–U+077F, U+FB50–U+FDFF, U+FE70–U+FEFF.
bool is_arabic_script(char32_t c);
// Alphabetic or numeric in the Unicode sense, ASCII included.
bool is_strong(char32_t c);

// The run spans of a field text: a new run starts only at a strong character
// whose class (Arabic script or not) differs from the current run's.
std::vector<gui::Span> script_runs(std::string_view text, const gui::Font& font, float size);
// Arabic-script runs: size + 2 up to size 12, else + 1.5.
float arabic_run_size(float size);

// The cached paragraph again when nothing it was built from changed, else a new one.
void build_run_paragraph(FieldParagraph& cached, const FieldTextSettings& settings, gui::TextSystem& text);

// Where text of minimum width m starts in a box of width W.
float alignment_offset(float box_width, float min_width, FieldAlignment alignment);

struct CaretMeasure {
  float x = 0;       // relative to the paragraph's origin
  float scroll = 0;  // the field draws its text shifted by −scroll
  bool operator==(const CaretMeasure&) const = default;
};
// The caret before grapheme `index` and the scroll that keeps it 5 px inside.
CaretMeasure measure_cursor_and_scroll_offset(const FieldParagraph& paragraph, float box_width, std::size_t index,
                                              FieldAlignment alignment);

// The grapheme index under x (text-box coordinates, alignment already taken
// off) for a text drawn shifted by −scroll; none when the hit test finds nothing.
std::optional<std::size_t> grapheme_at(const FieldParagraph& paragraph, float box_height, std::string_view shown,
                                       float scroll, float x);

}  // namespace field
}  // namespace qirt
