#pragma once
// Shaping: a paragraph's text becomes a laid-out, line-broken layout at a
// given width. The long-lived `Typesetter` caches every layout under a key of
// everything that influences it, so typesetting the whole script again after
// a keystroke reshapes only the blocks that changed.

#include "qirt/core/drama.hpp"
#include "qirt/core/model.hpp"
#include "qirt/layout/display.hpp"
#include "qirt/layout/fonts.hpp"
#include "qirt/layout/text_engine.hpp"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace qirt {

// One shaped layout, never changed once made and shared between the cache
// and every typeset script that uses it; safe to read from any thread.
struct ShapedText {
  std::string text;  // direction mark, then the shaped text
  LayoutSnapshot layout;
  std::vector<Mark> marks;  // offsets into the shaped text (without the mark)
  float width = 0;          // infinite: one unwrapped line per paragraph
  float font_size = 0;
  float urdu_size = 0;
  float word_gap = 0;
  bool rtl = false;
  LineAlign align = LineAlign::Start;

  std::size_t line_count() const { return layout.lines.size(); }
  const LineBox& line(std::size_t k) const { return layout.lines[k]; }
};

using SharedText = std::shared_ptr<const ShapedText>;
using SharedTexts = ChunkedList<SharedText>;

struct PaginationMemo;
struct LastRun;

// One block as the last typesetting run read it, and what shaping made of it.
struct ShapedBlock {
  // The block's fields that typesetting reads.
  BlockKind kind = BlockKind::Action;
  std::string text;
  std::vector<Mark> marks;
  bool dual = false;
  bool page_break_before = false;
  std::optional<std::uint8_t> revision;
  std::optional<std::string> scene_number;
  std::optional<PageLock> page_lock;
  std::optional<std::uint16_t> story_day;
  // How it was shaped (see `ShapeMemo::shaping`).
  bool rtl = false;
  bool continued = false;
  bool drama = false;
  std::uint8_t column = 2;

  static ShapedBlock of(const Block& block);
  // The same fields as the block.
  bool reads_as(const Block& block) const;
};

// What grouping into pagination units, page labels and scene numbers read
// of a block.
struct BlockTraits {
  BlockKind kind = BlockKind::Action;
  bool dual = false;
  bool page_lock = false;
  bool own_scene_number = false;  // a scene heading numbered by hand

  static BlockTraits of(const Block& block);
  bool operator==(const BlockTraits&) const = default;
};

// The last run's blocks, with the sizes and words their shapes depended on.
struct ShapeMemo {
  float font_size = 0;
  std::string continued_ltr, continued_rtl;
  std::vector<ShapedBlock> blocks;
  // Per block: its layout and offset map, and how it was shaped (direction,
  // continued mark, drama layout and column in one byte), so that a run
  // compares a block's shaping with the last run's without reading its
  // record. A drama block's text depends on the blocks around it, so its
  // layout is never taken over.
  SharedTexts layouts;
  OffsetMaps maps;
  std::vector<std::uint8_t> shaping;
  // Per block, kept apart from the records so that a run reads them
  // without walking the script.
  std::vector<BlockTraits> traits;
};

struct ShapeKey {
  std::string text;
  std::vector<Mark> marks;
  bool rtl = false;
  float width = 0;
  LineAlign align = LineAlign::Start;
  float font_size = 0;

  // Floats compare by bit pattern, so look-ups are exact.
  bool operator==(const ShapeKey& other) const;
};

struct ShapeKeyHash {
  std::size_t operator()(const ShapeKey& key) const;
};

class Typesetter {
 public:
  // Shapes a cold script's blocks on the process's worker pool.
  Typesetter(FontCollection fonts, FontSetup setup);
  // With at most `worker_threads` of the pool's workers; 0 shapes everything
  // on the caller's thread.
  Typesetter(FontCollection fonts, FontSetup setup, std::uint16_t worker_threads);

  // Cached shaping, opaque black; the entry is stamped with this run's generation.
  SharedText shape(const std::string& text, const std::vector<Mark>& marks, bool rtl, float width,
                   LineAlign align, float font_size);
  // Cached shaping of many layouts at once, in the order asked. When many
  // are missing from the cache, the pool's workers shape them side by side,
  // each with its own engine over the same fonts, made once and kept; the
  // results are the same as one `shape` after another. The last
  // `wanted_later` keys are wanted only after the others: a cold script's
  // caller lays those out last, once no Urdu word is left to shape ahead.
  std::vector<SharedText> shape_all(const std::vector<ShapeKey>& keys, std::size_t wanted_later = 0);
  // Shaping without the cache.
  ShapedText build_layout(const std::string& text, const std::vector<Mark>& marks, bool rtl,
                          float width, LineAlign align, float font_size, Rgba colour);

