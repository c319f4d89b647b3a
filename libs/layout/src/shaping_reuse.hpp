#pragma once
// Reused shaping. While one of our layouts is being built on a thread, the
// runs the engine shapes are remembered, and a run shaped again exactly as
// before (in this layout or a recent one of the engine's) gets a copy of the
// earlier result instead of being shaped again.

#include "font_lookups.hpp"
#include "shared_shaping.hpp"

#include <hb.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace qirt::engine {

// The runs shaped in recent layouts, and the fonts their keys name, held so
// that no other font takes their address. A run of a word's length is kept
// across layouts, with the layout that last used it: words recur from block
// to block, and the word being typed passes through the same prefixes as
// the last word did. Past a bound on the bytes they hold, the words used
// longest ago go, never those of the layout before. A longer run (a whole
// English sentence) seldom comes back but after an edit, so it is kept for
// this layout and the next only. A word shaped with one of the collection's
// faces is looked for in the collection's store too (the words shaped ahead).
struct ShapingMemory {
  struct Remembered {
    ShapedRun run;
    std::uint64_t used = 0;  // the layout that last took it
  };
  std::unordered_map<std::string, Remembered> words;
  std::size_t word_bytes = 0;  // held in `words`: keys, glyphs and bookkeeping
  std::size_t word_bytes_after_thinning = 0;  // what the last thinning could not drop
  std::unordered_map<std::string, ShapedRun> current, previous;
  std::size_t layout_bytes = 0;  // added by the layout being built
  std::uint64_t layouts = 0;     // layouts begun
  std::unordered_set<hb_font_t*> fonts;
  std::unordered_set<hb_face_t*> faces;
  SharedShaping* store = nullptr;  // the collection's, which outlives the engine
  std::unordered_map<hb_face_t*, bool> collection_faces;  // whether each face seen is the store's; held

  explicit ShapingMemory(SharedShaping* collection_store = nullptr) : store(collection_store) {}
  ShapingMemory(const ShapingMemory&) = delete;
  ShapingMemory& operator=(const ShapingMemory&) = delete;
  ~ShapingMemory();
  void hold(hb_font_t* font, hb_face_t* face) {
    if (fonts.insert(font).second) hb_font_reference(font);
    if (faces.insert(face).second) hb_face_reference(face);
  }
};

// Marks the span of one layout of ours on this thread: the runs it shapes
// are remembered under the text the engine is shaping at the time, the
// faces the engine makes meanwhile are the collection's, and its font
// lookups run on this thread.
class LayoutSpan {
 public:
  explicit LayoutSpan(ShapingMemory& memory);
  ~LayoutSpan();
  LayoutSpan(const LayoutSpan&) = delete;
  LayoutSpan& operator=(const LayoutSpan&) = delete;

 private:
  LookupsAnsweredHere lookups_;
  std::optional<StoreInUse> store_;
};

// Whether shaping is reused at all (it is, but to compare against shaping afresh).
bool shaping_reused();

// The text the engine lays out on this thread while one is in scope:
// whole[from, to), a piece of the text being laid out. HarfBuzz keeps a few
// characters on each side of a run as its context (a letter joins the one
// before it), and the engine gives it the piece's own text only: each run
// near the piece's edges is given the whole text around it instead, so that
// a piece shapes to the same bits as the whole text does. The runs the
// current span remembers are keyed on that same context.
class ShapingText {
 public:
  ShapingText(std::string_view whole, std::size_t from, std::size_t to);
  ~ShapingText();
  ShapingText(const ShapingText&) = delete;
  ShapingText& operator=(const ShapingText&) = delete;
};

// How many bytes before and after whole[from, to) shaping a piece of it may
// read: each side up to HarfBuzz's reach, through characters transparent to
// joining; nothing after a piece that ends in white space or a paragraph's
// end, which joins with nothing. A piece laid out again is the same only
// with the same text there.
struct ContextBytes {
  std::size_t before = 0, after = 0;
  bool operator==(const ContextBytes&) const = default;
};
ContextBytes shaping_context(std::string_view whole, std::size_t from, std::size_t to);

// While one is in scope on a thread, each word in Arabic script the engine
// shapes there with one of the collection's faces is described to `learnt`
// before it is shaped, until `learnt` returns false; nothing is when no
// word is one to go by. And the key of each word the engine would shape
// itself with one of them, finding it nowhere, is told to `shaping` first,
// which returns whether to look in the store again (another thread was
// shaping it).
class WordShapingCapture {
 public:
  using Learnt = std::function<bool(std::shared_ptr<WordShaping>)>;
  using Shaping = std::function<bool(const std::string& key)>;
  WordShapingCapture(Learnt learnt, Shaping shaping);
  ~WordShapingCapture();
  WordShapingCapture(const WordShapingCapture&) = delete;
  WordShapingCapture& operator=(const WordShapingCapture&) = delete;

 private:
  friend struct CaptureAccess;
  Learnt learnt_;
  Shaping shaping_;
  bool listening_ = true;
};

// Shapes each word of whole[from, to) in Arabic script (what lies between
// two spaces, or a text's start and a space) with HarfBuzz as `how` says,
// keyed as the engine's own shaping of it in the text `whole` would be,
// to `keep`, until `stop` is set; words `store` holds already, or that
// `claim` does not give this caller, are skipped. A word the face lacks a
// character of is left to the engine: `keep` is given no run for it.
// The spaces of whole[from, to) that start at one of `gaps` (sorted) are
// shaped too, each a run of its own in the face, as the engine shapes the
// widened space between two words: with ligatures off over it when
// `letter_spaced`.
using KeepWord = std::function<void(const std::string& key, const ShapedRun* run)>;
using ClaimWord = std::function<bool(const std::string& key)>;
void shape_words_ahead(const SharedShaping& store, const WordShaping& how, std::string_view whole, std::size_t from,
                       std::size_t to, const std::atomic<bool>& stop, const ClaimWord& claim, const KeepWord& keep,
                       const std::vector<std::size_t>& gaps = {}, bool letter_spaced = false);

// HarfBuzz's own shaping, past the reuse: for shaping that must not be remembered.
hb_bool_t shape_straight(hb_font_t* font, hb_buffer_t* buffer, const hb_feature_t* features, unsigned count,
                         const char* const* shapers);

}  // namespace qirt::engine
