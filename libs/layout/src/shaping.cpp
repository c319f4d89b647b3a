#include "qirt/layout/shaping.hpp"

#include "qirt/core/emphasis.hpp"
#include "qirt/core/lang.hpp"
#include "qirt/core/text.hpp"
#include "qirt/core/workers.hpp"
#include "qirt/layout/block_changes.hpp"
#include "qirt/layout/locate.hpp"
#include "qirt/layout/repagination.hpp"

#include "font_collection_impl.hpp"
#include "font_metrics.hpp"
#include "shaping_reuse.hpp"
#include "words_ahead.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <functional>
#include <mutex>
#include <ostream>
#include <utility>

namespace qirt {

namespace {

void mix(std::size_t& seed, std::size_t value) {
  seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
}

// What a layout's text starts with: the mark of its direction.
std::string direction_mark(bool rtl) { return rtl ? "\u200f" : "\u200e"; }

// The character at `at`, stepping past it: ASCII here, as text::decode
// reads it, the rest by decode (the scans below read every character of a
// block's text at each of its layouts).
char32_t next_char(std::string_view text, std::size_t& at) {
  const auto byte = static_cast<unsigned char>(text[at]);
  if (byte < 0x80) {
    ++at;
    return byte;
  }
  return text::decode(text, at);
}

bool holds_arabic(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    if (typeset::is_arabic_script(next_char(text, at))) return true;
  }
  return false;
}

bool same_marks(const std::vector<Mark>& a, const std::vector<Mark>& b) { return a == b; }

// Unicode letters and numbers.
bool is_alphanumeric(char32_t c) {
  // ASCII without asking ICU: its letters are its only alphabetic
  // characters, its digits its only numbers.
  if (c < 0x80) return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
  const auto cp = static_cast<UChar32>(c);
  if (u_hasBinaryProperty(cp, UCHAR_ALPHABETIC)) return true;
  const auto type = u_charType(cp);
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

// The spaces (and no-break spaces) between two Urdu words, each on its
// own, which widen by the word gap: those after a letter or number in
// Arabic script, before the next letter or number, in Arabic script too.
std::vector<std::pair<std::size_t, std::size_t>> word_gap_spaces(std::string_view text) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  bool last_word_arabic = false;
  std::size_t pending = 0;  // the spaces since the last letter or number, at the end of `out`
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    const char32_t c = next_char(text, at);
    if (c == U' ' || c == U'\u00a0') {
      if (last_word_arabic) {
        out.emplace_back(start, at);
        ++pending;
      }
    } else if (is_alphanumeric(c)) {
      const bool arabic = typeset::is_arabic_script(c);
      if (!(last_word_arabic && arabic)) out.resize(out.size() - pending);
      pending = 0;
      last_word_arabic = arabic;
    }
  }
  out.resize(out.size() - pending);
  return out;
}

// Where the word gap widens a lone space in `text`: that space, a run of
// its own between two words, is shaped ahead as the words are.
std::vector<std::size_t> lone_word_gaps(std::string_view text) {
  const auto spaces = word_gap_spaces(text);
  std::vector<std::size_t> out;
  for (std::size_t k = 0; k < spaces.size(); ++k) {
    const auto [from, to] = spaces[k];
    const bool joined = (k > 0 && spaces[k - 1].second == from) || (k + 1 < spaces.size() && spaces[k + 1].first == to);
    if (!joined && text[from] == ' ') out.push_back(from);
  }
  return out;
}

}  // namespace

bool ShapeKey::operator==(const ShapeKey& o) const {
  return text == o.text && same_marks(marks, o.marks) && rtl == o.rtl &&
         std::bit_cast<std::uint32_t>(width) == std::bit_cast<std::uint32_t>(o.width) &&
         align == o.align &&
         std::bit_cast<std::uint32_t>(font_size) == std::bit_cast<std::uint32_t>(o.font_size);
}

std::size_t ShapeKeyHash::operator()(const ShapeKey& key) const {
  std::size_t seed = std::hash<std::string>{}(key.text);
  for (const Mark& m : key.marks) {
    mix(seed, m.start);
    mix(seed, m.end);
    mix(seed, std::size_t(m.emphasis.bold) | std::size_t(m.emphasis.italic) << 1 |
                  std::size_t(m.emphasis.underline) << 2);
  }
  mix(seed, key.rtl);
  mix(seed, std::bit_cast<std::uint32_t>(key.width));
  mix(seed, static_cast<std::size_t>(key.align));
  mix(seed, std::bit_cast<std::uint32_t>(key.font_size));
  return seed;
}

Typesetter::Typesetter(FontCollection fonts, FontSetup setup)
    : Typesetter(std::move(fonts), std::move(setup), workers::pool_size()) {}

Typesetter::Typesetter(FontCollection fonts, FontSetup setup, std::uint16_t worker_threads)
    : fonts_(std::move(fonts)),
      worker_threads_(std::min<std::uint16_t>(worker_threads, 4)),
      base_setup_(setup),
      setup_(std::move(setup)) {}

