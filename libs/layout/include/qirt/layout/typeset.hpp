#pragma once
// Typesetting a script: every block shaped, grouped into pagination units,
// the title page laid out, pages made, and the end mark, page labels and
// numbers, drama page header and revision label added. The one entry point
// of typesetting; the typesetter's shaping cache makes a run after a small
// edit cost the changed blocks plus pagination.

#include "qirt/core/model.hpp"
#include "qirt/layout/block_changes.hpp"
#include "qirt/layout/page_labels.hpp"
#include "qirt/layout/page_model.hpp"
#include "qirt/layout/pagination.hpp"
#include "qirt/layout/shaping.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qirt {

// Maps a layout point (x, y) to (a·x + c·y + e, b·x + d·y + f).
struct AffineTransform {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  bool operator==(const AffineTransform&) const = default;
};

// The last typesetting run: what it read besides the blocks (which the
// typesetter's shape memo keeps), and what it made, shared with the
// pagination memo.
struct LastRun {
  TitlePage title;
  ScriptSettings settings;
  Vocabulary vocabulary;
  std::shared_ptr<const TypesetScript> result;
  std::uint64_t blocks_stamp = 0;  // the caller's name for the blocks it read; 0 for none
};

// What the caller of a run knows of the script's blocks: its name for them
// (an editor's stamp, 0 for none), and how they stand against the blocks it
// named `since`. When those are the blocks the typesetter's last run read,
// the run takes `changes` instead of comparing every block to find the edit.
struct KnownBlocks {
  std::uint64_t stamp = 0;
  std::uint64_t since = 0;
  std::optional<BlockChanges> changes;
};

}  // namespace qirt

namespace qirt::typeset {

// Never fails on script content.
TypesetScript typeset_script(const Script& script, Typesetter& typesetter);
// The same result, shared with the typesetter's memory of its last run: a
// script read as the last run read it gets that run's result without a copy.
std::shared_ptr<const TypesetScript> typeset_shared(const Script& script, Typesetter& typesetter);
// The same, taking what the caller knows of the blocks instead of comparing
// them with the last run's, when it knows it of the blocks that run read.
std::shared_ptr<const TypesetScript> typeset_shared(const Script& script, Typesetter& typesetter,
                                                    const KnownBlocks& known);
TypesetScript typeset_script(const Script& script, Typesetter& typesetter, const KnownBlocks& known);

// The blocks grouped for pagination; dual flags pair a speech with the one before.
std::vector<PaginationUnit> pagination_units(const std::vector<Block>& blocks);

// Per page: the scene heading in effect at its top; none on the title page.
std::vector<std::optional<std::size_t>> page_scenes(const std::vector<Page>& pages, const Script& script);

// The watermark text as one line at 72 points, black at alpha 26; not cached.
ShapedText shape_watermark(Typesetter& typesetter, const std::string& text);
// Where the watermark lies on a page: along the diagonal, centred, at most
// 78 % of the diagonal long and never enlarged. None when nothing would show.
std::optional<AffineTransform> watermark_transform(float page_width, float page_height,
                                                   const ShapedText& watermark);

}  // namespace qirt::typeset
