// Pango 1.50 shapes each item once to measure it and, when it fits on the
// line, shapes it again in case a tab before it moved: the second answer
// equals the first. And after a keystroke, every word of the paragraph but
// one is shaped again exactly as before. Pango calls HarfBuzz through the
// dynamic linker, so the program's own `hb_shape_full` below stands in
// front of HarfBuzz's. While one of our layouts is being built on this
// thread, a run whose every input (font, buffer settings, features, its
// characters and as much of the paragraph text around it as HarfBuzz
// reads) equals one shaped in this layout or a recent one of the engine's
// gets a copy of that output, clusters moved to where the run now starts. A run
// whose characters are not the paragraph's own at their clusters (Pango's
// sample text for font metrics, an inserted hyphen) is always shaped. Every
// other caller of HarfBuzz passes straight through.
//
// The engine is given a long text in pieces, and gives HarfBuzz a run's
// context from the piece alone: a run near a piece's edge is given the
// whole text's context instead, whether or not shaping is reused.

#include "shaping_reuse.hpp"
#include "next_definition.hpp"

#include "paragraph_hyphen.hpp"

#include "qirt/core/text.hpp"
#include "qirt/core/workers.hpp"
#include "qirt/layout/text_engine.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

namespace qirt::engine {

namespace {

std::atomic<bool> reuse_shaping{true};

using ShapeFull = hb_bool_t (*)(hb_font_t*, hb_buffer_t*, const hb_feature_t*, unsigned, const char* const*);

ShapeFull harfbuzz_shape_full() {
  static const ShapeFull real = next_definition<ShapeFull>("hb_shape_full");
  return real;
}

// HarfBuzz keeps at most this many characters of the text on each side of
// a run as its context, and reads of them only what Arabic joining reads:
// the characters up to the first one that is not transparent to joining
// (and whether there is any context at all, for dotted circles). So a run
// keyed on that much of its context is shaped alike whatever lies beyond,
// and a word stays known while the next word is typed.
constexpr int harfbuzz_context_chars = 5;

// Whether joining may look through this character to the next: marks and
// format characters, by HarfBuzz's own table or Unicode's joining type.
bool transparent_to_joining(hb_unicode_funcs_t* unicode, char32_t c) {
  switch (hb_unicode_general_category(unicode, c)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_FORMAT:
      return true;
    default:
      return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_JOINING_TYPE) == U_JT_TRANSPARENT;
  }
}

// Bounds on what is remembered: a run's key; what one layout adds; and the
// words held, which past their bound are thinned to half of it.
constexpr std::size_t max_remembered_key_bytes = 4096;
constexpr std::size_t max_remembered_bytes = std::size_t{8} << 20;
constexpr std::size_t max_word_bytes = std::size_t{8} << 20;
// Fewer runs than this are freed where the memory goes.
constexpr std::size_t free_apart_runs = 4096;
// A run of up to this many characters counts as a word.
constexpr unsigned word_chars = 24;

// Forgets the words used longest ago until about half their bound is held,
// keeping those the layout before used.
void forget_oldest_words(ShapingMemory& memory) {
  const std::uint64_t previous = memory.layouts - 1;
  std::vector<std::uint64_t> stamps;
  stamps.reserve(memory.words.size());
  for (const auto& [key, known] : memory.words) {
    if (known.used < previous) stamps.push_back(known.used);
  }
  std::sort(stamps.begin(), stamps.end());
  // Dropping this many of the oldest brings the bytes to the target, on
  // average; words sharing the stamp where the count stops go with them.
  const std::size_t excess = memory.word_bytes - std::min(memory.word_bytes, max_word_bytes / 2);
  const std::size_t average = std::max<std::size_t>(memory.word_bytes / std::max<std::size_t>(memory.words.size(), 1), 1);
  const std::size_t drop = std::min(stamps.size(), excess / average + 1);
  const std::uint64_t keep_from = drop < stamps.size() ? stamps[drop] : previous;
  for (auto it = memory.words.begin(); it != memory.words.end();) {
    if (it->second.used < keep_from) {
      memory.word_bytes -= held_bytes(it->first, it->second.run);
      it = memory.words.erase(it);
    } else {
      ++it;
    }
  }
  memory.word_bytes_after_thinning = memory.word_bytes;
}

// Whether `face` is one of the collection's, asked of the store once per
// face an engine shapes with.
bool is_collection_face(ShapingMemory& memory, hb_face_t* face) {
  if (!memory.store) return false;
  auto it = memory.collection_faces.find(face);
  if (it == memory.collection_faces.end()) {
    it = memory.collection_faces.emplace(hb_face_reference(face), memory.store->owns(face)).first;
  }
  return it->second;
}

// Where a word taken from the store is copied first, kept per thread.
ShapedRun& stored_word() {
  thread_local ShapedRun run;
  return run;
}

struct ActiveLayout {
  ShapingMemory* memory = nullptr;
};

thread_local ActiveLayout active_layout;

// The piece being laid out on this thread, whole[from, to); `whole` is
// empty outside a ShapingText.
struct PieceText {
  std::string_view whole;
  std::size_t from = 0, to = 0;