namespace {

// The text engine of the calling thread, made on its first shaping and kept
// for the next, by every typesetter on that thread, as long as the fonts
// stay the same: a fresh engine loads and measures its fonts again.
TextEngine& thread_engine(const FontCollection& fonts) {
  thread_local std::unique_ptr<TextEngine> engine;
  if (!engine || engine->fonts().impl() != fonts.impl()) engine = std::make_unique<TextEngine>(fonts);
  return *engine;
}

}  // namespace

std::uint64_t Typesetter::layouts_built() const { return layouts_built_; }

void Typesetter::use_urdu_setup(UrduFace face, Spacing spacing) {
  if (face == urdu_face_ && spacing == urdu_spacing_) return;
  urdu_face_ = face;
  urdu_spacing_ = spacing;
  setup_ = fonts::urdu_font_setup(base_setup_, face, spacing);
  cache_.clear();
  forget_previous_run();
}

void Typesetter::forget_previous_run() {
  shape_memo_ = {};
  pagination_memo_.reset();
  last_run_.reset();
}

void Typesetter::prune_cache() {
  // What a typesetting run took over from the previous one without asking
  // the cache is still in use. Finding it costs a sort, so after such a run
  // the cache is pruned only once it holds twice what the run uses.
  std::vector<const ShapedText*> kept;
  if (pagination_memo_ && pagination_memo_->result) {
    const auto& layouts = pagination_memo_->result->layouts;
    if (cache_.size() <= 2 * layouts.size() + 64) return;
    for (const SharedText& layout : layouts) kept.push_back(layout.get());
    std::sort(kept.begin(), kept.end());
  }
  std::erase_if(cache_, [&](const auto& entry) {
    return entry.second.generation != generation_ &&
           !std::binary_search(kept.begin(), kept.end(), entry.second.text.get());
  });
}

namespace {

// A layout of many lines (a long block's) takes a good part of its
// typesetting time to free: whoever lets it go last hands it to the pool.
// Shorter ones are freed where they are let go, since freeing beside the
// next layout, both threads taking memory from one heap, costs that layout
// more than it saves.
constexpr std::size_t free_apart_lines = 10000;

SharedText shared_layout(ShapedText&& text) {
  if (text.layout.lines.size() < free_apart_lines) return std::make_shared<const ShapedText>(std::move(text));
  return SharedText(new ShapedText(std::move(text)),
                    [](const ShapedText* done) { workers::post([done] { delete done; }); });
}

}  // namespace

SharedText Typesetter::shape(const std::string& text, const std::vector<Mark>& marks, bool rtl,
                             float width, LineAlign align, float font_size) {
  ShapeKey key{text, marks, rtl, width, align, font_size};
  if (auto it = cache_.find(key); it != cache_.end()) {
    it->second.generation = generation_;
    return it->second.text;
  }
  SharedText made = shared_layout(build_layout(text, marks, rtl, width, align, font_size, Rgba{0, 0, 0, 255}));
  cache_.emplace(std::move(key), Entry{made, generation_});
  return made;
}

