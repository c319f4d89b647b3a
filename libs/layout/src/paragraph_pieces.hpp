#pragma once
// Cutting a text into the pieces the engine lays out well: paragraphs, runs
// of short paragraphs, and windows of a long paragraph.

#include "text_styles.hpp"

#include "qirt/layout/text_engine.hpp"

#include <pango/pango.h>

#include <cstddef>
#include <string_view>
#include <vector>

namespace qirt::engine {

// Pango breaks lines in time that grows with the square of its text (it
// counts characters from the start of the text for every line), so the
// engine is given short paragraphs a few at a time, up to `window_bytes`,
// and a paragraph longer than `long_paragraph_bytes` in windows of about
// `window_bytes`: each window's lines but its last are kept, and the next
// window starts where that last line started. Paragraphs are independent
// in the engine, so the lines are the same as from the text at once.
constexpr std::size_t long_paragraph_bytes = 4096;
constexpr std::size_t window_bytes = 1024;

// Where the paragraph that starts at `at` ends: after its delimiter (LF, CR,
// CR LF or U+2029, the ones the engine ends paragraphs at), or at the end.
std::size_t paragraph_end(std::string_view text, std::size_t at);

// The engine sets tab stops eight spaces of the font its text starts in
// apart, so a text with a tab can be cut into pieces only where every piece
// starts in that font.
bool tabs_allow_pieces(std::string_view text, const std::vector<Segment>& segments);

// Whether a run of short paragraphs laid out together ends after this one.
bool ends_a_run(std::string_view paragraph);

// Where a window from `start` ends: after the last space in its second half,
// else on a character boundary.
std::size_t window_end(std::string_view text, std::size_t start, std::size_t limit, std::size_t bytes);

// The character boundaries of a paragraph laid out in windows, from the
// whole paragraph (a window starting inside a word would see a word start),
// found in parts of about `part_bytes` on the workers. With `attrs`, the
// engine's attributes they come from are handed back there.
constexpr std::size_t paragraph_part_bytes = 16 * 1024;
void append_paragraph_chars(std::string_view whole, std::size_t start, std::size_t end, bool rtl, bool last,
                            std::vector<CharBounds>& out, std::vector<PangoLogAttr>* attrs = nullptr,
                            std::size_t part_bytes = paragraph_part_bytes);

// Where a paragraph's boundaries are found in parts: the offsets the parts
// start at, then the text's end.
std::vector<std::size_t> paragraph_parts(std::string_view text, std::size_t part_bytes);

}  // namespace qirt::engine