  std::string_view piece() const { return whole.substr(from, to - from); }
};

thread_local PieceText piece_text;

// The bytes of context before text[0, at) and after text[at, end) that
// HarfBuzz reads: up to its reach, through characters transparent to
// joining, and the first one that is not.
std::size_t context_before(hb_unicode_funcs_t* unicode, std::string_view text, std::size_t at) {
  std::size_t from = at;
  for (int k = 0; k < harfbuzz_context_chars && from > 0; ++k) {
    if (!transparent_to_joining(unicode, text::decode_before(text, from))) break;
  }
  return at - from;
}

std::size_t context_after(hb_unicode_funcs_t* unicode, std::string_view text, std::size_t at) {
  std::size_t to = at;
  for (int k = 0; k < harfbuzz_context_chars && to < text.size(); ++k) {
    if (!transparent_to_joining(unicode, text::decode(text, to))) break;
  }
  return to - at;
}

// Whether text[from, to) holds fewer than HarfBuzz's reach of characters,
// so that context taken from it alone may fall short.
bool shorter_than_the_reach(std::string_view text, std::size_t from, std::size_t to) {
  int chars = 0;
  for (std::size_t at = from; at < to && chars < harfbuzz_context_chars; ++chars) text::decode(text, at);
  return chars < harfbuzz_context_chars;
}

// How many of the buffer's characters are the piece's own, one after
// another from the first one's cluster, and where they end.
unsigned own_characters(std::string_view piece, const hb_glyph_info_t* infos, unsigned length, std::size_t& end) {
  unsigned k = 0;
  end = length ? infos[0].cluster : 0;
  for (; k < length; ++k) {
    if (infos[k].cluster != end || end >= piece.size()) break;
    std::size_t next = end;
    if (text::decode(piece, next) != infos[k].codepoint) break;
    end = next;
  }
  return k;
}

// Gives a run the whole text's context where the piece's edges cut the
// engine's short. The engine fills the buffer from the piece's text and may
// add a hyphen after the run, which drops the context after it.
void give_whole_context(hb_buffer_t* buffer, const PieceText& at) {
  if (at.whole.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return;
  unsigned length = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &length);
  if (length == 0) return;
  const std::string_view piece = at.piece();
  std::size_t end = 0;
  const unsigned own = own_characters(piece, infos, length, end);
  const bool plain = own == length, hyphened = own + 1 == length && own > 0;
  if (!plain && !hyphened) return;  // not a run of the piece: Pango's sample text
  const std::size_t start = infos[0].cluster;
  note_run_shaped(start);
  const bool cut_before = at.from > 0 && shorter_than_the_reach(piece, 0, start);
  const bool cut_after = plain && at.to < at.whole.size() && shorter_than_the_reach(piece, end, piece.size());
  const char* whole = at.whole.data();
  const int whole_length = static_cast<int>(at.whole.size());
  if (cut_before) {
    // HarfBuzz takes the context before a run only into an empty buffer:
    // empty it, set the context, and put the characters back.
    thread_local std::vector<std::pair<hb_codepoint_t, unsigned>> characters;
    characters.clear();
    for (unsigned k = 0; k < length; ++k) characters.emplace_back(infos[k].codepoint, infos[k].cluster);
    hb_segment_properties_t props;
    hb_buffer_get_segment_properties(buffer, &props);
    hb_buffer_clear_contents(buffer);
    hb_buffer_set_segment_properties(buffer, &props);
    hb_buffer_add_utf8(buffer, whole, whole_length, static_cast<unsigned>(at.from + start), 0);
    for (const auto& [codepoint, cluster] : characters) hb_buffer_add(buffer, codepoint, cluster);
  }
  // The context after, which putting characters back dropped.
  if (plain && (cut_before || cut_after)) {
    hb_buffer_add_utf8(buffer, whole, whole_length, static_cast<unsigned>(at.from + end), 0);
  }
}

template <class T>
void put(std::string& key, const T& value) {
  key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Writes the key of a run into `key`; false when its characters are not the
// piece's own, one after another, at their clusters, or when it is too
// long to remember. `start` is its first byte in the piece.
// A run shaped with one of the collection's faces is keyed without its
// font's address: HarfBuzz's font over the face holds nothing but the face,
// the scale, ppem, ptem, slant and variation coordinates, all in the key
// (the engine's font over it only hands each call to it), so the key says
// the same in every engine over the collection.
bool run_key(const PieceText& text, hb_font_t* font, bool collection_face, hb_buffer_t* buffer,
             const hb_feature_t* features, unsigned count, const char* const* shapers, std::size_t& start,
             std::string& key) {
  unsigned length = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &length);
  if (length == 0) return false;
  start = infos[0].cluster;
  std::size_t end = 0;
  if (own_characters(text.piece(), infos, length, end) != length) return false;
  // A run this long is never remembered, so never found either.
  if (end - start > max_remembered_key_bytes) return false;

  key.clear();
  hb_font_t* parent = collection_face ? nullptr : hb_font_get_parent(font);
  put(key, parent);
  put(key, hb_font_get_face(font));
  int x_scale = 0, y_scale = 0;
  hb_font_get_scale(font, &x_scale, &y_scale);
  unsigned x_ppem = 0, y_ppem = 0;
  hb_font_get_ppem(font, &x_ppem, &y_ppem);
  put(key, x_scale);
  put(key, y_scale);
  put(key, x_ppem);
  put(key, y_ppem);
  put(key, hb_font_get_ptem(font));
  put(key, hb_font_get_synthetic_slant(font));
  unsigned n_coords = 0;
  const int* coords = hb_font_get_var_coords_normalized(font, &n_coords);
  put(key, n_coords);
  for (unsigned k = 0; k < n_coords && coords; ++k) put(key, coords[k]);
  hb_segment_properties_t props;
  hb_buffer_get_segment_properties(buffer, &props);
  put(key, props.direction);
  put(key, props.script);
  put(key, props.language);
  put(key, hb_buffer_get_flags(buffer));
  put(key, hb_buffer_get_cluster_level(buffer));
  put(key, hb_buffer_get_replacement_codepoint(buffer));
  put(key, hb_buffer_get_invisible_glyph(buffer));
  put(key, hb_buffer_get_not_found_glyph(buffer));
  put(key, hb_buffer_get_unicode_funcs(buffer));
  put(key, shapers);
  put(key, count);
  // A feature over a range (letter spacing's) applies to the clusters in
  // it, so it counts by where it meets the run, not by where the run is.
  for (unsigned k = 0; k < count; ++k) {
    const hb_feature_t& feature = features[k];
    put(key, feature.tag);
    put(key, feature.value);
    const bool global = feature.start == HB_FEATURE_GLOBAL_START && feature.end == HB_FEATURE_GLOBAL_END;
    put(key, global);
    if (global) continue;
    put(key, std::clamp<std::size_t>(feature.start, start, end) - start);
    put(key, std::clamp<std::size_t>(feature.end, start, end) - start);
  }
  // The context shaping sees (the whole text's), the run, and the context
  // after, as bytes, with their lengths.
  hb_unicode_funcs_t* unicode = hb_buffer_get_unicode_funcs(buffer);
  const std::size_t first = text.from + start, last = text.from + end;
  const std::size_t before = context_before(unicode, text.whole, first);
  const std::size_t after = context_after(unicode, text.whole, last);
  put(key, before);
  put(key, end - start);
  put(key, after);
  key.append(text.whole.substr(first - before, before + (end - start) + after));
  return true;
}

}  // namespace