std::vector<SharedText> Typesetter::shape_all(const std::vector<ShapeKey>& keys, std::size_t wanted_later) {
  const std::size_t later_from = keys.size() - std::min(wanted_later, keys.size());
  std::vector<SharedText> out(keys.size());
  std::vector<std::size_t> missing;
  {
    // A text asked for twice is shaped once: the first asker shapes it.
    std::unordered_map<ShapeKey, std::size_t, ShapeKeyHash> first_miss;
    for (std::size_t k = 0; k < keys.size(); ++k) {
      if (auto it = cache_.find(keys[k]); it != cache_.end()) {
        it->second.generation = generation_;
        out[k] = it->second.text;
      } else if (first_miss.emplace(keys[k], k).second) {
        missing.push_back(k);
      }
    }
  }
  // Shapes `keys[k]` for every k in `others` and in `urdu` into `out[k]` on
  // the pool, the words of the Urdu ones shaped ahead into the collection's
  // store. Each Urdu text is laid out at once, its thread making its engine
  // and font lookups meanwhile, while the threads free set up the Urdu
  // face's tables and then shape words, straight with HarfBuzz, as the
  // engine would (by rule, until a layout's first word shows whether the
  // rule holds), in the order the layouts meet them. A layout waits for a
  // word another thread is shaping; a word a layout has begun, the others
  // leave.
  auto shape_with_urdu_ahead = [&](std::vector<std::size_t> others, std::vector<std::size_t> urdu) {
    // Those wanted later come last among the keys, as in `others`.
    const auto split =
        std::partition_point(others.begin(), others.end(), [&](std::size_t k) { return k < later_from; });
    const std::vector<std::size_t> later(split, others.end());
    others.erase(split, others.end());
    // The longest first: it ends last.
    std::stable_sort(urdu.begin(), urdu.end(),
                     [&](std::size_t a, std::size_t b) { return keys[a].text.size() > keys[b].text.size(); });
    std::vector<std::string> layout_texts;
    std::vector<std::string_view> texts;
    std::vector<std::vector<std::size_t>> gaps;  // of each layout text
    for (std::size_t k : urdu) {
      layout_texts.push_back(direction_mark(keys[k].rtl) + keys[k].text);
      texts.push_back(engine::words_ahead_part(keys[k].text));
      // Within the part shaped ahead, as the spaces there stand in the whole.
      gaps.push_back(lone_word_gaps(direction_mark(keys[k].rtl) + std::string(texts.back())));
    }
    const std::vector<engine::WordStretch> words = engine::words_in_order(texts);
    std::vector<std::size_t> lengths;
    for (std::size_t k : urdu) lengths.push_back(keys[k].text.size());
    // A thread each for the blocks without Urdu and for the two tables; the
    // rest lay the Urdu texts out.
    const std::size_t threads = worker_threads_ + 1u;
    const std::size_t lanes =
        threads > 2 + engine::WordsAhead::table_jobs ? threads - 1 - engine::WordsAhead::table_jobs : 1;
    engine::SharedShaping& store = *fonts_.impl()->shaping;
    std::vector<engine::FaceTables> begun;
    for (engine::FaceTables t : {engine::FaceTables::Substitution, engine::FaceTables::Positioning}) {
      if (store.set_up_begun(setup_.urdu_family, t)) begun.push_back(t);
    }
    const engine::WordsAhead ahead(lengths, lanes, threads, begun);
    engine::AheadShaping shaping(
        store, engine::word_shaping_by_rule(store, setup_.urdu_family, keys[urdu.front()].font_size * setup_.urdu_scale),
        urdu.size(), engine::WordsAhead::table_jobs);
    auto lay_out = [&](std::size_t k) {
      const ShapeKey& key = keys[k];
      out[k] = std::make_shared<const ShapedText>(build_with(thread_engine(fonts_), key.text, key.marks, key.rtl,
                                                             key.width, key.align, key.font_size, Rgba{0, 0, 0, 255}));
    };
    // Shapes the next word ahead as `how` says; false when none is left.
    const engine::ClaimWord claim = [&](const std::string& key) { return shaping.claim(key); };
    auto shape_next_word = [&](const std::shared_ptr<const engine::WordShaping>& how) {
      std::size_t w = words.size();
      if (!how || shaping.laid_out() || (w = shaping.next_word()) >= words.size()) return false;
      const engine::WordStretch& word = words[w];
      const engine::KeepWord keep = [&](const std::string& key, const engine::ShapedRun* run) {
        shaping.keep(*how, key, run);
      };
      // A text's first word is given to HarfBuzz with the direction mark before it.
      engine::shape_words_ahead(store, *how, layout_texts[word.text], word.from ? word.from + direction_mark_bytes : 0,
                                word.to + direction_mark_bytes, shaping.laid_out(), claim, keep, gaps[word.text],
                                keys[urdu[word.text]].font_size * setup_.urdu_word_gap != 0);
      return true;
    };
    const std::function<bool()> help = [&] { return shape_next_word(shaping.shaping_now()); };
    // HarfBuzz sets a face's tables up on a thread's first text in it
    // unless another thread's set-up has ended: a second set-up beside the
    // one under way costs as much again. So a thread about to shape in the
    // Urdu face itself waits for the set-ups begun, and makes any not begun.
    auto urdu_tables_set_up = [&] {
      for (engine::FaceTables t : {engine::FaceTables::Substitution, engine::FaceTables::Positioning}) {
        store.set_up_faces(setup_.urdu_family, t);
      }
    };
    // The caller takes the blocks without Urdu if it can: its engine then
    // has what the page numbers, shaped after this, need.
    std::atomic<bool> others_taken{false};
    std::atomic<std::size_t> next_job{0};
    workers::run(ahead.jobs() + 1, worker_threads_, [&](std::size_t, unsigned worker) {
      // When the caller never takes them, the last job left is them.
      const std::size_t job = worker == 0 && !others_taken.exchange(true) ? ahead.jobs() : next_job++;
      if (job >= ahead.jobs()) {
        for (std::size_t k : others) lay_out(k);
        // Then the fonts of the Urdu texts are measured (of the part of a
        // long one whose words are shaped ahead): the lanes would measure
        // them one at a time when they first break a line, at the end of
        // their layouts, and are given the measures instead. After the
        // blocks without Urdu, so that measuring never holds them up: a lane
        // that gets there first measures a font itself. The longest text's
        // lane ends last, so the texts of the other lanes go first, in the
        // order those lanes lay them out.
        urdu_tables_set_up();  // measuring shapes a sample in the face
        std::vector<std::size_t> by_need;
        for (std::size_t j = 1; j <= ahead.jobs(); ++j) {
          if (const auto* lane = ahead.texts(j % ahead.jobs())) by_need.insert(by_need.end(), lane->begin(), lane->end());
        }
        {
          const engine::OnlyFontsMeasured measuring;
          for (std::size_t text : by_need) {
            const ShapeKey& key = keys[urdu[text]];
            const std::string_view part = engine::words_ahead_part(key.text);
            if (part.empty()) continue;
            build_with(thread_engine(fonts_), std::string(part), key.marks, key.rtl, key.width, key.align,
                       key.font_size, Rgba{0, 0, 0, 255});
          }
        }
        // Then words ahead while any are left (none while the tables wait
        // for a job of this call), and last what is wanted later: laid out
        // while the lanes end, not after them.
        while (help()) {
        }
        for (std::size_t k : later) lay_out(k);
        return;
      }
      if (const auto* lane = ahead.texts(job)) {
        bool tables_ready = false;
        for (std::size_t text : *lane) {
          const engine::WordShapingCapture capture(
              [&](std::shared_ptr<engine::WordShaping> seen) { return shaping.learn(std::move(seen)); },
              [&](const std::string& key) {
                if (!std::exchange(tables_ready, true)) urdu_tables_set_up();
                return shaping.claim_for_layout(key, help);
              });
          lay_out(urdu[text]);
          shaping.text_laid_out();
        }
        return;
      }
      if (const auto tables = ahead.tables(job)) {
        store.set_up_faces(setup_.urdu_family, *tables);
        shaping.tables_set_up();
        // The shorter of the two sets up the Latin faces too, which the
        // layouts' direction marks and digits and the blocks without Urdu use.
        if (*tables == engine::FaceTables::Positioning) store.set_up_faces(setup_.latin_family, engine::FaceTables::All);
        return;
      }
      const std::shared_ptr<const engine::WordShaping> how = shaping.wait_for_shaping();
      while (shape_next_word(how)) {
      }
    });
    layouts_built_ += others.size() + later.size() + urdu.size();
  };
  // Whether there are many to shape is told by those wanted now.
  const auto missing_now = static_cast<std::size_t>(
      std::partition_point(missing.begin(), missing.end(), [&](std::size_t k) { return k < later_from; }) -
      missing.begin());
  if (missing_now >= typeset::parallel_shaping_threshold && worker_threads_ > 0) {
    shape_in_parallel(keys, missing, out);
  } else {
    // A first run with Urdu among its few blocks (nothing is cached yet) is
    // laid out on the pool, the Urdu words shaped ahead: shaping them in an
    // Urdu face is most of such a run.
    std::vector<std::size_t> urdu;
    if (cache_.empty() && worker_threads_ > 0 && engine::shaping_reused()) {
      std::erase_if(missing, [&](std::size_t k) {
        const bool arabic = holds_arabic(keys[k].text);
        if (arabic) urdu.push_back(k);
        return arabic;
      });
      if (!urdu.empty()) shape_with_urdu_ahead(missing, urdu);
    }
    missing.insert(missing.end(), urdu.begin(), urdu.end());
    for (std::size_t k : missing) {
      if (out[k]) continue;  // laid out on the pool
      const ShapeKey& key = keys[k];
      out[k] = shared_layout(build_with(thread_engine(fonts_), key.text, key.marks, key.rtl, key.width, key.align,
                                        key.font_size, Rgba{0, 0, 0, 255}));
      ++layouts_built_;
    }
  }
  for (std::size_t k : missing) cache_.emplace(keys[k], Entry{out[k], generation_});
  // Repeats of a text shaped in this call share its layout.
  for (std::size_t k = 0; k < keys.size(); ++k) {
    if (!out[k]) out[k] = cache_.at(keys[k]).text;
  }
  return out;
}

