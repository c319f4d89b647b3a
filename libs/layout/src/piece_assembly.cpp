#include "piece_assembly.hpp"

#include "engine_units.hpp"
#include "font_collection_impl.hpp"
#include "given_levels.hpp"
#include "line_forecast.hpp"
#include "paragraph_pieces.hpp"
#include "shaping_reuse.hpp"
#include "window_resolution.hpp"

#include "qirt/core/text.hpp"
#include "qirt/core/workers.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace qirt::engine {

namespace {

// Less text than this is laid out on the calling thread: the workers'
// hand-over would cost more than they gain.
constexpr std::size_t parallel_bytes = 16 * 1024;

std::atomic<bool> windows_ahead{true};

// A paragraph's windows whose start the line forecast got wrong this many
// times running are laid out one after another from there on: its text is
// not one the forecast can fit (joined letters, kerned pairs).
constexpr int forecast_tries = 8;

// A pool thread's own engine context over the fonts, made on its first
// piece and kept, with its own shaping memory over the collection's faces
// and its store of words shaped ahead.
struct WorkerEngine {
  FontCollection fonts;
  EngineContext engine;
  ShapingMemory shaping;

  explicit WorkerEngine(FontCollection f)
      : fonts(std::move(f)), engine(open_engine_context(fonts)), shaping(fonts.impl()->shaping.get()) {}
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

bool starts_with_a_mark(std::string_view text) {
  if (text.empty()) return false;
  std::size_t at = 0;
  switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), text::decode(text, at))) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
      return true;
    default:
      return false;
  }
}

struct Job {
  PieceMemory::Key key;
  PieceMemory::Made made;
  std::size_t stretch = 0;
  // A run's lines to place, copied from its piece where it was laid out.
  std::optional<std::vector<LineBox>> lines;
};

// A window that ends inside a word lays its last line out for speed (see
// lay_out_piece); the line before is the text's own only when the engine,
// breaking it, looked nowhere near that end. It looks a few characters past
// the line's end (its margin is three average characters wide), so a last
// line this long keeps it clear.
constexpr std::size_t clear_of_the_end = 16;

// The most text laid out with a window, before it or widening it, for it
// to resolve as the whole paragraph does.
constexpr std::size_t widest_context = 8 * 1024;