struct CaptureAccess {
  static bool listening(const WordShapingCapture& c) { return c.listening_; }
  static void learnt(WordShapingCapture& c, std::shared_ptr<WordShaping> how) {
    c.listening_ = c.learnt_(std::move(how));
  }
  static bool shaping(const WordShapingCapture& c, const std::string& key) { return c.shaping_(key); }
};

namespace {

// The capture in scope on this thread.
thread_local WordShapingCapture* word_shaping_capture = nullptr;

// Describes how the engine shapes this word, if it is asked for and the
// word is one to go by: all of it in Arabic script, with no feature over a
// range.
void capture_word_shaping(hb_font_t* font, hb_buffer_t* buffer, const hb_feature_t* features, unsigned count,
                          const char* const* shapers) {
  if (!word_shaping_capture || !CaptureAccess::listening(*word_shaping_capture)) return;
  hb_segment_properties_t props;
  hb_buffer_get_segment_properties(buffer, &props);
  if (props.script != HB_SCRIPT_ARABIC) return;
  // Letters of the script, not a direction mark beside them in another face.
  unsigned length = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &length);
  hb_unicode_funcs_t* unicode = hb_buffer_get_unicode_funcs(buffer);
  for (unsigned k = 0; k < length; ++k) {
    if (hb_unicode_script(unicode, infos[k].codepoint) != HB_SCRIPT_ARABIC) return;
  }
  for (unsigned k = 0; k < count; ++k) {
    if (features[k].start != HB_FEATURE_GLOBAL_START || features[k].end != HB_FEATURE_GLOBAL_END) return;
  }
  auto how = std::make_shared<WordShaping>();
  how->font = hb_font_reference(hb_font_get_parent(font));
  how->props = props;
  how->flags = hb_buffer_get_flags(buffer);
  how->cluster_level = hb_buffer_get_cluster_level(buffer);
  how->replacement = hb_buffer_get_replacement_codepoint(buffer);
  how->invisible = hb_buffer_get_invisible_glyph(buffer);
  how->not_found = hb_buffer_get_not_found_glyph(buffer);
  how->unicode = hb_buffer_get_unicode_funcs(buffer);
  how->shapers = shapers;
  how->features.assign(features, features + count);
  CaptureAccess::learnt(*word_shaping_capture, std::move(how));
}