void Typesetter::shape_in_parallel(const std::vector<ShapeKey>& keys, const std::vector<std::size_t>& missing,
                                   std::vector<SharedText>& made) {
  // Each job writes only its own slot of `made`; the cache is filled
  // afterwards on this thread.
  workers::run(missing.size(), worker_threads_, [&](std::size_t at, unsigned) {
    const ShapeKey& key = keys[missing[at]];
    made[missing[at]] = shared_layout(build_with(thread_engine(fonts_), key.text, key.marks, key.rtl, key.width,
                                                 key.align, key.font_size, Rgba{0, 0, 0, 255}));
  });
  layouts_built_ += missing.size();
}

ShapedText Typesetter::build_layout(const std::string& t, const std::vector<Mark>& m, bool rtl,
                                    float w, LineAlign a, float s, Rgba colour) {
  ++layouts_built_;
  return build_with(thread_engine(fonts_), t, m, rtl, w, a, s, colour);
}

ShapedText Typesetter::build_with(TextEngine& engine, const std::string& t, const std::vector<Mark>& m,
                                  bool rtl, float w, LineAlign a, float s, Rgba colour) const {
  const FontSetup& setup = setup_;
  std::string layout_text = direction_mark(rtl);
  layout_text += t;

  bool has_arabic = false;
  for (std::size_t at = 0; at < layout_text.size();) {
    if (typeset::is_arabic_script(next_char(layout_text, at))) {
      has_arabic = true;
      break;
    }
  }
  const float factor = has_arabic ? setup.urdu_line_height : setup.latin_line_height;
  const float u = s * setup.urdu_scale;
  const float gap = s * setup.urdu_word_gap;
  const std::string urdu_stack = typeset::urdu_font_stack(setup);

  LayoutRequest request;
  request.text = layout_text;
  request.rtl = rtl;
  request.width = std::isfinite(w) ? w : typeset::infinite_width;
  request.align = a;
  request.families = typeset::default_font_stack(setup);
  request.size = s;
  request.line_height = factor * s;
  request.colour = colour;

  // Runs of Arabic-script letters take the Urdu size; a colon after Urdu
  // text comes from the Urdu face.
  auto urdu_range = [&](std::size_t start, std::size_t end) {
    RangeStyle r;
    r.start = start;
    r.end = end;
    r.size = u;
    r.line_height = factor * u;
    return r;
  };
  {
    std::size_t run_start = 0;
    bool in_run = false;
    char32_t previous = 0;
    for (std::size_t at = 0; at < layout_text.size();) {
      const std::size_t start = at;
      const char32_t c = next_char(layout_text, at);
      const bool arabic = typeset::is_arabic_script(c);
      if (arabic && !in_run) run_start = start;
      if (!arabic && in_run) request.ranges.push_back(urdu_range(run_start, start));
      in_run = arabic;
      if (c == U':' && typeset::is_arabic_script(previous)) {
        auto colon = urdu_range(start, at);
        colon.families = urdu_stack;
        request.ranges.push_back(colon);
      }
      previous = c;
    }
    if (in_run) request.ranges.push_back(urdu_range(run_start, layout_text.size()));
  }

  // Spaces between two Urdu words widen by the word gap.
  for (auto [gs, ge] : word_gap_spaces(layout_text)) {
    auto r = urdu_range(gs, ge);
    r.families = urdu_stack;
    r.letter_spacing = gap;
    request.ranges.push_back(r);
  }

  const std::vector<Mark> styled = emphasis::styled_runs(t.size(), m);
  request.ranges.reserve(request.ranges.size() + styled.size());
  for (const Mark& run : styled) {
    if (!run.emphasis.any()) continue;
    RangeStyle r;
    r.start = run.start + direction_mark_bytes;
    r.end = run.end + direction_mark_bytes;
    r.bold = run.emphasis.bold;
    r.italic = run.emphasis.italic;
    r.underline = run.emphasis.underline;
    request.ranges.push_back(r);
  }

  ShapedText out;
  out.layout = engine.layout(request);
  out.text = std::move(layout_text);
  out.marks = m;
  out.width = w;
  out.font_size = s;
  out.urdu_size = u;
  out.word_gap = gap;
  out.rtl = rtl;
  out.align = a;
  return out;
}

}  // namespace qirt

