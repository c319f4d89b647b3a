#include "piece_assembly.hpp"

#include "paragraph_pieces.hpp"
#include "shaping_reuse.hpp"

#include "qirt/core/workers.hpp"

#include <cmath>
#include <limits>
#include <memory>

namespace qirt::engine {

namespace {

// Less text than this is laid out on the calling thread: the workers'
// hand-over would cost more than they gain.
constexpr std::size_t parallel_bytes = 16 * 1024;

// A pool thread's own engine context over the fonts, made on its first
// piece and kept, with its own shaping memory.
struct WorkerEngine {
  FontCollection fonts;
  EngineContext engine;
  ShapingMemory shaping;

  explicit WorkerEngine(FontCollection f) : fonts(std::move(f)), engine(open_engine_context(fonts)) {}
  ~WorkerEngine() { close_engine_context(engine); }
  WorkerEngine(const WorkerEngine&) = delete;
  WorkerEngine& operator=(const WorkerEngine&) = delete;
};

WorkerEngine& worker_engine(const FontCollection& fonts) {
  thread_local std::unique_ptr<WorkerEngine> engine;
  if (!engine || engine->fonts.impl() != fonts.impl()) engine = std::make_unique<WorkerEngine>(fonts);
  return *engine;
}

// One stretch of the text given to the engine as a unit: a run of short
// paragraphs, or a long paragraph laid out in windows.
struct Stretch {
  std::size_t start = 0, end = 0;
  bool windows = false;
};

// Each paragraph but the last is laid out with its delimiter, so the engine
// sees the same characters and styles at its end as in the whole text; the
// empty line the delimiter starts is the next paragraph's.
std::vector<Stretch> cut_into_stretches(std::string_view text, bool apart, bool finite) {
  std::vector<Stretch> out;
  for (std::size_t start = 0;;) {
    std::size_t end = apart ? paragraph_end(text, start) : text.size();
    if (apart && end - start <= long_paragraph_bytes) {
      // Where a run of short paragraphs ends depends on their text, not on
      // where it started, so that after a keystroke the runs after the
      // changed one are the same as before and are taken over.
      for (std::size_t paragraph = start; end < text.size();) {
        if (ends_a_run(text.substr(paragraph, end - paragraph))) break;
        const std::size_t next = paragraph_end(text, end);
        if (next - start > window_bytes) break;
        paragraph = end;
        end = next;
      }
    }
    out.push_back(Stretch{start, end, apart && finite && end - start > long_paragraph_bytes});
    if (end >= text.size()) return out;
    start = end;
  }
}

struct Job {
  std::size_t from = 0, to = 0;
  std::vector<Segment> styles;
  PieceMemory::Made made;
};

class Assembly {
 public:
  Assembly(PangoContext* context, const FontCollection& fonts, PieceMemory& memory, RecentPieces* recent,
           const LayoutRequest& request, std::string_view text, const std::vector<Segment>& segments,
           LayoutSnapshot& snap)
      : context_(context), fonts_(fonts), memory_(memory), recent_(recent), request_(request), text_(text),
        segments_(segments), snap_(snap) {}

  void run(bool apart) {
    const std::vector<Stretch> stretches = cut_into_stretches(text_, apart, std::isfinite(request_.width));
    // The runs of short paragraphs are laid out first, side by side when
    // there are many; a long paragraph's windows one after another, since
    // each starts where the one before left off.
    std::vector<Job> jobs;
    std::size_t job_bytes = 0;
    for (const Stretch& s : stretches) {
      if (s.windows) continue;
      std::vector<Segment> styles = segments_of(segments_, s.start, s.end);
      if (auto found = memory_.find(s.start, s.end, styles)) {
        remember(s.start, s.end, styles, found);
        continue;
      }
      if (auto kept = from_recent(s.start, s.end, styles)) {
        remember(s.start, s.end, styles, kept);
        memory_.keep(s.start, s.end, std::move(styles), std::move(kept));
        continue;
      }
      jobs.push_back(Job{s.start, s.end, std::move(styles), nullptr});
      job_bytes += s.end - s.start;
    }
    lay_out_jobs(jobs, job_bytes);

    for (const Stretch& s : stretches) {
      const bool last = s.end >= text_.size();
      if (!s.windows) {
        const auto piece = piece_at(s.start, s.end);
        const std::size_t lines = piece->snap.lines.size();
        const std::size_t chars_until = last ? std::numeric_limits<std::size_t>::max() : s.end - s.start;
        y_ = place(*piece, last ? lines : lines - 1, chars_until, y_, s.start, snap_);
        continue;
      }
      append_paragraph_chars(text_, s.start, s.end, request_.rtl, last, snap_.chars);
      place_windows(s, last);
    }
  }

