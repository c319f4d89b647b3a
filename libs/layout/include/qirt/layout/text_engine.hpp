#pragma once
// The program's own thin layer over the text engine (Pango over HarfBuzz,
// FriBidi and fontconfig). Everything above this header speaks in points,
// UTF-8 byte ranges and plain records; nothing above it sees a Pango or
// fontconfig type.
//
// Pango objects live on the thread that owns the `TextEngine`. What a layout
// produces is copied out into an immutable `LayoutSnapshot`, which any thread
// may read (page rasterising, export jobs).

#include "qirt/core/result.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qirt {

// How the lines of a layout sit within its width, relative to the paragraph
// direction.
enum class LineAlign : std::uint8_t { Start, End, Center };

// Straight RGBA, 8 bits per channel.
struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba&) const = default;
};

// One registered font file: its bytes, shared, and an identity that no other
// buffer carries (the PDF writer keys embedded fonts on it).
struct FontFile {
  std::filesystem::path path;
  std::shared_ptr<const std::vector<std::uint8_t>> bytes;
  std::uint64_t id = 0;
};

// The font faces a layout may use: a private fontconfig configuration holding
// exactly the registered files, plus the system's font folders when enabled
// (never the system's configuration rules, so no synthesis rules either), or
// else the system's installed faces as a fallback for characters the
// registered ones lack. Cheap to copy; copies share the same configuration,
// which the last copy frees.
class FontCollection {
 public:
  explicit FontCollection(bool system_fonts);

  // Registers every face of one font file. The bytes are checked with
  // FreeType first; a file that yields no face is refused with the reason.
  Status add_font_file(const std::filesystem::path& path, std::vector<std::uint8_t> bytes);

  // Adds the system's installed faces, except those of a family some
  // registered face declares, for the characters no registered face covers:
  // a face of a family the layout asks for always ranks before them, so
  // text our fonts cover is set in them with their metrics. Call it once the
  // files are registered and before an engine uses the collection; it does
  // nothing when the system's fonts are enabled in full.
  void add_system_fallback();

  bool system_fonts() const;
  const std::vector<FontFile>& files() const;
  // The registered file at this path, if any.
  const FontFile* file_at(std::string_view path) const;

  struct Impl;
  const std::shared_ptr<Impl>& impl() const { return impl_; }

 private:
  std::shared_ptr<Impl> impl_;
};

// The font synthesis a glyph run needs: the engine matched a face that lacks
// what was asked (a bold or italic face), or a variable face at some axis
// position. Derived from the request and the matched face.
struct FontSynthesis {
  bool embolden = false;
  bool skew = false;
  // (OpenType axis tag, design coordinate) for every axis of a variable face.
  std::vector<std::pair<std::uint32_t, float>> variations;
  bool operator==(const FontSynthesis&) const = default;
};

inline constexpr std::uint32_t axis_tag(char a, char b, char c, char d) {
  return (std::uint32_t(std::uint8_t(a)) << 24) | (std::uint32_t(std::uint8_t(b)) << 16) |
         (std::uint32_t(std::uint8_t(c)) << 8) | std::uint32_t(std::uint8_t(d));
}

// The id of a glyph that draws nothing, and the flag on the id of a
// character no face has (the id is then the character with the flag), as
// the text engine gives them.
inline constexpr std::uint32_t empty_glyph = 0x0FFFFFFF;
inline constexpr std::uint32_t unknown_glyph_flag = 0x10000000;

struct Glyph {
  std::uint32_t id = 0;
  float advance = 0;
  float x_offset = 0;
  float y_offset = 0;
  std::size_t cluster = 0;  // byte offset of its cluster in the layout text
  bool operator==(const Glyph&) const = default;
};

// A run of glyphs of one font with one style, in visual order.
struct GlyphRun {
  float x = 0;          // pen position of the first glyph, layout coordinates
  float baseline = 0;   // y of the baseline, layout coordinates
  float advance = 0;
  std::size_t start = 0, end = 0;  // byte range of the layout text
  std::uint8_t bidi_level = 0;
  std::shared_ptr<const FontFile> font;  // null when the face is not one of ours
  std::string font_path;                 // the matched face's file
  std::uint32_t face_index = 0;          // face within that file
  float font_size = 0;                   // points
  FontSynthesis synthesis;
  Rgba colour;
  bool underline = false;
  std::vector<Glyph> glyphs;
};

// A place the caret can stand (a grapheme boundary), as the engine draws it:
// the strong caret for text of the paragraph's direction, the weak one for
// text of the other direction.
struct CaretStop {
  std::size_t index = 0;  // byte offset in the layout text
  float strong_x = 0;
  float weak_x = 0;
  bool operator==(const CaretStop&) const = default;
};