namespace qirt::typeset {

void set_up_urdu_faces_ahead(const Script& script, const Typesetter& typesetter) {
  if (typesetter.cache_size() != 0 || typesetter.worker_threads() == 0 || !engine::shaping_reused() ||
      script.blocks.size() + script.title.fields.size() >= parallel_shaping_threshold) {
    return;
  }
  const bool urdu =
      std::any_of(script.blocks.begin(), script.blocks.end(), [](const Block& b) { return holds_arabic(b.text); }) ||
      std::any_of(script.title.fields.begin(), script.title.fields.end(),
                  [](const TitleField& f) { return holds_arabic(f.value); });
  if (!urdu) return;
  for (engine::FaceTables tables : {engine::FaceTables::Substitution, engine::FaceTables::Positioning}) {
    workers::post([fonts = typesetter.fonts(), family = typesetter.setup().urdu_family, tables] {
      fonts.impl()->shaping->set_up_faces(family, tables);
    });
  }
}

}  // namespace qirt::typeset

namespace qirt {

ShapedBlock ShapedBlock::of(const Block& b) {
  ShapedBlock out;
  out.kind = b.kind;
  out.text = b.text;
  out.marks = b.marks;
  out.dual = b.dual;
  out.page_break_before = b.page_break_before;
  out.revision = b.revision;
  out.scene_number = b.scene_number;
  out.page_lock = b.page_lock;
  out.story_day = b.story_day;
  return out;
}

std::ostream& operator<<(std::ostream& out, const BlockChanges& c) {
  return out << "BlockChanges { count: " << c.count << ", old_count: " << c.old_count << ", front: " << c.front
             << ", back: " << c.back << " }";
}

BlockTraits BlockTraits::of(const Block& b) {
  return {b.kind, b.dual, b.page_lock.has_value(), b.kind == BlockKind::SceneHeading && b.scene_number.has_value()};
}

bool ShapedBlock::reads_as(const Block& b) const {
  return kind == b.kind && dual == b.dual && page_break_before == b.page_break_before && revision == b.revision &&
         story_day == b.story_day && text == b.text && marks == b.marks && scene_number == b.scene_number &&
         page_lock == b.page_lock;
}

}  // namespace qirt

namespace qirt::typeset {

bool is_arabic_script(char32_t c) {
  return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) ||
         (c >= 0x08A0 && c <= 0x08FF) || (c >= 0xFB50 && c <= 0xFDFF) ||
         (c >= 0xFE70 && c <= 0xFEFF);
}

std::string default_font_stack(const FontSetup& s) {
  return s.latin_family + "," + s.urdu_family + "," + s.urdu_fallback_family + ",monospace";
}