// Whether the engine gives `text` to HarfBuzz as one run of Arabic script:
// letters of the script, and marks, signs and punctuation of none that
// take the script of the letters around them (a comma, a direction mark).
bool arabic_run(std::string_view text) {
  bool letters = false;
  for (std::size_t at = 0; at < text.size();) {
    switch (hb_unicode_script(hb_unicode_funcs_get_default(), text::decode(text, at))) {
      case HB_SCRIPT_ARABIC: letters = true; break;
      case HB_SCRIPT_COMMON:
      case HB_SCRIPT_INHERITED: break;
      default: return false;
    }
  }
  return letters;
}

}  // namespace

WordShapingCapture::WordShapingCapture(Learnt learnt, Shaping shaping)
    : learnt_(std::move(learnt)), shaping_(std::move(shaping)) {
  word_shaping_capture = this;
}
WordShapingCapture::~WordShapingCapture() { word_shaping_capture = nullptr; }

void shape_words_ahead(const SharedShaping& store, const WordShaping& how, std::string_view whole, std::size_t from,
                       std::size_t to, const std::atomic<bool>& stop, const ClaimWord& claim, const KeepWord& keep,
                       const std::vector<std::size_t>& gaps, bool letter_spaced) {
  if (whole.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return;
  thread_local std::string key;
  thread_local ShapedRun run;
  thread_local std::vector<hb_feature_t> features;
  hb_buffer_t* buffer = hb_buffer_create();
  const PieceText text{whole, 0, whole.size()};
  auto is_gap = [&](std::size_t at) { return std::binary_search(gaps.begin(), gaps.end(), at); };
  for (std::size_t at = from; at < to && !stop.load(std::memory_order_relaxed);) {
    while (at < to && whole[at] == ' ' && !is_gap(at)) ++at;
    const std::size_t start = at;
    features.assign(how.features.begin(), how.features.end());
    if (at < to && whole[at] == ' ') {
      ++at;  // a widened space
      if (letter_spaced) {
        // The engine turns ligatures off over letter-spaced text.
        for (hb_tag_t tag : {HB_TAG('l', 'i', 'g', 'a'), HB_TAG('c', 'l', 'i', 'g'), HB_TAG('d', 'l', 'i', 'g'),
                             HB_TAG('h', 'l', 'i', 'g')}) {
          features.push_back(hb_feature_t{tag, 0, static_cast<unsigned>(start), static_cast<unsigned>(at)});
        }
      }
    } else {
      while (at < to && whole[at] != ' ') ++at;
      if (start == at || !arabic_run(whole.substr(start, at - start))) continue;
    }
    hb_buffer_clear_contents(buffer);
    hb_buffer_set_unicode_funcs(buffer, how.unicode);
    hb_buffer_set_segment_properties(buffer, &how.props);
    hb_buffer_set_flags(buffer, how.flags);
    hb_buffer_set_cluster_level(buffer, how.cluster_level);
    hb_buffer_set_replacement_codepoint(buffer, how.replacement);
    hb_buffer_set_invisible_glyph(buffer, how.invisible);
    hb_buffer_set_not_found_glyph(buffer, how.not_found);
    hb_buffer_add_utf8(buffer, whole.data(), static_cast<int>(whole.size()), static_cast<unsigned>(start),
                       static_cast<int>(at - start));
    if (hb_buffer_get_length(buffer) > word_chars) continue;
    std::size_t first = 0;
    const auto count = static_cast<unsigned>(features.size());
    if (!run_key(text, how.font, true, buffer, features.data(), count, how.shapers, first, key)) continue;
    if (store.find(key, run) || !claim(key)) continue;
    unsigned length = 0;
    const hb_glyph_info_t* infos = nullptr;
    const hb_glyph_position_t* positions = nullptr;
    if (harfbuzz_shape_full()(how.font, buffer, features.data(), count, how.shapers)) {
      infos = hb_buffer_get_glyph_infos(buffer, &length);
      positions = hb_buffer_get_glyph_positions(buffer, nullptr);
    }
    // The engine gives a character the face lacks a glyph of its own making.
    if (length == 0 || !infos || !positions ||
        std::any_of(infos, infos + length, [](const hb_glyph_info_t& info) { return info.codepoint == 0; })) {
      keep(key, nullptr);
      continue;
    }
    run.infos.assign(infos, infos + length);
    for (auto& info : run.infos) info.cluster -= static_cast<std::uint32_t>(first);
    run.positions.assign(positions, positions + length);
    keep(key, &run);
  }
  hb_buffer_destroy(buffer);
}

ShapingMemory::~ShapingMemory() {
  // The runs of a long text take a while to free: the pool frees them while
  // the caller goes on. They hold no font, only bytes.
  if (words.size() + current.size() + previous.size() >= free_apart_runs) {
    auto doomed = std::make_shared<std::tuple<decltype(words), decltype(current), decltype(previous)>>(
        std::move(words), std::move(current), std::move(previous));
    workers::post([doomed]() mutable { doomed.reset(); });
  }
  for (hb_font_t* font : fonts) hb_font_destroy(font);
  for (hb_face_t* face : faces) hb_face_destroy(face);
  for (const auto& [face, ours] : collection_faces) hb_face_destroy(face);
}

LayoutSpan::LayoutSpan(ShapingMemory& memory) {
  if (!reuse_shaping.load(std::memory_order_relaxed)) return;
  ++memory.layouts;
  memory.previous = std::move(memory.current);
  memory.current.clear();
  memory.layout_bytes = 0;
  // Words the layout before used are never dropped, so after one very large
  // layout a thinning may leave more than the bound; the next waits until
  // another half bound has come in, else every layout would walk them all.
  if (memory.word_bytes > std::max(max_word_bytes, memory.word_bytes_after_thinning + max_word_bytes / 2)) {
    forget_oldest_words(memory);
  }
  active_layout = ActiveLayout{&memory};
  store_.emplace(memory.store);
}

LayoutSpan::~LayoutSpan() { active_layout = ActiveLayout{}; }

bool shaping_reused() { return reuse_shaping.load(std::memory_order_relaxed); }

ShapingText::ShapingText(std::string_view whole, std::size_t from, std::size_t to) {
  piece_text = PieceText{whole, from, to};
}

ShapingText::~ShapingText() { piece_text = PieceText{}; }

ContextBytes shaping_context(std::string_view whole, std::size_t from, std::size_t to) {
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  ContextBytes out{context_before(unicode, whole, from), 0};
  std::size_t last = to;
  const char32_t c = to > from ? text::decode_before(whole, last) : U' ';
  const bool joins_nothing = c == U'\n' || c == U'\r' || c == U'\u2029' || text::is_white_space(c);
  if (to == from || !joins_nothing) out.after = context_after(unicode, whole, to);
  return out;
}

hb_bool_t shape_straight(hb_font_t* font, hb_buffer_t* buffer, const hb_feature_t* features, unsigned count,
                         const char* const* shapers) {
  return harfbuzz_shape_full()(font, buffer, features, count, shapers);
}

}  // namespace qirt::engine

