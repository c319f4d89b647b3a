#pragma once
// The engine works out one hyphen width for each paragraph it lays out,
// when a line end first would take a hyphen, from the font of the run it is
// breaking then, and takes it for every later line end of the paragraph. A
// window of a long paragraph laid out alone would take it from its own
// first such run, which may be in another font (Latin and Arabic-Indic
// digits without a space between them) and break a line elsewhere. The
// engine finds that width through HarfBuzz, by the dynamic linker, so the
// program's own `hb_font_get_nominal_glyph` and
// `hb_font_get_glyph_h_advance` below stand in front of HarfBuzz's: while a
// `HyphenWatch` is in scope on a thread, they answer with the width given
// (the whole paragraph's), else with the font's own, and say where the
// engine asked. Every other caller passes straight through.

#include <cstddef>
#include <optional>

namespace qirt::engine {

// How a layout used the paragraph's hyphen width.
struct HyphenUse {
  bool asked = false;
  int width = 0;              // the width the engine took, in its units
  int own = 0;                // the width of the font it asked of
  std::size_t last_run = 0;   // where the run shaped last before it asked starts
  bool operator==(const HyphenUse&) const = default;
};

class HyphenWatch {
 public:
  // `width`: the width to answer with; nothing for the font's own.
  explicit HyphenWatch(std::optional<int> width);
  ~HyphenWatch();
  HyphenWatch(const HyphenWatch&) = delete;
  HyphenWatch& operator=(const HyphenWatch&) = delete;

  const HyphenUse& use() const { return use_; }

 private:
  friend struct HyphenWatchAccess;
  std::optional<int> width_;
  HyphenUse use_;
  std::size_t last_run_ = 0;
  bool shaped_ = false;     // a run of the piece has been shaped
  bool answering_ = false;  // the engine's next question outside shaping is for the width
  HyphenWatch* outer_ = nullptr;
};

// Where a run of the piece being laid out on this thread starts, told by the
// shaping of each such run as the engine shapes it.
void note_run_shaped(std::size_t start);

// In scope while a run is shaped on this thread.
class ShapingNow {
 public:
  ShapingNow();
  ~ShapingNow();
  ShapingNow(const ShapingNow&) = delete;
  ShapingNow& operator=(const ShapingNow&) = delete;
};

// Whether a layout that used the hyphen width so fits a paragraph whose
// width is `known` (or not yet known: its own then).
inline bool fits(const HyphenUse& use, std::optional<int> known) {
  return !use.asked || use.width == (known ? *known : use.own);
}

}  // namespace qirt::engine