std::string urdu_font_stack(const FontSetup& s) {
  return s.urdu_family + "," + s.urdu_fallback_family + "," + s.latin_family;
}

bool run_is_bold(const GlyphRun& run) {
  if (run.synthesis.embolden) return true;
  for (auto [tag, value] : run.synthesis.variations) {
    if (tag == axis_tag('w', 'g', 'h', 't') && value >= 600.0f) return true;
  }
  return false;
}

BlockShape block_shape(BlockKind kind, std::uint8_t column) {
  const bool dual = column != 2;
  const float dual_width = 208.8f;
  switch (kind) {
    case BlockKind::SceneHeading: return {dual ? dual_width : 432.0f, LineAlign::Start, true};
    case BlockKind::Action: return {dual ? dual_width : 432.0f, LineAlign::Start, false};
    case BlockKind::Character: return {dual ? 144.0f : 237.6f, LineAlign::Start, true};
    case BlockKind::Parenthetical: return {dual ? 158.4f : 172.8f, LineAlign::Start, false};
    case BlockKind::Dialogue: return {dual ? dual_width : 252.0f, LineAlign::Start, false};
    case BlockKind::Transition:
      return {dual ? dual_width : 432.0f, dual ? LineAlign::Start : LineAlign::End, true};
    case BlockKind::Shot: return {dual ? dual_width : 432.0f, LineAlign::Start, true};
    case BlockKind::Centered:
      return {dual ? dual_width : 432.0f, dual ? LineAlign::Start : LineAlign::Center, false};
    case BlockKind::Lyric: return {dual ? dual_width : 252.0f, LineAlign::Start, false};
  }
  return {432.0f, LineAlign::Start, false};
}

std::string page_case(BlockKind kind, std::string_view text) {
  return block_shape(kind, 2).upper ? text::to_upper(text) : std::string(text);
}

std::vector<Mark> drama_marks(BlockKind kind, std::string_view t) {
  const Emphasis bold{true, false, false};
  std::vector<Mark> marks;
  if (kind == BlockKind::SceneHeading) {
    std::size_t line_start = 0;
    bool first = true;
    while (true) {
      const std::size_t nl = t.find('\n', line_start);
      const std::size_t line_end = nl == std::string_view::npos ? t.size() : nl;
      const std::string_view line = t.substr(line_start, line_end - line_start);
      if (first) {
        marks.push_back(Mark{line_start, line_end, Emphasis{true, false, true}});
        first = false;
      } else {
        for (std::string_view label : {"کردار", "مقام", "وقت"}) {
          if (line.starts_with(label) && line.substr(label.size()).starts_with(":")) {
            marks.push_back(Mark{line_start, line_start + label.size() + 1, bold});
            break;
          }
        }
      }
      if (nl == std::string_view::npos) break;
      line_start = nl + 1;
    }
  } else if (kind == BlockKind::Character) {
    marks.push_back(Mark{0, text::trim_end(t).size(), bold});
  }
  return marks;
}

namespace {

struct DramaShape {
  float width = 0;
  LineAlign align = LineAlign::Start;
};

DramaShape drama_shape(BlockKind kind, float page_width) {
  const float d = page_width / 72 - 1.5f;
  switch (kind) {
    case BlockKind::SceneHeading:
    case BlockKind::Action:
    case BlockKind::Shot: return {d * 72, LineAlign::Start};
    case BlockKind::Character: return {82.8f, LineAlign::Start};
    case BlockKind::Parenthetical:
    case BlockKind::Dialogue:
    case BlockKind::Lyric: return {(d - 1.3f) * 72, LineAlign::Start};
    case BlockKind::Transition:
    case BlockKind::Centered: return {d * 72, LineAlign::Center};
  }
  return {d * 72, LineAlign::Start};
}

// The drama pieces of a block of `kind` whose text is `text`, as
// `drama::block_pieces` sets them for a block of the script.
std::vector<DramaPiece> drama_pieces_of(const Script& script, BlockKind kind, std::string_view text,
                                        const std::optional<DramaSceneHeader>& header) {
  switch (kind) {
    case BlockKind::SceneHeading:
      if (header) return drama::heading_pieces(text, script.vocabulary, header->number, header->characters);
      break;
    case BlockKind::Action: return drama::action_pieces(text);
    case BlockKind::Character: return drama::cue_pieces(text);
    default: break;
  }
  return {DramaPiece::Text{0, text.size()}};
}

// The first letter typed into an empty drama block changes what stands
// around it: an action gains its brackets, a place's label takes the Urdu
// word gap before it. So the empty block's caret stands where that letter
// will, it is read from the block laid out with one letter (an alef); a
// centred block fills from its middle, where its empty caret stands already.
struct FirstLetter {
  std::size_t key = 0;     // the empty block's layout among the keys
  std::size_t caret = 0;   // its caret's index in that layout
  std::size_t before = 0;  // the index before the letter in the probe's layout
  ShapeKey probe;
};

constexpr std::string_view probe_letter = "\u0627";

// The layout with the caret of `caret` standing at x, its text and lines as they are.
SharedText with_caret_at(const ShapedText& empty, std::size_t caret, float x) {
  auto out = std::make_shared<ShapedText>(empty);
  for (LineBox& line : out->layout.lines)
    for (CaretStop& stop : line.carets)
      if (stop.index == caret) stop.strong_x = stop.weak_x = x;
  return out;
}

}  // namespace