 private:
  // A window of a long paragraph from a line start.
  struct Cursor {
    PieceMemory::Made piece;
    std::size_t start = 0;
    bool final = false;  // reaches the paragraph's end, so its last line is a line too
  };

  // A layout of text[from, to) that keeps lines of a recent layout of the
  // same paragraphs before an edit, laying out only the rest; else null.
  PieceMemory::Made from_recent(std::size_t from, std::size_t to, const std::vector<Segment>& styles) {
    if (!recent_) return nullptr;
    const std::string_view piece = text_.substr(from, to - from);
    auto lay_out_from = [&](std::size_t start) {
      return lay_out_piece(context_, fonts_, request_, piece.substr(start), segments_of(styles, start, piece.size()));
    };
    auto kept = recent_->reuse(piece, styles, request_.rtl, request_.width, request_.colour, lay_out_from);
    return kept ? std::make_shared<const PieceLayout>(std::move(*kept)) : nullptr;
  }

  void remember(std::size_t from, std::size_t to, const std::vector<Segment>& styles, const PieceMemory::Made& made) {
    if (recent_) recent_->remember(text_.substr(from, to - from), styles, request_.rtl, request_.width, request_.colour, made);
  }

  // The engine's layout of text[from, to), or the same one remembered.
  PieceMemory::Made piece_at(std::size_t from, std::size_t to) {
    std::vector<Segment> styles = segments_of(segments_, from, to);
    return memory_.find_or_make(from, to, styles, [&] {
      return lay_out_piece(context_, fonts_, request_, text_.substr(from, to - from), styles);
    });
  }

  void lay_out_jobs(std::vector<Job>& jobs, std::size_t bytes) {
    if (jobs.empty()) return;
    const bool parallel = jobs.size() > 1 && bytes >= parallel_bytes;
    const PangoDirection direction = request_.rtl ? PANGO_DIRECTION_RTL : PANGO_DIRECTION_LTR;
    // Each job writes only its own result; the memory takes them afterwards
    // on this thread.
    workers::run(jobs.size(), parallel ? workers::pool_size() : 0, [&](std::size_t k, unsigned worker) {
      Job& job = jobs[k];
      const std::string_view piece = text_.substr(job.from, job.to - job.from);
      if (worker == 0) {
        job.made = std::make_shared<const PieceLayout>(lay_out_piece(context_, fonts_, request_, piece, job.styles));
        return;
      }
      WorkerEngine& own = worker_engine(fonts_);
      pango_context_set_base_dir(own.engine.context, direction);
      const LayoutSpan span(own.shaping);
      job.made = std::make_shared<const PieceLayout>(
          lay_out_piece(own.engine.context, own.fonts, request_, piece, job.styles));
    });
    for (Job& job : jobs) {
      remember(job.from, job.to, job.styles, job.made);
      memory_.keep(job.from, job.to, std::move(job.styles), std::move(job.made));
    }
  }

  // A window from a true line start: each window's lines but its last are
  // kept, and the next starts where that line started; a window that fits on
  // one line is widened.
  Cursor window_from(std::size_t from, std::size_t end) {
    std::size_t bytes = window_bytes;
    std::size_t cut = window_end(text_, from, end, bytes);
    if (cut < end) {
      auto piece = piece_at(from, cut);
      while (piece->snap.lines.size() < 2 && cut < end) {
        bytes *= 2;
        cut = window_end(text_, from, end, bytes);
        piece = piece_at(from, cut);
      }
      if (cut < end) return Cursor{piece, from, false};
    }
    return Cursor{piece_at(from, end), from, true};
  }

  // The lines of a long paragraph, window after window.
  void place_windows(const Stretch& s, bool last) {
    for (Cursor at = window_from(s.start, s.end);; at = window_from(at.start + at.piece->snap.lines.back().start, s.end)) {
      const std::size_t n = at.piece->snap.lines.size();
      if (at.final) {
        y_ = place(*at.piece, last ? n : n - 1, 0, y_, at.start, snap_);
        return;
      }
      y_ = place(*at.piece, n - 1, 0, y_, at.start, snap_);
    }
  }

  PangoContext* context_;
  const FontCollection& fonts_;
  PieceMemory& memory_;
  RecentPieces* recent_;
  const LayoutRequest& request_;
  std::string_view text_;
  const std::vector<Segment>& segments_;
  LayoutSnapshot& snap_;
  int y_ = 0;
};

}  // namespace

void lay_out_pieces(PangoContext* context, const FontCollection& fonts, PieceMemory& memory, RecentPieces* recent,
                    const LayoutRequest& request, std::string_view text, const std::vector<Segment>& segments,
                    bool apart, LayoutSnapshot& snap) {
  Assembly(context, fonts, memory, recent, request, text, segments, snap).run(apart);
}

}  // namespace qirt::engine
