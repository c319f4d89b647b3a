#pragma once
// One layout of the engine over a stretch of text, and placing its lines
// into a layout of the whole text.

#include "paragraph_hyphen.hpp"
#include "text_styles.hpp"

#include "qirt/layout/text_engine.hpp"

#include <pango/pango.h>

#include <cstddef>
#include <string_view>
#include <vector>

namespace qirt::engine {

// One layout of the engine over a stretch of the text, in the stretch's own
// offsets, with each line's heights and each run's rise in engine units so
// that it can be placed at any height exactly as the engine would have.
struct PieceLayout {
  LayoutSnapshot snap;  // heights not yet placed
  struct LineUnits {
    int top = 0, bottom = 0, baseline = 0;
  };
  std::vector<LineUnits> lines;
  std::vector<int> run_rise;  // every run of every line, in order
  // The engine took the paragraph's embedding levels for it (a window; see
  // given_levels.hpp).
  bool levels_given = false;
  // How the engine used the paragraph's hyphen width for it (a window; see
  // paragraph_hyphen.hpp).
  HyphenUse hyphen;
};

// The engine's layout of whole[from, to) (a stretch of the request's text,
// `whole`) with the stretch's own segments, in the stretch's own offsets,
// shaped with the whole text around it as context. A window that ends inside a word has its last line
// cut short, and only that line may differ from the text's own: there its
// last character is given a hair of letter spacing, which makes it an engine
// item of its own. Breaking each line of a word with no break in it, the
// engine measures the rest of the word up to the next place it may break at,
// and the end of its text is one: each line would shape the rest of the
// window again.
PieceLayout lay_out_piece(PangoContext* context, const FontCollection& fonts, const LayoutRequest& request,
                          std::string_view whole, std::size_t from, std::size_t to,
                          const std::vector<Segment>& segments, bool ends_inside_word);

// Where the engine breaks a line inside an item, it measures each place to
// break near the line's end by shaping the item from its start up to there.
// At a tiny size a line holds thousands of characters, and a text without a
// space is one item: each line would cost the square of its length. So when
// a request's lines are more than `long_line_ems` of its size wide, every
// stretch without a space is cut into items of about `longest_item_bytes`:
// the cuts (offsets from `from`) stand at the same places of the whole text
// for every piece of it, and only inside stretches at least twice as long,
// which no word is. Text at the sizes of a script is itemized as ever.
inline constexpr float long_line_ems = 64;
inline constexpr std::size_t longest_item_bytes = 128;
std::vector<std::size_t> item_cuts(const LayoutRequest& request, std::string_view whole, std::size_t from,
                                   std::size_t to);

// Appends the first `lines` lines of a piece, and its characters before
// `chars_until` (the piece's own offsets), placed with their tops `y` below
// the text's top (engine units) and their offsets from `start`. Returns the
// y of the line after them.
int place(const PieceLayout& piece, std::size_t lines, std::size_t chars_until, int y, std::size_t start,
          LayoutSnapshot& snap);

// The two halves of placing lines, so that the first, the costly copy, can
// be done on another thread: the first `lines` lines of a piece with their
// offsets from `start`, and those lines given their heights, `y` below the
// text's top, and appended. Returns the y of the line after them.
std::vector<LineBox> lines_from(const PieceLayout& piece, std::size_t lines, std::size_t start);
// A line moved `by` characters on: its offsets, its runs', glyphs' clusters and caret stops.
void shift_line(LineBox& line, std::size_t by);
int place_lines(const PieceLayout& piece, std::vector<LineBox> lines, int y, LayoutSnapshot& snap);
// Appends a piece's characters before `chars_until`, their offsets from `start`.
void place_chars(const PieceLayout& piece, std::size_t chars_until, std::size_t start, LayoutSnapshot& snap);

// A font map over the collection and a layout context on it, at 72 units
// per inch, metric hinting off and positions not rounded, so that positions
// are in points and do not drift with hinting. Every engine context is made
// alike, so any of them lays out a text to the same bits.
struct EngineContext {
  PangoFontMap* font_map = nullptr;
  PangoContext* context = nullptr;
};
EngineContext open_engine_context(const FontCollection& fonts);
void close_engine_context(EngineContext& engine);

// One boundary record per character and one for the end of the text.
void append_chars(std::string_view text, const PangoLogAttr* attrs, int count, std::vector<CharBounds>& out);

}  // namespace qirt::engine
