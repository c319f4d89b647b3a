#pragma once
// After an edit of a paragraph, the lines of its earlier layout that are
// sure to come out the same are kept, and the engine lays out only the rest,
// from the start of the first line the edit can change: a keystroke at the
// end of a speech lays out its last line or two, not the whole speech. Of a
// few paragraphs laid out together, the ones after the edited one are kept
// too: a keystroke in a block of hard lines lays out its own line.

#include "piece_layout.hpp"
#include "text_styles.hpp"

#include "qirt/layout/text_engine.hpp"

#include <pango/pango.h>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qirt::engine {

// How many of the first lines of `old`, a layout of `old_text` with
// `old_styles`, a layout of `text` with `styles` has as they are, with the
// rest laid out alone from the start of the first line not kept giving the
// lines of the whole text: 0 when no line is sure to, or none starting past
// byte `past`. `rtl` is the paragraphs' direction.
std::size_t lines_kept(std::string_view old_text, const std::vector<Segment>& old_styles, const PieceLayout& old,
                       std::string_view text, const std::vector<Segment>& styles, bool rtl, std::size_t past);

// What the engine's itemizer takes from a paragraph's text before it looks
// at styles and fonts: each character's embedding level, by the engine's own
// bidirectional resolution with the paragraph's direction, and its script,
// by the engine's own script runs (common characters take the script of the
// run they stand in).
struct Resolution {
  std::vector<std::uint8_t> levels;
  std::vector<PangoScript> scripts;
};
Resolution resolution_of(std::string_view paragraph, bool rtl);

// The first line of the paragraphs after an edit that a layout of `text`
// with `styles` keeps of `old`, a layout of `old_text` with `old_styles`, as
// they are but for their offsets and heights: paragraphs whose text and
// styles are the same to the end, after a paragraph delimiter the edit left
// alone and past byte `from`, where the text laid out again starts.
struct KeptParagraphs {
  std::size_t line = 0;       // the first line kept, of `old`
  std::size_t old_start = 0;  // where it starts in `old_text`
  std::size_t start = 0;      // and in `text`
};
std::optional<KeptParagraphs> paragraphs_kept(std::string_view old_text, const std::vector<Segment>& old_styles,
                                              const PieceLayout& old, std::string_view text,
                                              const std::vector<Segment>& styles, std::size_t from);

// The first `kept` lines of `old` followed by `rest`, the layout of the text
// from the start of line `kept` on, in its own offsets; with `after`, `rest`
// reaches only to the start of those paragraphs, ending with the empty line
// its last delimiter starts, and they follow it.
PieceLayout joined(const PieceLayout& old, std::size_t kept, PieceLayout rest,
                   const std::optional<KeptParagraphs>& after = std::nullopt);

// The pieces of a few paragraphs or more laid out last, to take lines from
// when the same paragraphs are laid out again after an edit.
class RecentPieces {
 public:
  using Made = std::shared_ptr<const PieceLayout>;
  // Lays out the piece's text[start, end) with its own styles.
  using LayOutFrom = std::function<PieceLayout(std::size_t start, std::size_t end)>;

  // An earlier layout of a piece, laid out as the one asked for is, to
  // take lines from besides the recent ones (the piece at the same place in
  // the layout before, which a long text's many pieces have pushed out of
  // the recent ones).
  struct Earlier {
    std::string_view text;
    const std::vector<Segment>* styles = nullptr;
    const PieceLayout* layout = nullptr;
  };

  // A layout of `text` with `styles`: lines kept from a recent piece laid
  // out the same way, or from `earlier`, before the edit and in the
  // paragraphs after it, and `lay_out_from` for the rest. Nothing when no
  // such piece has a line to keep.
  std::optional<PieceLayout> reuse(std::string_view text, const std::vector<Segment>& styles, bool rtl, float width,
                                   Rgba colour, const LayOutFrom& lay_out_from,
                                   const std::optional<Earlier>& earlier = std::nullopt);

  // Keeps a piece of two lines or more for the layouts to come, in place of
  // the one it took lines from, else of the oldest.
  void remember(std::string_view text, const std::vector<Segment>& styles, bool rtl, float width, Rgba colour,
                Made layout);

 private:
  struct Known {
    std::string text;
    std::vector<Segment> styles;
    bool rtl = false;
    float width = 0;
    Rgba colour;
    Made layout;

    bool laid_out_as(bool rtl, float width, Rgba colour) const;
  };
  std::array<Known, 4> known_;
  std::size_t oldest_ = 0;
  std::optional<std::size_t> taken_from_;  // the piece the last reuse took lines from
};

}  // namespace qirt::engine