  const FontSetup& base_setup() const { return base_setup_; }
  const FontSetup& setup() const { return setup_; }
  UrduFace urdu_face() const { return urdu_face_; }
  Spacing urdu_spacing() const { return urdu_spacing_; }
  std::uint64_t generation() const { return generation_; }
  std::size_t cache_size() const { return cache_.size(); }
  // Layouts actually built (cache misses and uncached builds) since creation.
  std::uint64_t layouts_built() const;
  std::uint16_t worker_threads() const { return worker_threads_; }
  const FontCollection& fonts() const { return fonts_; }

  // Steps of a typesetting run: adopt a script's Urdu face and spacing
  // (emptying the cache when they change), start a run, drop what it left unused.
  void use_urdu_setup(UrduFace face, Spacing spacing);
  void begin_run() { ++generation_; }
  void prune_cache();

  // What the last typesetting run made, which the next run starts from:
  // its blocks' layouts, its pagination, and its whole result.
  ShapeMemo& shape_memo() { return shape_memo_; }
  std::shared_ptr<PaginationMemo>& pagination_memo() { return pagination_memo_; }
  std::shared_ptr<LastRun>& last_run() { return last_run_; }
  // The next run shapes and paginates every block as if it were the first.
  void forget_previous_run();

 private:
  struct Entry {
    SharedText text;
    std::uint64_t generation = 0;
  };
  ShapedText build_with(TextEngine& engine, const std::string& text, const std::vector<Mark>& marks,
                        bool rtl, float width, LineAlign align, float font_size, Rgba colour) const;
  // Shapes `keys[k]` for every k in `missing` into `made[k]` on the workers.
  void shape_in_parallel(const std::vector<ShapeKey>& keys, const std::vector<std::size_t>& missing,
                         std::vector<SharedText>& made);

  // Shaping runs on each thread's own text engine over these fonts.
  FontCollection fonts_;
  std::uint64_t layouts_built_ = 0;
  std::uint16_t worker_threads_ = 0;
  FontSetup base_setup_;
  FontSetup setup_;
  std::unordered_map<ShapeKey, Entry, ShapeKeyHash> cache_;
  std::uint64_t generation_ = 0;
  UrduFace urdu_face_ = UrduFace::Gulzar;
  Spacing urdu_spacing_ = Spacing::Normal;
  ShapeMemo shape_memo_;
  std::shared_ptr<PaginationMemo> pagination_memo_;
  std::shared_ptr<LastRun> last_run_;
};

// Per-block flags of one typesetting run, one entry per block.
struct BlockFlags {
  std::vector<std::uint8_t> dual_column;  // 0 left, 1 right, 2 not in a pair
  std::vector<bool> continued;
  std::vector<bool> rtl;
  std::vector<bool> drama;
  // Whether block b has the flag of `list`; a block past its end has none.
  static bool has(const std::vector<bool>& list, std::size_t b) { return b < list.size() && list[b]; }
};

}  // namespace qirt

namespace qirt::typeset {

inline constexpr float infinite_width = std::numeric_limits<float>::infinity();

// Cache misses of one run below which the workers are not started: a
// keystroke reshapes one block, and starting threads would cost more.
inline constexpr std::size_t parallel_shaping_threshold = 16;

// U+0600–U+06FF, U+0750–U+077F, U+08A0–U+08FF, U+FB50–U+FDFF, U+FE70–U+FEFF.
bool is_arabic_script(char32_t c);

// Comma-separated family stacks as the engine takes them.
std::string default_font_stack(const FontSetup& setup);
std::string urdu_font_stack(const FontSetup& setup);

// The engine emboldens the run, or its variable face sits at 'wght' 600 or more.
bool run_is_bold(const GlyphRun& run);

// Shapes every block (display text and layout): `block_maps` and `layouts`
// become one offset map and one layout per block in block order.
// Drama blocks are built from their pieces at the drama widths, which
// depend on the page width; `headers` holds the drama scene headers.
void shape_blocks(const Script& script, const BlockFlags& flags, float page_width,
                  const std::vector<std::optional<DramaSceneHeader>>& headers,
                  Typesetter& typesetter, OffsetMaps& block_maps, SharedTexts& layouts);

// The bold and underline marks of a drama block's display text.
std::vector<Mark> drama_marks(BlockKind kind, std::string_view display_text);

// The maps of the title-page fields, hidden ones included.
OffsetMaps title_field_maps(const TitlePage& title);

// Width, alignment and capitals of a screenplay block (column 2) or a block
// in a dual column (0 or 1).
struct BlockShape {
  float width = 0;
  LineAlign align = LineAlign::Start;
  bool upper = false;
};
BlockShape block_shape(BlockKind kind, std::uint8_t column);
// A block's text in the case the page sets it: in capitals for the kinds
// the page sets so (headings, cues, transitions, shots), else as typed. Lists
// that show a block's text (the scene list, the cards, the comparison) show
// it so too.
std::string page_case(BlockKind kind, std::string_view text);

}  // namespace qirt::typeset