namespace qirt {

void TextEngine::reuse_shaping_results(bool on) { engine::reuse_shaping.store(on); }

}  // namespace qirt

extern "C" hb_bool_t hb_shape_full(hb_font_t* font, hb_buffer_t* buffer, const hb_feature_t* features,
                                   unsigned int num_features, const char* const* shaper_list) {
  using namespace qirt::engine;
  const ShapingNow shaping;  // the engine asks for glyph advances while shaping
  const ShapeFull real = harfbuzz_shape_full();
  const ActiveLayout active = active_layout;
  const PieceText text = piece_text;
  if (text.whole.empty() || hb_buffer_get_content_type(buffer) != HB_BUFFER_CONTENT_TYPE_UNICODE) {
    return real(font, buffer, features, num_features, shaper_list);
  }
  give_whole_context(buffer, text);
  if (!active.memory) return real(font, buffer, features, num_features, shaper_list);
  // Each run of a layout is looked up once or twice: the key is written
  // into one buffer per thread, and copied only when a new run is kept.
  thread_local std::string key;
  std::size_t start = 0;
  ShapingMemory& memory = *active.memory;
  const bool collection_face = is_collection_face(memory, hb_font_get_face(font));
  if (!run_key(text, font, collection_face, buffer, features, num_features, shaper_list, start, key)) {
    return real(font, buffer, features, num_features, shaper_list);
  }

  const bool word = hb_buffer_get_length(buffer) <= word_chars;
  if (word && collection_face) capture_word_shaping(font, buffer, features, num_features, shaper_list);
  const ShapedRun* known = nullptr;
  if (word) {
    if (auto it = memory.words.find(key); it != memory.words.end()) {
      it->second.used = memory.layouts;
      known = &it->second.run;
    } else if (collection_face &&
               (memory.store->find(key, stored_word()) ||
                // A word another thread is shaping ahead is waited for.
                (word_shaping_capture && CaptureAccess::shaping(*word_shaping_capture, key) &&
                 memory.store->find(key, stored_word())))) {
      const ShapedRun& stored = stored_word();
      const std::size_t bytes = held_bytes(key, stored);
      memory.word_bytes += bytes;
      memory.layout_bytes += bytes;
      known = &memory.words.emplace(key, ShapingMemory::Remembered{stored, memory.layouts}).first->second.run;
    }
  } else if (auto it = memory.current.find(key); it != memory.current.end()) {
    known = &it->second;
  } else if (auto old = memory.previous.find(key); old != memory.previous.end()) {
    // Moved over, not copied: a second look finds it in the current layout's runs.
    auto node = memory.previous.extract(old);
    known = &memory.current.insert(std::move(node)).position->second;
  }
  if (known) {
    const auto length = static_cast<unsigned>(known->infos.size());
    hb_buffer_set_content_type(buffer, HB_BUFFER_CONTENT_TYPE_GLYPHS);
    if (hb_buffer_set_length(buffer, length)) {
      hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, nullptr);
      hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
      if (length == 0 || (infos && positions)) {
        for (unsigned k = 0; k < length; ++k) {
          infos[k] = known->infos[k];
          infos[k].cluster += static_cast<std::uint32_t>(start);
        }
        if (length > 0) std::memcpy(positions, known->positions.data(), length * sizeof(hb_glyph_position_t));
        return true;
      }
    }
    // The buffer could not take the copy: start again from the text.
    hb_buffer_clear_contents(buffer);
    return false;
  }

  const hb_bool_t shaped = real(font, buffer, features, num_features, shaper_list);
  if (!shaped) return shaped;
  unsigned length = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &length);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
  if (length > 0 && (!infos || !positions)) return shaped;
  // While breaking a long word the engine shapes ever longer prefixes of
  // it, each shaped once: remembering those would take memory growing with
  // the square of the word. A keystroke's reshaping is all short runs.
  if (key.size() > max_remembered_key_bytes || memory.layout_bytes > max_remembered_bytes) return shaped;
  ShapedRun run;
  run.infos.assign(infos, infos + length);
  for (auto& info : run.infos) info.cluster -= static_cast<std::uint32_t>(start);
  run.positions.assign(positions, positions + length);
  memory.hold(hb_font_get_parent(font), hb_font_get_face(font));
  const std::size_t bytes = held_bytes(key, run);
  memory.layout_bytes += bytes;
  if (word) {
    memory.word_bytes += bytes;
    memory.words.emplace(key, ShapingMemory::Remembered{std::move(run), memory.layouts});
  } else {
    memory.current.emplace(key, std::move(run));
  }
  return shaped;
}