// Boundaries of one character, from the engine's text analysis.
struct CharBounds {
  std::size_t index = 0;  // byte offset in the layout text
  bool word_start = false;
  bool word_end = false;
  bool white = false;
  bool operator==(const CharBounds&) const = default;
};

struct LineBox {
  float top = 0, bottom = 0, baseline = 0;  // y inside the layout
  float x = 0;                              // left edge after alignment
  float advance = 0;                        // trailing white space included
  float trailing_space = 0;                 // advance of the trailing white space
  std::size_t start = 0, end = 0;           // byte range of the layout text
  std::vector<GlyphRun> runs;
  // The caret stops that fall on this line, in text order; a wrapped line's
  // end belongs to the next line, so `end_x` gives the caret after its last
  // character.
  std::vector<CaretStop> carets;
  float end_x = 0;
  // The caret at the end of a soft-wrapped line (upstream). The engine gives
  // a white space the line wraps after no advance, so it hangs unseen and
  // `end_x` stands where the caret before it does; this stands one advance
  // of that space further on, so the two places differ on screen.
  float wrap_x = 0;
};

struct LayoutSnapshot {
  std::vector<LineBox> lines;
  // One entry per character and one for the end of the text, in text order.
  std::vector<CharBounds> chars;
  float width = 0;       // widest line, trailing white space excluded
  float full_width = 0;  // widest line, trailing white space included
  float height = 0;      // bottom of the last line minus top of the first
};

// A ranged style over bytes [start, end) of the layout text. Later ranges win
// where they overlap. Offsets are snapped outward to character boundaries.
struct RangeStyle {
  std::size_t start = 0, end = 0;
  std::optional<std::string> families;  // comma-separated family stack
  std::optional<float> size;            // points
  std::optional<float> line_height;     // absolute, points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  float letter_spacing = 0;             // points; 0 leaves it alone
};

struct LayoutRequest {
  std::string text;
  bool rtl = false;
  float width = 0;  // infinite: no wrapping; alignment then uses the widest line
  LineAlign align = LineAlign::Start;
  std::string families;  // default family stack
  float size = 12;
  float line_height = 12;  // absolute default line height, points
  Rgba colour;
  std::vector<RangeStyle> ranges;
};

// The engine state of one owner: a private font map over a collection and a
// layout context at 72 units per inch, metric hinting off, positions not
// rounded, so that positions are in points and do not drift with hinting.
class TextEngine {
 public:
  explicit TextEngine(FontCollection fonts);
  ~TextEngine();
  TextEngine(TextEngine&&) noexcept;
  TextEngine& operator=(TextEngine&&) noexcept;
  TextEngine(const TextEngine&) = delete;
  TextEngine& operator=(const TextEngine&) = delete;

  const FontCollection& fonts() const;

  LayoutSnapshot layout(const LayoutRequest& request);
  // Number of layouts built so far (the shaping cache's tests count them).
  std::uint64_t layouts_built() const;

  // The engine shapes every run that fits on its line twice, and after an
  // edit most runs of a paragraph again as before; a run whose every input
  // equals one shaped in this layout or a recent one of the engine's gets a
  // copy of that result (the same glyphs, bit for bit). And after an edit,
  // the lines of a recent layout of the paragraph that the edit cannot
  // change are kept. On by default, for all engines; off only to compare
  // against laying out and shaping every time.
  static void reuse_shaping_results(bool on);

  // The engine lays out a text's paragraphs a few at a time and a very long
  // one in windows, so the time grows with the text, not with its square;
  // the lines are the same as those of the whole text at once. On by
  // default; off only to compare against laying out the text at once.
  static void lay_out_paragraphs_apart(bool on);

  // The caret positions inside a run are asked of the engine one cluster at
  // a time, which gives the same positions in time that grows with the run,
  // not with its square. On by default; off only to compare against asking
  // of the whole run.
  static void find_carets_by_cluster(bool on);

  // Underlines are given to the runs line by line once the lines are broken
  // (they move no glyph and break no line), which splits the runs as the
  // engine does in time that grows with the text, not with the square of
  // its underlines. On by default; off only to compare against giving them
  // to the engine with the other styles.
  static void underline_line_by_line(bool on);

  // The engines over one collection share their font lookups: the faces
  // listed, the best face and the fallback order for each font asked, and
  // each face prepared; the first engine to ask keeps the answer and the
  // others take a copy, which is the same answer. On by default; off only
  // to compare against every engine asking fontconfig itself.
  static void share_font_lookups(bool on);

  // At a tiny size a line holds thousands of characters; breaking it, the
  // engine shapes the line up to each place it may break near its end, so
  // a text without a space costs the square of the line's length. There the
  // engine cuts such text into items of a few dozen characters, and the
  // cost grows with the text. On by default; off only to compare against
  // the engine's own items.
  static void cut_long_items(bool on);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace qirt