BlockChanges block_changes(const std::vector<ShapedBlock>& then, const std::vector<Block>& now) {
  BlockChanges changes{now.size(), then.size(), 0, 0};
  const std::size_t shorter = std::min(now.size(), then.size());
  while (changes.front < shorter && then[changes.front].reads_as(now[changes.front])) ++changes.front;
  while (changes.front + changes.back < shorter &&
         then[then.size() - 1 - changes.back].reads_as(now[now.size() - 1 - changes.back])) {
    ++changes.back;
  }
  return changes;
}

void shape_blocks(const Script& script, const BlockFlags& flags, float page_width,
                  const std::vector<std::optional<DramaSceneHeader>>& headers,
                  Typesetter& typesetter, OffsetMaps& block_maps, SharedTexts& layouts) {
  shape_blocks(script, flags, page_width, headers, BlockChanges::all_changed(script.blocks.size()), typesetter,
               block_maps, layouts);
}

namespace {

constexpr std::uint8_t drama_shaping = 4;

// How block i is shaped in a run, in one byte: direction, continued mark,
// drama layout and column.
std::uint8_t shaping_of(const BlockFlags& flags, std::size_t i) {
  auto flag = [&](const std::vector<bool>& list) { return static_cast<std::uint8_t>(BlockFlags::has(list, i)); };
  const std::uint8_t column = i < flags.dual_column.size() ? flags.dual_column[i] : std::uint8_t{2};
  return static_cast<std::uint8_t>(flag(flags.rtl) | flag(flags.continued) << 1 | flag(flags.drama) << 2 |
                                   column << 3);
}

// `list` with its values [front, size - back) replaced by `stretch` values:
// the first of the old stretch's kept where they stood, then `fill`.
template <class List, class Value>
List fitted(const List& list, std::size_t front, std::size_t back, std::size_t stretch, const Value& fill) {
  const std::size_t old_stretch = list.size() - front - back;
  List out;
  out.append(list, 0, front + std::min(stretch, old_stretch));
  while (out.size() < front + stretch) out.push_back(fill);
  out.append(list, list.size() - back, list.size());
  return out;
}

}  // namespace

