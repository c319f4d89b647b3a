#pragma once
// A whole text laid out from its pieces: runs of short paragraphs (on the
// process's workers when many are new) and the windows of long ones (those
// after the one being placed laid out ahead on the workers while the lines
// are regular enough to guess where they start), each found among the
// pieces remembered or laid out, placed one under the other.

#include "line_reuse.hpp"
#include "piece_layout.hpp"
#include "piece_memory.hpp"
#include "text_styles.hpp"

#include "qirt/layout/text_engine.hpp"

#include <pango/pango.h>

#include <string_view>
#include <vector>

namespace qirt::engine {

// Appends the lines and characters of `text` (the request's, made safe) to
// `snap`, at the engine's own x (before alignment). `context` is the calling
// engine's, with the request's direction set; `apart` says whether the text
// may be cut into pieces at all. With `recent`, a run of short paragraphs
// not remembered whole keeps what lines it can of a recent layout of the
// same paragraphs before an edit, and each run is kept there for the next.
void lay_out_pieces(PangoContext* context, const FontCollection& fonts, PieceMemory& memory, RecentPieces* recent,
                    const LayoutRequest& request, std::string_view text, const std::vector<Segment>& segments,
                    bool apart, LayoutSnapshot& snap);

// Whether the windows of a long paragraph may be laid out ahead on the
// workers (on unless turned off, as to compare with laying them out one
// after another).
void lay_out_windows_ahead(bool on);

}  // namespace qirt::engine