// How many of a window's `lines` lines are the text's own, the last of them
// starting at `last_start` in the window's text.
std::size_t kept_of(std::size_t lines, std::size_t last_start, std::string_view window, bool inside_word) {
  if (lines < 2) return 0;
  if (!inside_word) return lines - 1;
  std::size_t chars = 0;
  for (std::size_t at = last_start; at < window.size() && chars <= clear_of_the_end; ++chars) {
    text::decode(window, at);
  }
  return chars > clear_of_the_end ? lines - 1 : lines - 2;
}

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
    std::vector<PieceMemory::Made> made(stretches.size());  // of the runs of short paragraphs
    std::vector<std::optional<std::vector<LineBox>>> copied(stretches.size());  // their lines, when copied
    std::size_t job_bytes = 0;
    for (std::size_t k = 0; k < stretches.size(); ++k) {
      const Stretch& s = stretches[k];
      if (s.windows) continue;
      PieceMemory::Key key = key_of(s.start, s.end, false);
      if (auto found = memory_.find(key)) {
        remember(key, found);
        made[k] = std::move(found);
        continue;
      }
      if (auto kept = from_recent(key)) {
        remember(key, kept);
        made[k] = kept;
        memory_.keep(std::move(key), std::move(kept));
        continue;
      }
      jobs.push_back(Job{std::move(key), nullptr, k, {}});
      job_bytes += s.end - s.start;
    }
    lay_out_jobs(jobs, job_bytes, made, copied);
    reserve_for(made);

    for (std::size_t k = 0; k < stretches.size(); ++k) {
      const Stretch& s = stretches[k];
      const bool last = s.end >= text_.size();
      if (!s.windows) {
        const PieceLayout* piece = made[k].get();
        const std::size_t chars_until = last ? std::numeric_limits<std::size_t>::max() : s.end - s.start;
        if (copied[k]) {
          y_ = place_lines(*piece, std::move(*copied[k]), y_, snap_);
          place_chars(*piece, chars_until, s.start, snap_);
        } else {
          y_ = place(*piece, lines_to_place(*piece, s), chars_until, y_, s.start, snap_);
        }
        continue;
      }
      forecast_.reset();
      forecast_misses_ = 0;
      paragraph_attrs_.clear();
      const bool ahead = workers::pool_size() > 0 && windows_ahead.load(std::memory_order_relaxed);
      // At most a character a byte, and room to grow as a vector does.
      const std::size_t chars = snap_.chars.size() + (s.end - s.start) + 1;
      if (chars > snap_.chars.capacity()) snap_.chars.reserve(std::max(chars, 2 * snap_.chars.capacity()));
      append_paragraph_chars(text_, s.start, s.end, request_.rtl, last, snap_.chars,
                             ahead ? &paragraph_attrs_ : nullptr);
      resolution_.emplace(text_, s.start, s.end, request_.rtl);
      place_windows(s, last);
    }
  }

 private:
  // A window of a long paragraph from a line start, and how many of its
  // lines are the text's own.
  struct Cursor {
    PieceMemory::Made piece;
    std::size_t start = 0, kept = 0;
    bool final = false;  // reaches the paragraph's end, so all its lines are kept
    std::optional<std::vector<LineBox>> lines;  // the kept lines at their offsets, when laid out ahead
    std::size_t to = 0;  // where the text laid out ends
  };

  PieceMemory::Key key_of(std::size_t from, std::size_t to, bool ends_inside_word) const {
    return PieceMemory::Key{from,
                            to,
                            segments_of(segments_, from, to),
                            ends_inside_word,
                            shaping_context(text_, from, to),
                            {},
                            -1,
                            item_cuts(request_, text_, from, to)};
  }

  // A window's key: with the embedding levels and hyphen width it is given.
  PieceMemory::Key window_key(std::size_t from, std::size_t to, bool ends_inside_word) const {
    PieceMemory::Key key = key_of(from, to, ends_inside_word);
    key.levels = resolution_->levels_key(from, to);
    key.hyphen = hyphen_ ? *hyphen_ : -1;
    return key;
  }

  // The engine's layout of a window, given the paragraph's hyphen width
  // once it is known, and its embedding levels when they are not all alike
  // (laid out alone, and so checked as before that, if the engine did not
  // take them).
  PieceLayout lay_out_window(PangoContext* context, const FontCollection& fonts, std::size_t from, std::size_t to,
                             const std::vector<Segment>& styles, bool inside_word) const {
    auto lay_out = [&] {
      const HyphenWatch hyphen(hyphen_);
      PieceLayout out = lay_out_piece(context, fonts, request_, text_, from, to, styles, inside_word);
      out.hyphen = hyphen.use();
      return out;
    };
    if (resolution_->gives_levels()) {
      const std::vector<std::uint8_t> levels = resolution_->levels_of(from, to);
      const GivenLevels given(levels);
      PieceLayout out = lay_out();
      if (given.taken()) {
        out.levels_given = true;
        return out;
      }
    }
    return lay_out();
  }

  // A layout of a run of short paragraphs that keeps lines of a recent
  // layout of the same paragraphs before an edit, laying out only the rest;
  // else null. Not for a run that starts with a mark: the recent piece may
  // have had text before it, or none, and HarfBuzz puts a dotted circle
  // before a mark only at the very start of a text.
  PieceMemory::Made from_recent(const PieceMemory::Key& key) {
    const std::string_view piece = text_.substr(key.from, key.to - key.from);
    if (!recent_ || starts_with_a_mark(piece)) return nullptr;
    auto lay_out_from = [&](std::size_t start, std::size_t end) {
      return lay_out_piece(context_, fonts_, request_, text_, key.from + start, key.from + end,
                           segments_of(key.styles, start, end), false);
    };
    std::optional<RecentPieces::Earlier> earlier;
    if (auto before = memory_.earlier_at(key.from)) earlier = RecentPieces::Earlier{before->text, before->styles, before->layout.get()};
    auto kept =
        recent_->reuse(piece, key.styles, request_.rtl, request_.width, request_.colour, lay_out_from, earlier);
    return kept ? std::make_shared<const PieceLayout>(std::move(*kept)) : nullptr;
  }

  void remember(const PieceMemory::Key& key, const PieceMemory::Made& made) {
    if (!recent_) return;
    recent_->remember(text_.substr(key.from, key.to - key.from), key.styles, request_.rtl, request_.width,
                      request_.colour, made);
  }

  // The engine's layout of the window text[from, to), or the same one remembered.
  PieceMemory::Made piece_at(std::size_t from, std::size_t to, bool ends_inside_word) {
    PieceMemory::Key key = window_key(from, to, ends_inside_word);
    const std::vector<Segment> styles = key.styles;
    return memory_.find_or_make(std::move(key), [&] {
      return lay_out_window(context_, fonts_, from, to, styles, ends_inside_word);
    });
  }

  // Room in the snapshot for the lines and characters of the pieces at hand
  // (a long paragraph's windows add theirs as they come).
  void reserve_for(const std::vector<PieceMemory::Made>& pieces) {
    std::size_t lines = 0, chars = 0;
    for (const PieceMemory::Made& piece : pieces) {
      if (!piece) continue;
      lines += piece->snap.lines.size();
      chars += piece->snap.chars.size();
    }
    snap_.lines.reserve(lines);
    snap_.chars.reserve(chars);
  }

  // How many lines of a run's piece are the text's: all but the empty one
  // its last delimiter starts, unless it ends the text.
  std::size_t lines_to_place(const PieceLayout& piece, const Stretch& s) const {
    const std::size_t lines = piece.snap.lines.size();
    return s.end >= text_.size() ? lines : lines - 1;
  }

  // Lays out the runs of `jobs` into `made`, and copies the lines of each
  // to place into `copied` on the thread that laid it out.
  void lay_out_jobs(std::vector<Job>& jobs, std::size_t bytes, std::vector<PieceMemory::Made>& made,
                    std::vector<std::optional<std::vector<LineBox>>>& copied) {
    if (jobs.empty()) return;
    const bool parallel = jobs.size() > 1 && bytes >= parallel_bytes;
    const PangoDirection direction = request_.rtl ? PANGO_DIRECTION_RTL : PANGO_DIRECTION_LTR;
    // Each job writes only its own result; the memory takes them afterwards
    // on this thread.
    workers::run(jobs.size(), parallel ? workers::pool_size() : 0, [&](std::size_t k, unsigned worker) {
      Job& job = jobs[k];
      if (worker == 0) {
        job.made = std::make_shared<const PieceLayout>(
            lay_out_piece(context_, fonts_, request_, text_, job.key.from, job.key.to, job.key.styles, false));
      } else {
        WorkerEngine& own = worker_engine(fonts_);
        pango_context_set_base_dir(own.engine.context, direction);
        const LayoutSpan span(own.shaping);
        job.made = std::make_shared<const PieceLayout>(lay_out_piece(own.engine.context, own.fonts, request_, text_,
                                                                     job.key.from, job.key.to, job.key.styles, false));
      }
      const Stretch run{job.key.from, job.key.to, false};
      job.lines = lines_from(*job.made, lines_to_place(*job.made, run), job.key.from);
    });
    for (Job& job : jobs) {
      remember(job.key, job.made);
      made[job.stretch] = job.made;
      copied[job.stretch] = std::move(job.lines);
      memory_.keep(std::move(job.key), std::move(job.made));
    }
  }

  // Lays out (or finds) the piece text[from, to), ending inside a word or not.
  using MakePiece = std::function<PieceMemory::Made(std::size_t from, std::size_t to, bool inside_word)>;

  // A window from a line start: each window's lines but its last are kept,
  // and the next starts where the first line not kept started; a window
  // that keeps no line is widened.
  Cursor window_from(std::size_t from, std::size_t end, const MakePiece& make,
                     std::size_t first_bytes = window_bytes) const {
    for (std::size_t bytes = first_bytes;; bytes *= 2) {
      const std::size_t cut = window_end(text_, from, end, bytes);
      if (cut >= end) {
        auto piece = make(from, end, false);
        return Cursor{piece, from, piece->snap.lines.size(), true, {}, end};
      }
      const bool inside_word = text_[cut - 1] != ' ';
      auto piece = make(from, cut, inside_word);
      if (const std::size_t kept = kept_lines(*piece, text_.substr(from, cut - from), inside_word)) {
        return Cursor{piece, from, kept, false, {}, cut};
      }
    }
  }

  // Whether a window resolves the text of its lines kept from `from` on as
  // the whole paragraph does.
  bool resolves_alike(const Cursor& window, std::size_t from) const {
    const std::size_t kept_to = window.final ? window.to : window.start + window.piece->snap.lines[window.kept].start;
    return resolution_->alike(window.start, window.to, from, kept_to, window.piece->levels_given);
  }

  // The window from `from`, a line start, with the text from `context`, an
  // earlier one, laid out before it, so that the engine resolves its
  // characters with the ones before them: its lines from `from` on, or
  // nothing when `from` is not one of its line starts or it still resolves
  // otherwise. From the paragraph's start it is widened until it resolves
  // alike, up to `widest_context` bytes.
  std::optional<Cursor> window_after_context(std::size_t context, std::size_t from, std::size_t end,
                                             const MakePiece& make) const {
    for (std::size_t bytes = window_bytes; from - context + bytes <= 2 * widest_context; bytes *= 2) {
      const std::size_t cut = window_end(text_, from, end, bytes);
      const bool final = cut >= end;
      const bool inside_word = !final && text_[cut - 1] != ' ';
      auto piece = make(context, final ? end : cut, !final && inside_word);
      const auto& lines = piece->snap.lines;
      const auto line = std::find_if(lines.begin(), lines.end(), [&](const LineBox& l) { return l.start == from - context; });
      if (line == lines.end()) return std::nullopt;
      const auto first = static_cast<std::size_t>(line - lines.begin());
      const std::size_t kept =
          final ? lines.size() : kept_lines(*piece, text_.substr(context, cut - context), inside_word);
      if (kept > first) {
        Cursor window{from_line(*piece, first), context, kept - first, final, {}, final ? end : cut};
        if (resolves_alike(window, from)) return window;
        if (context != paragraph_start_) return std::nullopt;
      }
      if (final) return std::nullopt;
    }
    return std::nullopt;
  }

  // A piece's lines from `first` on, in the piece's own offsets, with their
  // heights from the first of them.
  static PieceMemory::Made from_line(const PieceLayout& piece, std::size_t first) {
    PieceLayout out;
    out.levels_given = piece.levels_given;
    out.hyphen = piece.hyphen;
    out.snap.lines.assign(piece.snap.lines.begin() + static_cast<std::ptrdiff_t>(first), piece.snap.lines.end());
    const int top = piece.lines[first].top;
    for (std::size_t k = first; k < piece.lines.size(); ++k) {
      const PieceLayout::LineUnits& at = piece.lines[k];
      out.lines.push_back({at.top - top, at.bottom - top, at.baseline - top});
    }
    std::size_t runs_before = 0;
    for (std::size_t k = 0; k < first; ++k) runs_before += piece.snap.lines[k].runs.size();
    out.run_rise.assign(piece.run_rise.begin() + static_cast<std::ptrdiff_t>(runs_before), piece.run_rise.end());
    return std::make_shared<const PieceLayout>(std::move(out));
  }

  // The window from `from`, a line start, that resolves its text as the
  // whole paragraph does: laid out alone (given the paragraph's levels),
  // else with the text of some lines placed before it, for the scripts of
  // the common characters it starts with. What decides beyond that much
  // text before it (a run of common characters kilobytes long) is not
  // looked for window after window, which would cost the square of the
  // paragraph: the rest of the paragraph is taken from it laid out whole.
  Cursor window_from(std::size_t from, std::size_t end, std::size_t first_bytes = window_bytes) {
    const MakePiece make = [&](std::size_t f, std::size_t t, bool inside) { return piece_at(f, t, inside); };
    Cursor window = window_from(from, end, make, first_bytes);
    if (resolves_alike(window, from)) return window;
    const std::size_t placed = snap_.lines.size() - paragraph_first_line_;
    for (std::size_t back : {std::size_t{1}, std::size_t{8}, std::size_t{64}}) {
      if (back >= placed) break;
      if (auto found = window_after_context(snap_.lines[snap_.lines.size() - back].start, from, end, make)) {
        return std::move(*found);
      }
    }
    if (from - paragraph_start_ <= widest_context) {
      if (auto found = window_after_context(paragraph_start_, from, end, make)) return std::move(*found);
    }
    return rest_laid_out_whole(from, end, window);
  }

  // The paragraph's lines from `from` on, a line start, laid out with the
  // paragraph whole; `otherwise` should that not be one of its line starts.
  Cursor rest_laid_out_whole(std::size_t from, std::size_t end, Cursor otherwise) {
    auto whole = piece_at(paragraph_start_, end, false);
    const auto& lines = whole->snap.lines;
    const auto line =
        std::find_if(lines.begin(), lines.end(), [&](const LineBox& l) { return l.start == from - paragraph_start_; });
    if (line == lines.end()) return otherwise;  // cannot be: the windows so far are the whole paragraph's lines
    const auto first = static_cast<std::size_t>(line - lines.begin());
    return Cursor{from_line(*whole, first), paragraph_start_, lines.size() - first, true, {}, end};
  }

  // A window laid out ahead from a guessed start, and the pieces that made
  // it, for the memory once the guess proves right.
  struct Ahead {
    std::size_t start = 0;
    Cursor cursor;
    std::vector<Job> made;
  };

  // Where the window after the one from `from` starts, if every line from
  // `from` on is `period` bytes long; nothing where that cannot say (the
  // paragraph's last window, one widened, a guess inside a character).
  std::optional<std::size_t> next_start_if_regular(std::size_t from, std::size_t period, std::size_t end) const {
    const std::size_t cut = window_end(text_, from, end, window_bytes);
    if (cut >= end) return std::nullopt;
    std::size_t before_last = (cut - from - 1) / period;  // lines before the window's last
    std::size_t next = from + before_last * period;
    if (text_[cut - 1] != ' ') {
      std::size_t chars = 0;
      for (std::size_t at = next; at < cut && chars <= clear_of_the_end; ++chars) text::decode(text_, at);
      if (chars <= clear_of_the_end) {
        if (before_last < 2) return std::nullopt;
        --before_last;
        next -= period;
      }
    }
    if (before_last == 0 || text::floor_boundary(text_, next) != next) return std::nullopt;
    return next;
  }

  // Where the window after the one from `from` starts, as the line forecast
  // fits the text; nothing where it cannot say.
  std::optional<std::size_t> forecast_next_start(std::size_t from, std::size_t end) const {
    const std::size_t cut = window_end(text_, from, end, window_bytes);
    if (cut >= end) return std::nullopt;
    const auto starts = forecast_->line_starts(from, cut);
    if (!starts) return std::nullopt;
    const std::size_t kept =
        kept_of(starts->size(), starts->back() - from, text_.substr(from, cut - from), text_[cut - 1] != ' ');
    if (kept == 0) return std::nullopt;
    return (*starts)[kept];
  }

  // Whether the line forecast, having learnt what it can from `window`,
  // foretells where the window after it starts (`next`).
  bool forecast_holds(const Cursor& window, std::size_t next, std::size_t end) {
    if (forecast_misses_ >= forecast_tries) return false;
    if (!forecast_) {
      if (paragraph_attrs_.empty()) return false;
      const double w = std::max(0.0, std::floor(static_cast<double>(request_.width) * units));
      forecast_.emplace(text_, paragraph_start_, end, paragraph_attrs_, segments_,
                        static_cast<int>(std::min(w, double(G_MAXINT / 2))));
      paragraph_attrs_ = {};
    }
    if (forecast_next_start(window.start, end) != next) {
      forecast_->learn(*window.piece, window.kept, window.start);
      if (forecast_next_start(window.start, end) != next) {
        ++forecast_misses_;
        return false;
      }
    }
    forecast_misses_ = 0;
    return true;
  }

  // The length of the lines of a window, when its last ones are all alike
  // and that length foretells where the window after it starts.
  std::optional<std::size_t> regular_period(const Cursor& window, std::size_t next, std::size_t end) const {
    const auto& lines = window.piece->snap.lines;
    constexpr std::size_t alike = 3;
    if (window.kept < alike || lines.size() <= window.kept) return std::nullopt;
    const std::size_t period = lines[window.kept].start - lines[window.kept - 1].start;
    for (std::size_t k = window.kept - alike; k < window.kept; ++k) {
      if (lines[k + 1].start - lines[k].start != period) return std::nullopt;
    }
    if (period == 0 || next_start_if_regular(window.start, period, end) != next) return std::nullopt;
    return period;
  }

  // The windows from `next` (a line start) on, laid out side by side on the
  // workers: the first from `next`, each after it from where it would start
  // were the lines as regular as those of `window` (one long word, words of
  // one length), or else where the line forecast, once it foretold `next`,
  // fits them. A guess proves right or wrong once the window before it is
  // placed; one proved right is the very window the engine would lay out
  // from there. Lines neither way foretells, and windows remembered from
  // the layout before (a keystroke), guess nothing.
  void lay_out_ahead(const Cursor& window, std::size_t next, std::size_t end) {
    const unsigned helpers = workers::pool_size();
    if (helpers == 0 || !guessing_ || !windows_ahead.load(std::memory_order_relaxed)) return;
    // Whether the window from `from` is remembered, as after a keystroke.
    auto remembered = [&](std::size_t from) {
      const std::size_t cut = window_end(text_, from, end, window_bytes);
      return memory_.may_hold(from, cut) &&
             memory_.find(window_key(from, cut, cut < end && text_[cut - 1] != ' ')) != nullptr;
    };
    const auto period = regular_period(window, next, end);
    if (window_end(text_, next, end, window_bytes) >= end || remembered(next)) return;
    std::function<std::optional<std::size_t>(std::size_t)> guess;
    if (period) {
      guess = [&](std::size_t from) { return next_start_if_regular(from, *period, end); };
    } else if (forecast_holds(window, next, end)) {
      guess = [&](std::size_t from) { return forecast_next_start(from, end); };
    } else {
      return;
    }
    std::vector<std::size_t> starts{next};
    // Twice as many windows as threads, and more while the guesses prove
    // right: each batch waits for its slowest window.
    const std::size_t threads = std::size_t{helpers} + 1;
    batch_ = std::clamp(batch_, 2 * threads, 16 * threads);
    while (starts.size() < batch_) {
      const auto start = guess(starts.back());
      if (!start || remembered(*start)) break;
      starts.push_back(*start);
    }
    if (starts.size() < 2) return;
    std::vector<Ahead> laid_out(starts.size());
    const PangoDirection direction = request_.rtl ? PANGO_DIRECTION_RTL : PANGO_DIRECTION_LTR;
    std::atomic<bool> helped{false};
    workers::run(starts.size(), helpers, [&](std::size_t k, unsigned worker) {
      if (worker != 0) helped.store(true, std::memory_order_relaxed);
      Ahead& ahead = laid_out[k];
      auto lay_out = [&](PangoContext* context, const FontCollection& fonts) {
        ahead.cursor = window_from(starts[k], end, [&](std::size_t f, std::size_t t, bool inside) {
          PieceMemory::Key key = window_key(f, t, inside);
          auto made = std::make_shared<const PieceLayout>(lay_out_window(context, fonts, f, t, key.styles, inside));
          ahead.made.push_back(Job{std::move(key), made, 0, {}});
          return PieceMemory::Made(made);
        });
        // One that resolves otherwise alone is laid out again on the caller.
        if (!resolves_alike(ahead.cursor, starts[k])) {
          ahead.start = std::string_view::npos;
          return;
        }
        // The copy of the lines to place, here rather than on the caller.
        if (!ahead.cursor.final) ahead.cursor.lines = lines_from(*ahead.cursor.piece, ahead.cursor.kept, starts[k]);
      };
      if (worker == 0) {
        lay_out(context_, fonts_);
      } else {
        WorkerEngine& own = worker_engine(fonts_);
        pango_context_set_base_dir(own.engine.context, direction);
        const LayoutSpan span(own.shaping);
        lay_out(own.engine.context, own.fonts);
      }
      if (ahead.start != std::string_view::npos) ahead.start = starts[k];
    });
    for (Ahead& a : laid_out) ahead_.push_back(std::move(a));
    // Laid out from a pool thread, every window ran here: a wrong guess
    // would only cost time.
    if (!helped.load()) guessing_ = false;
  }

  // The window from `next`, a line start, after `window`: laid out ahead if
  // a guess was right, else here, with windows after it laid out ahead.
  Cursor window_after(const Cursor& window, std::size_t next, std::size_t end) {
    auto take = [&]() -> std::optional<Cursor> {
      if (ahead_.empty() || ahead_.front().start != next) {
        if (!ahead_.empty()) batch_ = 0;  // a guess was wrong: start small again
        ahead_.clear();                    // and each guess after it is wrong too
        return std::nullopt;
      }
      Ahead a = std::move(ahead_.front());
      ahead_.pop_front();
      for (Job& job : a.made) memory_.keep(std::move(job.key), std::move(job.made));
      return std::move(a.cursor);
    };
    if (auto cursor = take()) return std::move(*cursor);
    batch_ *= 2;  // every guess of the last batch, if any, was right
    lay_out_ahead(window, next, end);
    if (auto cursor = take()) return std::move(*cursor);
    return window_from(next, end);
  }

  // `window`, from `from`, or one laid out again that takes the paragraph's
  // hyphen width; and that width learnt, when the window shows it. Until
  // it is known, a window is laid out with the hyphen width of its own
  // first line end that takes one; that is the paragraph's when the engine
  // asked for it while breaking one of the lines kept, which were broken as
  // in the whole paragraph. It was so when the run it had shaped last
  // started before the last line kept: breaking a line, the engine shapes
  // only runs from that line's start on, and it asks while breaking a run
  // shaped on that line or the one before. Else the window is widened (or
  // the rest of the paragraph laid out whole) until it shows.
  Cursor taking_paragraph_hyphen(Cursor window, std::size_t from, std::size_t end) {
    for (bool again = false;; again = true) {
      const HyphenUse& use = window.piece->hyphen;
      if (!fits(use, hyphen_)) {
        // Laid out ahead before the width was learnt; one laid out here
        // takes it, as the paragraph laid out whole does.
        window = again ? rest_laid_out_whole(from, end, window) : window_from(from, end);
        if (again) return window;
        continue;
      }
      if (hyphen_ || !use.asked) return window;
      if (window.final || use.last_run < window.piece->snap.lines[window.kept - 1].start) {
        hyphen_ = use.own;
        return window;
      }
      window = window.start == from ? window_from(from, end, 2 * (window.to - from))
                                    : rest_laid_out_whole(from, end, window);
    }
  }

  static std::size_t kept_lines(const PieceLayout& piece, std::string_view window, bool inside_word) {
    const auto& lines = piece.snap.lines;
    return lines.empty() ? 0 : kept_of(lines.size(), lines.back().start, window, inside_word);
  }

  // The lines of a long paragraph, window after window.
  void place_windows(const Stretch& s, bool last) {
    ahead_.clear();
    paragraph_start_ = s.start;
    paragraph_first_line_ = snap_.lines.size();
    hyphen_.reset();
    for (Cursor at = taking_paragraph_hyphen(window_from(s.start, s.end), s.start, s.end);;) {
      if (at.final) {
        y_ = place(*at.piece, last ? at.kept : at.kept - 1, 0, y_, at.start, snap_);
        return;
      }
      y_ = at.lines ? place_lines(*at.piece, std::move(*at.lines), y_, snap_)
                    : place(*at.piece, at.kept, 0, y_, at.start, snap_);
      const std::size_t next = at.start + at.piece->snap.lines[at.kept].start;
      at = taking_paragraph_hyphen(window_after(at, next, s.end), next, s.end);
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
  std::deque<Ahead> ahead_;  // windows laid out ahead, in order, not yet proved
  bool guessing_ = true;     // whether the workers lay windows out ahead
  std::size_t batch_ = 0;    // windows to lay out ahead at once
  // The paragraph being laid out in windows, its log attributes, and the
  // forecast of its lines, made when its lines are not all alike.
  std::size_t paragraph_start_ = 0, paragraph_first_line_ = 0;
  std::optional<WindowResolution> resolution_;
  std::optional<int> hyphen_;  // the paragraph's hyphen width, once a window shows it
  std::vector<PangoLogAttr> paragraph_attrs_;
  std::optional<LineForecast> forecast_;
  int forecast_misses_ = 0;
};

}  // namespace

void lay_out_windows_ahead(bool on) { windows_ahead.store(on); }

void lay_out_pieces(PangoContext* context, const FontCollection& fonts, PieceMemory& memory, RecentPieces* recent,
                    const LayoutRequest& request, std::string_view text, const std::vector<Segment>& segments,
                    bool apart, LayoutSnapshot& snap) {
  Assembly(context, fonts, memory, recent, request, text, segments, snap).run(apart);
}

}  // namespace qirt::engine