std::vector<std::size_t> shape_blocks(const Script& script, const BlockFlags& flags, float page_width,
                                      const std::vector<std::optional<DramaSceneHeader>>& headers,
                                      const BlockChanges& known, Typesetter& typesetter, OffsetMaps& block_maps,
                                      SharedTexts& layouts, const std::vector<ShapeKey>& along,
                                      const std::vector<ShapeKey>& after) {
  const float size = typesetter.setup().font_size;
  const std::size_t n = script.blocks.size();
  ShapeMemo& memo = typesetter.shape_memo();
  const std::string_view continued_ltr = script.vocabulary.word(false, Keyword::Continued);
  const std::string_view continued_rtl = script.vocabulary.word(true, Keyword::Continued);
  if (memo.font_size != size || memo.continued_ltr != continued_ltr || memo.continued_rtl != continued_rtl ||
      memo.layouts.size() != memo.blocks.size() || memo.maps.size() != memo.blocks.size() ||
      memo.shaping.size() != memo.blocks.size()) {
    memo = ShapeMemo{size, std::string(continued_ltr), std::string(continued_rtl), {}, {}, {}, {}, {}};
  }
  // What is known of the blocks holds for the records it was found against;
  // without it, every block lies in the changed stretch.
  const std::size_t old_count = memo.blocks.size();
  const bool known_holds = known.old_count == old_count && known.count == n;
  const std::size_t front = known_holds ? known.front : 0, back = known_holds ? known.back : 0;
  const std::size_t stretch = n - front - back, old_stretch = old_count - front - back;
  // The last run's records, layouts, maps and shaping moved to this run's
  // indices: outside the changed stretch each block's own, inside it those
  // at the same index (a block that reads as its record there is taken
  // over too), then new ones.
  {
    const auto stretch_end = memo.blocks.begin() + static_cast<std::ptrdiff_t>(front + old_stretch);
    if (stretch > old_stretch) {
      memo.blocks.insert(stretch_end, stretch - old_stretch, ShapedBlock{});
    } else {
      memo.blocks.erase(stretch_end - static_cast<std::ptrdiff_t>(old_stretch - stretch), stretch_end);
    }
  }
  SharedTexts blocks_layouts = fitted(memo.layouts, front, back, stretch, SharedText{});
  OffsetMaps maps = fitted(memo.maps, front, back, stretch, OffsetMap{});
  std::vector<std::uint8_t> then = std::move(memo.shaping);
  if (stretch != old_stretch) {
    const auto stretch_end = then.begin() + static_cast<std::ptrdiff_t>(front + old_stretch);
    if (stretch > old_stretch) {
      then.insert(stretch_end, stretch - old_stretch, std::uint8_t{0xff});
    } else {
      then.erase(stretch_end - static_cast<std::ptrdiff_t>(old_stretch - stretch), stretch_end);
    }
  }
  std::vector<std::uint8_t> now(n);
  if (flags.rtl.size() == n && flags.continued.size() == n && flags.drama.size() == n && flags.dual_column.size() == n) {
    auto rtl = flags.rtl.begin(), continued = flags.continued.begin(), drama = flags.drama.begin();
    for (std::size_t i = 0; i < n; ++i, ++rtl, ++continued, ++drama) {
      now[i] = static_cast<std::uint8_t>(*rtl | *continued << 1 | *drama << 2 | flags.dual_column[i] << 3);
    }
  } else {
    for (std::size_t i = 0; i < n; ++i) now[i] = shaping_of(flags, i);
  }

  // Every other block's display text first, then all shaping at once, so
  // that a cold script is shaped on the workers.
  std::vector<ShapeKey> keys;
  std::vector<std::size_t> shaped;  // the block of each key
  std::vector<FirstLetter> first_letters;
  std::vector<std::size_t> restyled;
  for (std::size_t i = 0; i < n; ++i) {
    const bool in_stretch = i >= front && i < front + stretch;
    const bool drama = (now[i] & drama_shaping) != 0;
    if (!in_stretch && !drama && now[i] == then[i]) continue;
    if (!in_stretch) restyled.push_back(i);
    const Block& block = script.blocks[i];
    ShapedBlock& record = memo.blocks[i];
    if (in_stretch && !drama && now[i] == then[i] && blocks_layouts[i] && record.reads_as(block)) continue;
    const bool rtl = BlockFlags::has(flags.rtl, i);
    DisplayText display;
    float width = 0;
    LineAlign align = LineAlign::Start;
    if (drama) {
      const std::optional<DramaSceneHeader> none;
      const auto& header = i < headers.size() ? headers[i] : none;
      display = display::drama_display_text(block.text, block.marks, drama::block_pieces(script, i, header));
      const DramaShape shape = drama_shape(block.kind, page_width);
      width = shape.width;
      align = shape.align;
      for (const Mark& m : drama_marks(block.kind, display.text)) display.marks.push_back(m);
      if (block.text.empty() && align == LineAlign::Start) {
        const DisplayText typed = display::drama_display_text(
            probe_letter, {}, drama_pieces_of(script, block.kind, probe_letter, header));
        std::vector<Mark> typed_marks = drama_marks(block.kind, typed.text);
        first_letters.push_back({keys.size(), std::size_t(display.map.to_layout(0)),
                                 std::size_t(typed.map.to_layout(0)),
                                 ShapeKey{typed.text, std::move(typed_marks), rtl, width, align, size}});
      }
    } else {
      const std::uint8_t column = i < flags.dual_column.size() ? flags.dual_column[i] : 2;
      std::optional<std::string> suffix;
      if (BlockFlags::has(flags.continued, i)) {
        // An empty word (only a damaged file holds one) adds nothing, not a lone space.
        const std::string_view word = script.vocabulary.word(rtl, Keyword::Continued);
        if (!word.empty()) suffix = std::string(word);
      }
      const BlockShape shape = block_shape(block.kind, column);
      width = shape.width;
      align = shape.align;
      display = display::display_text(block.text, block.marks, shape.upper, suffix);
      if (rtl && (block.kind == BlockKind::SceneHeading || block.kind == BlockKind::Character)) {
        display.marks.push_back(Mark{0, display.text.size(), Emphasis{true, false, false}});
      }
    }
    record = ShapedBlock::of(block);
    maps.set(i, std::move(display.map));
    keys.push_back(ShapeKey{std::move(display.text), std::move(display.marks), rtl, width, align, size});
    shaped.push_back(i);
  }
  keys.insert(keys.end(), along.begin(), along.end());
  keys.insert(keys.end(), after.begin(), after.end());
  std::vector<SharedText> made = typesetter.shape_all(keys, after.size());
  for (const FirstLetter& f : first_letters) {
    const ShapeKey& p = f.probe;
    const SharedText typed = typesetter.shape(p.text, p.marks, p.rtl, p.width, p.align, p.font_size);
    const auto x = cursor::caret_box(*typed, {f.before, Affinity::Downstream}, 0).x0;
    made[f.key] = with_caret_at(*made[f.key], f.caret, float(x));
  }
  for (std::size_t k = 0; k < shaped.size(); ++k) blocks_layouts.set(shaped[k], std::move(made[k]));
  memo.layouts = blocks_layouts;
  memo.maps = maps;
  memo.shaping = std::move(now);
  layouts = std::move(blocks_layouts);
  block_maps = std::move(maps);
  return restyled;
}

OffsetMaps title_field_maps(const TitlePage& title) {
  OffsetMaps maps;
  for (const TitleField& field : title.fields) {
    maps.push_back(display::display_text(field.value, {}, false, std::nullopt).map);
  }
  return maps;
}

}  // namespace qirt::typeset
