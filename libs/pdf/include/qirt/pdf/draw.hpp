#pragma once
// Drawing shaped lines onto a PDF page: left-to-right runs as real text,
// right-to-left runs as words recorded once per export (the words of a page
// placed by one text drawing), each line's right-to-left runs of one
// baseline under one hidden text span.

#include "qirt/core/result.hpp"
#include "qirt/layout/shaping.hpp"
#include "qirt/render/cairo_fonts.hpp"

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qirt {

struct PdfError {
  enum class Kind : std::uint8_t { PageSize, Font, Serialize };
  Kind kind = Kind::Serialize;
  float width = 0, height = 0;  // PageSize
  std::string writer_error;     // Serialize
  bool operator==(const PdfError&) const = default;
};

// What one export keeps for all its pages and parts: a font per font file,
// face and variation coordinates, and a drawing per distinct right-to-left run
// (its glyphs with their places, size, colour and boldness).
struct PdfFontCache {
  struct RunKey {
    std::uint64_t font_id = 0;
    std::string font_path;  // a face that is not one of ours
    std::uint32_t face_index = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> variations;  // tag, value bits
    // Each glyph's id and the bits of its x and y from the run's origin.
    std::vector<std::uint64_t> glyphs;
    std::uint32_t size_bits = 0;
    std::uint32_t rgba = 0;
    bool bold = false;
    auto operator<=>(const RunKey&) const = default;
  };
  struct RunKeyHash {
    std::size_t operator()(const RunKey& key) const;
  };

  RunKey probe;  // the key runs are looked up by, its storage reused
  RunKey recorded_probe;  // the same, for the recorded runs (looked up while drawing)
  cairo_fonts::FaceCache fonts;
  // The face of the last run's font file, which the next run mostly shares.
  struct LastFace {
    const FontFile* font = nullptr;
    std::uint32_t face_index = 0;
    const cairo_fonts::Face* face = nullptr;
  };
  LastFace last_face;
  std::unordered_map<RunKey, cairo_surface_t*, RunKeyHash> runs;  // owned; null for a run with no outline
  // Right-to-left runs are glyphs of one font made for the export (a bold
  // one only in opaque black), keyed as the recorded runs are but without
  // colour: the fill of the text that places them gives it. None for a run
  // that draws nothing.
  cairo_font_face_t* word_font = nullptr;  // owned; made on first use
  std::unordered_map<RunKey, std::optional<unsigned long>, RunKeyHash> words;
  // The hidden text's glyph for a character: the font's nominal glyph and its
  // advance per unit of size, by font face and variation coordinates, then
  // by character.
  struct NominalFont {
    const void* face = nullptr;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> variations;  // tag, value bits
    auto operator<=>(const NominalFont&) const = default;
  };
  struct Nominal {
    std::uint32_t glyph = 0;
    double advance = 0;
  };
  std::map<NominalFont, std::unordered_map<char32_t, Nominal>> nominal;
  std::set<cairo_scaled_font_t*> held_fonts;  // a reference each: the hidden text's sizes
  // Held by whoever calls into cairo's fonts and glyphs while pages are
  // worked out ahead of the writer: the writer for each step it draws, the
  // working out while it measures a page's new words and characters, all
  // at once before the rest of the page. cairo 1.16 takes its glyph cache's
  // lock and a font's own lock in either order, so two threads at one font
  // could each wait for the other for ever.
  std::mutex cairo_calls;
  // The working out's hold, taken at its first measure and let go by
  // `end_measuring`.
  std::unique_lock<std::mutex> measure_hold{cairo_calls, std::defer_lock};
  // The working out waiting for cairo: the writer lets it go first, or it
  // would take cairo back at its next step before the working out wakes.
  std::atomic<int> measurers_waiting{0};
  void measure() {
    if (measure_hold.owns_lock()) return;
    ++measurers_waiting;
    measure_hold.lock();
    --measurers_waiting;
  }
  void end_measuring() {
    if (measure_hold.owns_lock()) measure_hold.unlock();
  }
  std::unique_lock<std::mutex> drawing() {
    while (measurers_waiting.load() > 0) std::this_thread::yield();
    return std::unique_lock(cairo_calls);
  }

  PdfFontCache() = default;
  PdfFontCache(const PdfFontCache&) = delete;
  PdfFontCache& operator=(const PdfFontCache&) = delete;
  ~PdfFontCache();
};

// Right-to-left text waiting to be laid over its drawn outlines: the runs of
// one baseline on one line, with the font and style of the run that holds the
// most visible (not white-space) characters.
struct InvisibleTextSpan {
  double left = 0, right = 0, baseline = 0;
  std::size_t start = 0, end = 0;  // byte range of the layout text
  const GlyphRun* run = nullptr;
  std::size_t visible = 0;
  bool operator==(const InvisibleTextSpan&) const = default;
};

}  // namespace qirt

namespace qirt::pdf {

// The run's font face, made once per cache; PdfError::Font when its bytes are
// not a usable font.
Result<cairo_font_face_t*, PdfError> font_for_run(PdfFontCache& cache, const GlyphRun& run);

// Whether text goes down in as few drawings as its fonts and colours allow,
// right-to-left words as the glyphs of a word font and the hidden text in
// font sizes on a grid, a page's spans of one size together, their spaces
// left as gaps (the default), or run by run, each right-to-left word a
// recorded drawing and each hidden span on its own, in its exact size and
// with a glyph for every character. Both give the same pages and text; the
// slower way is kept to check the faster one against.
void set_batched_text(bool batched);

// Lines [first, end) of `shaped` (lines beyond its count are ignored) with
// their origin at (ox, oy).
Result<void, PdfError> draw_lines(cairo_t* surface, const ShapedText& shaped, std::size_t first,
                                  std::size_t end, double ox, double oy, PdfFontCache& cache);

// The hidden text of a span, sized to cover exactly its drawn run; a range off
// the text's character boundaries, or of no width, writes nothing.
Result<void, PdfError> draw_invisible_text(cairo_t* surface, PdfFontCache& cache,
                                           const std::string& text, const InvisibleTextSpan& span);

// The form a piece of the layout text takes in the text layer: cairo refuses
// a noncharacter (U+FDD0 to U+FDEF, the last two code points of every plane)
// as text, so it stands there as U+FFFD; its glyph is drawn as the font has it.
std::string text_layer_form(std::string_view text);
// The same, appended to `out`; gives the number of bytes appended.
std::size_t append_text_layer_form(std::string& out, std::string_view text);

// The error of a surface that refused a drawing (a point or transform that is
// not finite): it draws nothing more, so the export has failed.
std::optional<PdfError> surface_error(cairo_t* surface);

// Adds a right-to-left run drawn at (x, baseline) to the pending span: it joins
// a span on the same baseline, else it starts a new one and the pending span,
// finished, is given back to be written.
std::optional<InvisibleTextSpan> add_to_span(std::optional<InvisibleTextSpan>& pending,
                                             const std::string& text, const GlyphRun& run,
                                             double x, double baseline);

}  // namespace qirt::pdf
