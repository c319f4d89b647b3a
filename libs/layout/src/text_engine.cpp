#include "qirt/layout/text_engine.hpp"

#include "font_collection_impl.hpp"

#include "qirt/core/text.hpp"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-font.h>
#include <pango/pangofc-fontmap.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace qirt {

namespace {

constexpr double units = PANGO_SCALE;

float to_points(int v) { return static_cast<float>(v / units); }
int to_units(float pt) { return static_cast<int>(std::lround(static_cast<double>(pt) * units)); }

}  // namespace

// ---- reused shaping -------------------------------------------------------
//
// Pango 1.50 shapes each item once to measure it and, when it fits on the
// line, shapes it again in case a tab before it moved: the second answer
// equals the first. And after a keystroke, every word of the paragraph but
// one is shaped again exactly as before. Pango calls HarfBuzz through the
// dynamic linker, so the program's own `hb_shape_full` below stands in
// front of HarfBuzz's. While one of our layouts is being built on this
// thread, a run whose every input (font, buffer settings, features, its
// characters and the paragraph text around it, more of it than HarfBuzz
// reads) equals one shaped in this layout or the engine's previous one gets
// a copy of that output, clusters moved to where the run now starts. A run
// whose characters are not the paragraph's own at their clusters (Pango's
// sample text for font metrics, an inserted hyphen) is always shaped. Every
// other caller of HarfBuzz passes straight through.

namespace {

std::atomic<bool> reuse_shaping{true};
std::atomic<bool> lay_out_apart{true};

using ShapeFull = hb_bool_t (*)(hb_font_t*, hb_buffer_t*, const hb_feature_t*, unsigned, const char* const*);

ShapeFull harfbuzz_shape_full() {
  static const ShapeFull real = reinterpret_cast<ShapeFull>(dlsym(RTLD_NEXT, "hb_shape_full"));
  return real;
}

// Characters of paragraph text around a run that go into its key.
constexpr int context_chars = 8;

// Bounds on what one layout remembers: a run's key, and all keys together.
constexpr std::size_t max_remembered_key_bytes = 4096;
constexpr std::size_t max_remembered_bytes = std::size_t{8} << 20;

struct ShapedRun {
  std::vector<hb_glyph_info_t> infos;  // clusters relative to the run's start
  std::vector<hb_glyph_position_t> positions;
};

// The runs shaped in the layout being built and in the one before, and the
// fonts their keys name, held so that no other font takes their address.
struct ShapingMemory {
  std::unordered_map<std::string, ShapedRun> current, previous;
  std::size_t current_bytes = 0;  // key bytes held in `current`
  std::unordered_set<hb_font_t*> fonts;
  std::unordered_set<hb_face_t*> faces;

  ShapingMemory() = default;
  ShapingMemory(const ShapingMemory&) = delete;
  ShapingMemory& operator=(const ShapingMemory&) = delete;
  ~ShapingMemory() {
    for (hb_font_t* font : fonts) hb_font_destroy(font);
    for (hb_face_t* face : faces) hb_face_destroy(face);
  }
  void hold(hb_font_t* font, hb_face_t* face) {
    if (fonts.insert(font).second) hb_font_reference(font);
    if (faces.insert(face).second) hb_face_reference(face);
  }
};

struct ActiveLayout {
  ShapingMemory* memory = nullptr;
  std::string_view text;
};

thread_local ActiveLayout active_layout;

// Marks the span of one layout of ours on this thread: the runs it shapes
// are remembered under the text the engine is shaping at the time.
struct LayoutSpan {
  explicit LayoutSpan(ShapingMemory& memory) {
    if (!reuse_shaping.load(std::memory_order_relaxed)) return;
    memory.previous = std::move(memory.current);
    memory.current.clear();
    memory.current_bytes = 0;
    active_layout = ActiveLayout{&memory, {}};
  }
  ~LayoutSpan() { active_layout = ActiveLayout{}; }
  LayoutSpan(const LayoutSpan&) = delete;
  LayoutSpan& operator=(const LayoutSpan&) = delete;
};

// The text the engine lays out next, within the current span.
void set_shaping_text(std::string_view text) {
  if (active_layout.memory) active_layout.text = text;
}

template <class T>
void put(std::string& key, const T& value) {
  key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The key of a run, or nothing when its characters are not the paragraph's
// own, one after another, at their clusters. `start` is its first byte.
std::optional<std::string> run_key(std::string_view text, hb_font_t* font, hb_buffer_t* buffer,
                                   const hb_feature_t* features, unsigned count, const char* const* shapers,
                                   std::size_t& start) {
  unsigned length = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &length);
  if (length == 0) return std::nullopt;
  start = infos[0].cluster;
  std::size_t at = start;
  for (unsigned k = 0; k < length; ++k) {
    if (infos[k].cluster != at || at >= text.size()) return std::nullopt;
    if (text::decode(text, at) != infos[k].codepoint) return std::nullopt;
  }
  const std::size_t end = at;

  std::string key;
  key.reserve(160 + 4 * length);
  hb_font_t* parent = hb_font_get_parent(font);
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
  for (unsigned k = 0; k < count; ++k) {
    put(key, features[k].tag);
    put(key, features[k].value);
    put(key, features[k].start);
    put(key, features[k].end);
  }
  // The text before, the run, the text after, as bytes, with their lengths.
  std::size_t from = start;
  for (int k = 0; k < context_chars && from > 0; ++k) text::decode_before(text, from);
  std::size_t to = end;
  for (int k = 0; k < context_chars && to < text.size(); ++k) text::decode(text, to);
  put(key, start - from);
  put(key, end - start);
  put(key, to - end);
  key.append(text.substr(from, to - from));
  return key;
}

}  // namespace

void TextEngine::reuse_shaping_results(bool on) { reuse_shaping.store(on); }
void TextEngine::lay_out_paragraphs_apart(bool on) { lay_out_apart.store(on); }

}  // namespace qirt

extern "C" hb_bool_t hb_shape_full(hb_font_t* font, hb_buffer_t* buffer, const hb_feature_t* features,
                                   unsigned int num_features, const char* const* shaper_list) {
  using namespace qirt;
  const ShapeFull real = harfbuzz_shape_full();
  const ActiveLayout active = active_layout;
  if (!active.memory || hb_buffer_get_content_type(buffer) != HB_BUFFER_CONTENT_TYPE_UNICODE) {
    return real(font, buffer, features, num_features, shaper_list);
  }
  std::size_t start = 0;
  auto key = run_key(active.text, font, buffer, features, num_features, shaper_list, start);
  if (!key) return real(font, buffer, features, num_features, shaper_list);
  ShapingMemory& memory = *active.memory;

  const ShapedRun* known = nullptr;
  if (auto it = memory.current.find(*key); it != memory.current.end()) {
    known = &it->second;
  } else if (auto old = memory.previous.find(*key); old != memory.previous.end()) {
    memory.current_bytes += key->size();
    known = &memory.current.emplace(*key, old->second).first->second;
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
  if (key->size() > max_remembered_key_bytes || memory.current_bytes > max_remembered_bytes) return shaped;
  ShapedRun run;
  run.infos.assign(infos, infos + length);
  for (auto& info : run.infos) info.cluster -= static_cast<std::uint32_t>(start);
  run.positions.assign(positions, positions + length);
  memory.hold(hb_font_get_parent(font), hb_font_get_face(font));
  memory.current_bytes += key->size();
  memory.current.emplace(std::move(*key), std::move(run));
  return shaped;
}

namespace qirt {

// ---- engine ---------------------------------------------------------------

namespace {

struct PieceLayout;

// The pieces laid out for the engine's current and previous layouts, so that
// a keystroke in a long block lays out again only the paragraph it changed.
struct PieceMemory {
  bool rtl = false;
  float width = 0;
  Rgba colour;
  std::unordered_map<std::string, std::shared_ptr<const PieceLayout>> current, previous;
};

}  // namespace

struct TextEngine::State {
  FontCollection fonts;
  PieceMemory pieces;
  PangoFontMap* font_map = nullptr;
  PangoContext* context = nullptr;
  std::uint64_t built = 0;
  ShapingMemory shaping;

  explicit State(FontCollection f) : fonts(std::move(f)) {
    font_map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(font_map), fonts.impl()->config);
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(font_map), 72.0);
    context = pango_font_map_create_context(font_map);
    pango_cairo_context_set_resolution(context, 72.0);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
  }
  ~State() {
    if (context) g_object_unref(context);
    if (font_map) {
      // The font map keeps a reference to the configuration that its own
      // finalisation never drops (Pango 1.50); handing it back here lets the
      // collection free the configuration and every face it registered.
      pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(font_map), nullptr);
      g_object_unref(font_map);
    }
  }
  State(const State&) = delete;
  State& operator=(const State&) = delete;
};

TextEngine::TextEngine(FontCollection fonts) : state_(std::make_unique<State>(std::move(fonts))) {}
TextEngine::~TextEngine() = default;
TextEngine::TextEngine(TextEngine&&) noexcept = default;
TextEngine& TextEngine::operator=(TextEngine&&) noexcept = default;

const FontCollection& TextEngine::fonts() const { return state_->fonts; }
std::uint64_t TextEngine::layouts_built() const { return state_->built; }

namespace {

// The resolved style of one stretch of text between range boundaries.
struct Segment {
  std::size_t start = 0, end = 0;
  std::string families;
  float size = 0;
  float line_height = 0;
  bool bold = false, italic = false, underline = false;
  float letter_spacing = 0;
};

// Flattens the ranged styles into non-overlapping segments, later ranges
// winning, with every boundary on a character boundary.
std::vector<Segment> resolve_segments(const LayoutRequest& request, std::string_view text) {
  std::vector<std::size_t> cuts = {0, text.size()};
  std::vector<RangeStyle> ranges = request.ranges;
  for (auto& r : ranges) {
    r.start = text::floor_boundary(text, std::min(r.start, text.size()));
    r.end = text::ceil_boundary(text, std::min(r.end, text.size()));
    if (r.end < r.start) r.end = r.start;
    cuts.push_back(r.start);
    cuts.push_back(r.end);
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  std::vector<Segment> segments;
  segments.reserve(cuts.size());
  for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
    segments.push_back(Segment{cuts[k], cuts[k + 1], request.families, request.size, request.line_height});
  }
  // Each range touches only the segments it covers (found by binary search),
  // so a paragraph with a widened gap per word stays linear.
  for (const auto& r : ranges) {
    if (r.start == r.end) continue;
    auto it = std::lower_bound(segments.begin(), segments.end(), r.start,
                               [](const Segment& seg, std::size_t at) { return seg.start < at; });
    for (; it != segments.end() && it->end <= r.end; ++it) {
      Segment& seg = *it;
      if (r.families) seg.families = *r.families;
      if (r.size) seg.size = *r.size;
      if (r.line_height) seg.line_height = *r.line_height;
      seg.bold = seg.bold || r.bold;
      seg.italic = seg.italic || r.italic;
      seg.underline = seg.underline || r.underline;
      if (r.letter_spacing != 0) seg.letter_spacing = r.letter_spacing;
    }
  }
  return segments;
}

// Emits one attribute per maximal stretch of segments that agree on it.
template <class Same, class Make>
void emit_runs(std::vector<PangoAttribute*>& out, const std::vector<Segment>& segments, Same same, Make make) {
  std::size_t k = 0;
  while (k < segments.size()) {
    std::size_t j = k + 1;
    while (j < segments.size() && same(segments[k], segments[j])) ++j;
    if (PangoAttribute* attr = make(segments[k])) {
      attr->start_index = static_cast<guint>(segments[k].start);
      attr->end_index = static_cast<guint>(segments[j - 1].end);
      out.push_back(attr);
    }
    k = j;
  }
}

PangoAttrList* make_attributes(const LayoutRequest& request, const std::vector<Segment>& segments) {
  PangoAttrList* list = pango_attr_list_new();
  std::vector<PangoAttribute*> attrs;
  auto whole = [](PangoAttribute* attr) {
    attr->start_index = 0;
    attr->end_index = G_MAXUINT;
    return attr;
  };
  const Rgba c = request.colour;
  pango_attr_list_insert(list, whole(pango_attr_foreground_new(guint16(c.r * 257), guint16(c.g * 257),
                                                               guint16(c.b * 257))));
  pango_attr_list_insert(list, whole(pango_attr_foreground_alpha_new(guint16(c.a * 257))));
  emit_runs(
      attrs, segments, [](const Segment& a, const Segment& b) { return a.families == b.families; },
      [](const Segment& s) { return pango_attr_family_new(s.families.c_str()); });
  emit_runs(
      attrs, segments, [](const Segment& a, const Segment& b) { return a.size == b.size; },
      [](const Segment& s) { return pango_attr_size_new_absolute(to_units(s.size)); });
  emit_runs(
      attrs, segments,
      [](const Segment& a, const Segment& b) { return a.line_height == b.line_height; },
      [](const Segment& s) { return pango_attr_line_height_new_absolute(to_units(s.line_height)); });
  emit_runs(
      attrs, segments, [](const Segment& a, const Segment& b) { return a.bold == b.bold; },
      [](const Segment& s) {
        return s.bold ? pango_attr_weight_new(PANGO_WEIGHT_BOLD) : nullptr;
      });
  emit_runs(
      attrs, segments, [](const Segment& a, const Segment& b) { return a.italic == b.italic; },
      [](const Segment& s) {
        return s.italic ? pango_attr_style_new(PANGO_STYLE_ITALIC) : nullptr;
      });
  emit_runs(
      attrs, segments, [](const Segment& a, const Segment& b) { return a.underline == b.underline; },
      [](const Segment& s) {
        return s.underline ? pango_attr_underline_new(PANGO_UNDERLINE_SINGLE) : nullptr;
      });
  emit_runs(
      attrs, segments,
      [](const Segment& a, const Segment& b) { return a.letter_spacing == b.letter_spacing; },
      [](const Segment& s) {
        return s.letter_spacing != 0 ? pango_attr_letter_spacing_new(to_units(s.letter_spacing))
                                     : nullptr;
      });
  // In start order the list only ever appends; no two attributes of one
  // kind overlap, so their order among equal starts does not matter.
  std::stable_sort(attrs.begin(), attrs.end(),
                   [](const PangoAttribute* a, const PangoAttribute* b) { return a->start_index < b->start_index; });
  for (PangoAttribute* attr : attrs) pango_attr_list_insert(list, attr);
  return list;
}

// Invalid UTF-8 would make the engine rewrite the text and move every offset;
// each bad byte becomes "?" so offsets stay put.
std::string sanitized(std::string_view s) {
  if (text::is_valid_utf8(s)) return std::string(s);
  std::string out;
  out.reserve(s.size());
  std::size_t at = 0;
  while (at < s.size()) {
    const std::size_t from = at;
    const char32_t c = text::decode(s, at);
    if (c == 0xFFFD && at - from == 1) {  // a malformed byte; a real U+FFFD takes three
      out.push_back('?');
    } else {
      out.append(s.substr(from, at - from));
    }
  }
  return out;
}

const Segment* segment_at(const std::vector<Segment>& segments, std::size_t at) {
  if (segments.empty()) return nullptr;
  auto it = std::upper_bound(segments.begin(), segments.end(), at,
                             [](std::size_t a, const Segment& seg) { return a < seg.start; });
  return it == segments.begin() ? &segments.front() : &*std::prev(it);
}

FontSynthesis synthesis_for(PangoFont* font, const Segment* asked) {
  FontSynthesis out;
  hb_font_t* hb = pango_font_get_hb_font(font);
  bool variable_bold = false;
  if (hb) {
    hb_face_t* face = hb_font_get_face(hb);
    const unsigned count = hb_ot_var_get_axis_count(face);
    if (count > 0) {
      std::vector<hb_ot_var_axis_info_t> axes(count);
      unsigned n = count;
      hb_ot_var_get_axis_infos(face, 0, &n, axes.data());
      unsigned set = 0;
      const float* coords = hb_font_get_var_coords_design(hb, &set);
      for (unsigned k = 0; k < n; ++k) {
        const float value = (k < set && coords) ? coords[k] : axes[k].default_value;
        out.variations.emplace_back(axes[k].tag, value);
        if (axes[k].tag == HB_TAG('w', 'g', 'h', 't') && value >= 600) variable_bold = true;
      }
    }
  }
  int weight = FC_WEIGHT_REGULAR;
  int slant = FC_SLANT_ROMAN;
  FcBool embolden = FcFalse;
  FcMatrix* matrix = nullptr;
  if (PANGO_IS_FC_FONT(font)) {
    FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(font));
    FcPatternGetInteger(pattern, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(pattern, FC_SLANT, 0, &slant);
    FcPatternGetBool(pattern, FC_EMBOLDEN, 0, &embolden);
    FcPatternGetMatrix(pattern, FC_MATRIX, 0, &matrix);
  }
  const bool bold = asked && asked->bold;
  const bool italic = asked && asked->italic;
  out.embolden = embolden || (bold && weight < FC_WEIGHT_DEMIBOLD && !variable_bold);
  const bool matrix_skews = matrix && matrix->xy != 0;
  out.skew = matrix_skews || (italic && slant == FC_SLANT_ROMAN);
  return out;
}

// The advance a white space has where it stands, in engine units: the engine
// drops it where a line wraps after the space. Shaped alone, with the text of
// its run around it as context, straight through the shaper so that no run
// of the layout's own is remembered for it.
int natural_advance(PangoItem* item, std::string_view text, std::size_t at) {
  PangoFont* font = item->analysis.font;
  hb_font_t* hb = font ? pango_font_get_hb_font(font) : nullptr;
  if (!hb) return 0;
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_add_utf8(buffer, text.data() + item->offset, item->length,
                     static_cast<unsigned>(at - static_cast<std::size_t>(item->offset)),
                     static_cast<int>(text::next_char(text, at) - at));
  if (item->analysis.language)
    hb_buffer_set_language(buffer, hb_language_from_string(pango_language_to_string(item->analysis.language), -1));
  // The run's script, which a lone space does not tell.
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  const std::size_t end = static_cast<std::size_t>(item->offset + item->length);
  for (std::size_t i = static_cast<std::size_t>(item->offset); i < end;) {
    const hb_script_t script = hb_unicode_script(unicode, text::decode(text, i));
    if (script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED && script != HB_SCRIPT_UNKNOWN) {
      hb_buffer_set_script(buffer, script);
      break;
    }
  }
  hb_buffer_guess_segment_properties(buffer);
  hb_buffer_set_direction(buffer, item->analysis.level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  int advance = 0;
  if (harfbuzz_shape_full()(hb, buffer, nullptr, 0, nullptr)) {
    unsigned length = 0;
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &length);
    for (unsigned k = 0; positions && k < length; ++k) advance += positions[k].x_advance;
  }
  hb_buffer_destroy(buffer);
  return advance;
}

// One boundary record per character and one for the end of the text.
void append_chars(std::string_view text, const PangoLogAttr* attrs, int count, std::vector<CharBounds>& out) {
  for (int c = 0, at = 0; c < count; ++c) {
    const PangoLogAttr& a = attrs[c];
    const auto index = static_cast<std::size_t>(at);
    out.push_back(CharBounds{index, a.is_word_start != 0, a.is_word_end != 0, a.is_white != 0});
    if (index >= text.size()) break;
    std::size_t next = index;
    text::decode(text, next);
    at = static_cast<int>(next);
  }
}

// Caret stops and character boundaries, while the engine's layout is at hand.
// The engine's own cursor query counts characters from the start of the text
// on every call; this walks each line's runs instead, so a long paragraph
// costs its length times one line, not its length squared. The strong and
// weak carets follow the engine's rule: the trailing edge of the character
// before the position and the leading edge of the one after it, the strong
// caret taking the side whose direction is the paragraph's.
void record_carets(PangoLayout* layout, std::string_view text, bool rtl, LayoutSnapshot& snap) {
  int count = 0;
  const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(layout, &count);
  std::vector<int> char_of(text.size() + 1, 0);  // character offset of each byte
  {
    std::size_t at = 0;
    int c = 0;
    while (at < text.size()) {
      const std::size_t from = at;
      text::decode(text, at);
      for (std::size_t b = from; b < at; ++b) char_of[b] = c;
      ++c;
    }
    char_of[text.size()] = c;
  }
  append_chars(text, attrs, count, snap.chars);

  struct RunSpan {
    PangoGlyphItem* item;
    int x;  // from the line's left edge
  };
  auto x_of = [&](const RunSpan& run, std::size_t index, bool trailing) {
    PangoItem* item = run.item->item;
    int x = 0;
    pango_glyph_string_index_to_x_full(run.item->glyphs, text.data() + item->offset, item->length,
                                       &item->analysis,
                                       const_cast<PangoLogAttr*>(attrs) + char_of[static_cast<std::size_t>(item->offset)],
                                       static_cast<int>(index) - item->offset, trailing, &x);
    return run.x + x;
  };

  const bool line_rtl = rtl;
  GSList* lines = pango_layout_get_lines_readonly(layout);
  std::size_t k = 0;
  for (GSList* l = lines; l && k < snap.lines.size(); l = l->next, ++k) {
    auto* line = static_cast<PangoLayoutLine*>(l->data);
    LineBox& box = snap.lines[k];
    std::vector<RunSpan> runs;
    int width = 0;
    for (GSList* r = line->runs; r; r = r->next) {
      auto* item = static_cast<PangoGlyphItem*>(r->data);
      runs.push_back(RunSpan{item, width});
      width += pango_glyph_string_get_width(item->glyphs);
    }
    auto run_at = [&](std::size_t index) -> const RunSpan* {
      for (const auto& run : runs) {
        const auto from = static_cast<std::size_t>(run.item->item->offset);
        if (index >= from && index < from + static_cast<std::size_t>(run.item->item->length)) return &run;
      }
      return nullptr;
    };
    const int left = static_cast<int>(std::lround(static_cast<double>(box.x) * units));
    const std::size_t start = static_cast<std::size_t>(line->start_index);
    const std::size_t end = start + static_cast<std::size_t>(line->length);
    const bool last = l->next == nullptr;
    const std::size_t stop_end =
        last ? text.size() : static_cast<std::size_t>(static_cast<PangoLayoutLine*>(l->next->data)->start_index) - 1;
    for (std::size_t index = start; index <= stop_end && index <= text.size();) {
      const int c = char_of[index];
      const bool cursor = c < count && attrs[c].is_cursor_position;
      if (cursor) {
        int before = line_rtl ? width : 0;
        bool before_rtl = line_rtl;
        if (index > start) {
          std::size_t prev = index;
          text::decode_before(text, prev);
          if (const RunSpan* run = run_at(prev)) {
            before = x_of(*run, prev, true);
            before_rtl = (run->item->item->analysis.level % 2) != 0;
          }
        }
        int after = line_rtl ? 0 : width;
        if (index < end) {
          if (const RunSpan* run = run_at(index)) after = x_of(*run, index, false);
        }
        const bool before_is_paragraph = before_rtl == line_rtl;
        box.carets.push_back(CaretStop{index, to_points(left + (before_is_paragraph ? before : after)),
                                       to_points(left + (before_is_paragraph ? after : before))});
      }
      if (index >= text.size()) break;
      text::decode(text, index);
    }
    box.end_x = box.x;
    box.wrap_x = box.x;
    if (end > start) {
      std::size_t prev = end;
      const char32_t c = text::decode_before(text, prev);
      if (const RunSpan* run = run_at(prev)) {
        const int after = x_of(*run, prev, true);
        int wrap = after;
        if (!last && text::is_white_space(c) && x_of(*run, prev, false) == after) {
          const int advance = natural_advance(run->item->item, text, prev);
          wrap += run->item->item->analysis.level % 2 ? -advance : advance;
        }
        box.end_x = to_points(left + after);
        box.wrap_x = to_points(left + wrap);
      }
    }
  }
}

}  // namespace

namespace {

// Pango breaks lines in time that grows with the square of its text (it
// counts characters from the start of the text for every line), so the
// engine is given short paragraphs a few at a time, up to `window_bytes`,
// and a paragraph longer than `long_paragraph_bytes` in windows of about
// `window_bytes`: each window's lines but its last are kept, and the next
// window starts where that last line started. Paragraphs are independent
// in the engine, so the lines are the same as from the text at once.
constexpr std::size_t long_paragraph_bytes = 4096;
constexpr std::size_t window_bytes = 1024;


// One layout of the engine over a stretch of the text, in the stretch's own
// offsets, with each line's heights and each run's rise in engine units so
// that it can be placed at any height exactly as the engine would have.
struct PieceLayout {
  LayoutSnapshot snap;  // heights not yet placed
  struct LineUnits {
    int top = 0, bottom = 0, baseline = 0;
  };
  std::vector<LineUnits> lines;
  std::vector<int> run_rise;  // every run of every line, in order
};

// The segments over [start, end), in the stretch's own offsets.
std::vector<Segment> segments_of(const std::vector<Segment>& segments, std::size_t start, std::size_t end) {
  std::vector<Segment> out;
  auto it = std::upper_bound(segments.begin(), segments.end(), start,
                             [](std::size_t at, const Segment& seg) { return at < seg.end; });
  for (; it != segments.end() && it->start < end; ++it) {
    Segment seg = *it;
    seg.start = std::max(seg.start, start) - start;
    seg.end = std::min(seg.end, end) - start;
    out.push_back(std::move(seg));
  }
  if (out.empty() && !segments.empty()) {  // an empty stretch keeps the style around it
    Segment seg = *segment_at(segments, start);
    seg.start = seg.end = 0;
    out.push_back(std::move(seg));
  }
  return out;
}

// Where the paragraph that starts at `at` ends: after its delimiter (LF, CR,
// CR LF or U+2029, the ones the engine ends paragraphs at), or at the end.
std::size_t paragraph_end(std::string_view text, std::size_t at) {
  while (at < text.size()) {
    const char c = text[at];
    if (c == '\n') return at + 1;
    if (c == '\r') return at + 1 < text.size() && text[at + 1] == '\n' ? at + 2 : at + 1;
    if (c == '\xe2' && text.substr(at, 3) == "\u2029") return at + 3;
    ++at;
  }
  return at;
}

// The engine sets tab stops eight spaces of the font its text starts in
// apart, so a text with a tab can be cut into pieces only where every piece
// starts in that font.
bool tabs_allow_pieces(std::string_view text, const std::vector<Segment>& segments) {
  if (text.find('\t') == std::string_view::npos || segments.empty()) return true;
  const Segment& first = segments.front();
  return std::all_of(segments.begin(), segments.end(), [&](const Segment& seg) {
    return seg.families == first.families && seg.size == first.size && seg.bold == first.bold &&
           seg.italic == first.italic;
  });
}

// Whether a run of short paragraphs laid out together ends after this one.
bool ends_a_run(std::string_view paragraph) { return std::hash<std::string_view>{}(paragraph) % 16 == 0; }

// Where a window from `start` ends: after the last space in its second half,
// else on a character boundary.
std::size_t window_end(std::string_view text, std::size_t start, std::size_t limit, std::size_t bytes) {
  if (limit - start <= bytes) return limit;
  const std::size_t end = start + bytes;
  for (std::size_t at = end; at > start + bytes / 2; --at) {
    if (text[at - 1] == ' ') return at;
  }
  return text::floor_boundary(text, end);
}

PieceLayout lay_out_piece(PangoContext* context, const FontCollection& fonts, const LayoutRequest& request,
                          std::string_view text, const std::vector<Segment>& segments) {
  PangoLayout* layout = pango_layout_new(context);
  pango_layout_set_auto_dir(layout, FALSE);
  pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  if (std::isfinite(request.width)) {
    const double w = std::max(0.0, std::floor(static_cast<double>(request.width) * units));
    pango_layout_set_width(layout, static_cast<int>(std::min(w, double(G_MAXINT / 2))));
  } else {
    pango_layout_set_width(layout, -1);
  }
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  set_shaping_text(text);
  PangoAttrList* attrs = make_attributes(request, segments);
  pango_layout_set_attributes(layout, attrs);
  pango_attr_list_unref(attrs);

  PieceLayout out;
  LayoutSnapshot& snap = out.snap;
  PangoLayoutIter* it = pango_layout_get_iter(layout);
  do {
    PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(it, nullptr, &logical);
    LineBox box;
    out.lines.push_back({logical.y, logical.y + logical.height, pango_layout_iter_get_baseline(it)});
    box.start = static_cast<std::size_t>(line->start_index);
    box.end = box.start + static_cast<std::size_t>(line->length);
    box.x = to_points(logical.x);
    box.advance = to_points(logical.width);

    std::size_t space_from = box.end;
    while (space_from > box.start) {
      std::size_t at = space_from;
      const char32_t c = text::decode_before(text, at);
      if (!text::is_white_space(c)) break;
      space_from = at;
    }

    int pen = logical.x;
    for (GSList* r = line->runs; r; r = r->next) {
      auto* item = static_cast<PangoGlyphItem*>(r->data);
      PangoGlyphString* glyphs = item->glyphs;
      GlyphRun run;
      run.x = to_points(pen);
      out.run_rise.push_back(item->y_offset);
      const int run_width = pango_glyph_string_get_width(glyphs);
      run.advance = to_points(run_width);
      run.start = static_cast<std::size_t>(item->item->offset);
      run.end = run.start + static_cast<std::size_t>(item->item->length);
      run.bidi_level = static_cast<std::uint8_t>(item->item->analysis.level);
      run.colour = request.colour;
      PangoFont* font = item->item->analysis.font;
      if (font) {
        PangoFontDescription* desc = pango_font_describe_with_absolute_size(font);
        run.font_size = to_points(pango_font_description_get_size(desc));
        pango_font_description_free(desc);
        if (PANGO_IS_FC_FONT(font)) {
          FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(font));
          FcChar8* file = nullptr;
          int index = 0;
          if (FcPatternGetString(pattern, FC_FILE, 0, &file) == FcResultMatch && file) {
            run.font_path = reinterpret_cast<const char*>(file);
            auto found = fonts.impl()->by_path.find(run.font_path);
            if (found != fonts.impl()->by_path.end()) run.font = found->second;
          }
          FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
          run.face_index = static_cast<std::uint32_t>(index & 0xFFFF);
        }
        run.synthesis = synthesis_for(font, segment_at(segments, run.start));
      }
      for (GSList* a = item->item->analysis.extra_attrs; a; a = a->next) {
        auto* attr = static_cast<PangoAttribute*>(a->data);
        if (attr->klass->type == PANGO_ATTR_UNDERLINE) {
          run.underline = reinterpret_cast<PangoAttrInt*>(attr)->value != PANGO_UNDERLINE_NONE;
        }
      }
      run.glyphs.reserve(static_cast<std::size_t>(glyphs->num_glyphs));
      float trailing = 0;
      for (int g = 0; g < glyphs->num_glyphs; ++g) {
        const PangoGlyphInfo& info = glyphs->glyphs[g];
        Glyph glyph;
        glyph.id = info.glyph;
        glyph.advance = to_points(info.geometry.width);
        glyph.x_offset = to_points(info.geometry.x_offset);
        glyph.y_offset = to_points(info.geometry.y_offset);
        glyph.cluster = run.start + static_cast<std::size_t>(glyphs->log_clusters[g]);
        if (glyph.cluster >= space_from && glyph.cluster < box.end) trailing += glyph.advance;
        run.glyphs.push_back(glyph);
      }
      box.trailing_space += trailing;
      pen += run_width;
      box.runs.push_back(std::move(run));
    }
    snap.lines.push_back(std::move(box));
  } while (pango_layout_iter_next_line(it));
  pango_layout_iter_free(it);
  record_carets(layout, text, request.rtl, snap);
  g_object_unref(layout);
  return out;
}

// Appends the first `lines` lines of a piece, and its characters before
// `chars_until` (the piece's own offsets), placed with their tops `y` below
// the text's top (engine units) and their offsets from `start`.
void place(const PieceLayout& piece, std::size_t lines, std::size_t chars_until, int y, std::size_t start,
           LayoutSnapshot& snap) {
  std::size_t rise = 0;
  for (std::size_t k = 0; k < lines && k < piece.snap.lines.size(); ++k) {
    LineBox line = piece.snap.lines[k];
    const PieceLayout::LineUnits& at = piece.lines[k];
    line.top = to_points(y + at.top);
    line.bottom = to_points(y + at.bottom);
    line.baseline = to_points(y + at.baseline);
    line.start += start;
    line.end += start;
    for (auto& run : line.runs) {
      run.baseline = line.baseline - to_points(piece.run_rise[rise++]);
      run.start += start;
      run.end += start;
      for (auto& glyph : run.glyphs) glyph.cluster += start;
    }
    for (auto& stop : line.carets) stop.index += start;
    snap.lines.push_back(std::move(line));
  }
  for (CharBounds c : piece.snap.chars) {
    if (c.index >= chars_until) break;
    c.index += start;
    snap.chars.push_back(c);
  }
}

// The key of a stretch of text among the pieces a layout remembers: its
// text and styles (the request's other inputs are compared once per layout).
std::string piece_key(std::string_view text, const std::vector<Segment>& segments) {
  std::string key;
  key.reserve(text.size() + 48 * segments.size() + 8);
  put(key, text.size());
  key.append(text);
  for (const Segment& seg : segments) {
    put(key, seg.start);
    put(key, seg.end);
    put(key, seg.families.size());
    key.append(seg.families);
    put(key, seg.size);
    put(key, seg.line_height);
    put(key, seg.bold);
    put(key, seg.italic);
    put(key, seg.underline);
    put(key, seg.letter_spacing);
  }
  return key;
}

// The character boundaries of a paragraph laid out in windows, from the
// whole paragraph: a window starting inside a word would see a word start.
void append_paragraph_chars(std::string_view whole, std::size_t start, std::size_t end, bool rtl, bool last,
                            std::vector<CharBounds>& out) {
  const std::string_view text = whole.substr(start, end - start);
  const auto count = static_cast<int>(g_utf8_strlen(text.data(), static_cast<gssize>(text.size()))) + 1;
  std::vector<PangoLogAttr> attrs(static_cast<std::size_t>(count));
  pango_get_log_attrs(text.data(), static_cast<int>(text.size()), rtl ? 1 : 0, pango_language_get_default(),
                      attrs.data(), count);
  const std::size_t first = out.size();
  append_chars(text, attrs.data(), count, out);
  if (!last) out.pop_back();  // the next paragraph's first character
  for (std::size_t k = first; k < out.size(); ++k) out[k].index += start;
}

}  // namespace

LayoutSnapshot TextEngine::layout(const LayoutRequest& request) {
  State& st = *state_;
  ++st.built;
  const std::string text = sanitized(request.text);
  const auto segments = resolve_segments(request, text);
  const bool finite = std::isfinite(request.width);

  pango_context_set_base_dir(st.context, request.rtl ? PANGO_DIRECTION_RTL : PANGO_DIRECTION_LTR);
  const LayoutSpan span(st.shaping);
  PieceMemory& memory = st.pieces;
  memory.previous = std::move(memory.current);
  memory.current.clear();
  if (memory.rtl != request.rtl || std::memcmp(&memory.width, &request.width, sizeof(float)) != 0 ||
      memory.colour != request.colour) {
    memory.previous.clear();
    memory.rtl = request.rtl;
    memory.width = request.width;
    memory.colour = request.colour;
  }
  // The engine's layout of text[from, to), or the same one remembered.
  auto piece_at = [&](std::size_t from, std::size_t to) {
    const std::string_view piece = std::string_view(text).substr(from, to - from);
    std::vector<Segment> styles = segments_of(segments, from, to);
    std::string key = piece_key(piece, styles);
    if (auto it = memory.current.find(key); it != memory.current.end()) return it->second;
    std::shared_ptr<const PieceLayout> made;
    if (auto it = memory.previous.find(key); it != memory.previous.end()) {
      made = it->second;
    } else {
      made = std::make_shared<const PieceLayout>(lay_out_piece(st.context, st.fonts, request, piece, styles));
    }
    memory.current.emplace(std::move(key), made);
    return made;
  };

  LayoutSnapshot snap;
  int y = 0;
  const bool apart = lay_out_apart.load(std::memory_order_relaxed) && tabs_allow_pieces(text, segments);
  // Each paragraph but the last is laid out with its delimiter, so the
  // engine sees the same characters and styles at its end as in the whole
  // text; the empty line the delimiter starts is the next paragraph's.
  for (std::size_t start = 0;;) {
    std::size_t end = apart ? paragraph_end(text, start) : text.size();
    if (apart && end - start <= long_paragraph_bytes) {
      // Where a run of short paragraphs ends depends on their text, not on
      // where it started, so that after a keystroke the runs after the
      // changed one are the same as before and are taken over.
      for (std::size_t paragraph = start; end < text.size();) {
        if (ends_a_run(std::string_view(text).substr(paragraph, end - paragraph))) break;
        const std::size_t next = paragraph_end(text, end);
        if (next - start > window_bytes) break;
        paragraph = end;
        end = next;
      }
    }
    const bool last = end >= text.size();
    const bool windows = apart && finite && end - start > long_paragraph_bytes;
    std::size_t from = start;
    if (windows) {
      for (;;) {
        std::size_t bytes = window_bytes;
        std::size_t cut = window_end(text, from, end, bytes);
        if (cut >= end) break;
        auto piece = piece_at(from, cut);
        while (piece->snap.lines.size() < 2 && cut < end) {  // one line holds the window: widen it
          bytes *= 2;
          cut = window_end(text, from, end, bytes);
          piece = piece_at(from, cut);
        }
        if (cut >= end) break;
        const std::size_t kept = piece->snap.lines.size() - 1;
        place(*piece, kept, 0, y, from, snap);
        y += piece->lines.back().top;
        from += piece->snap.lines.back().start;
      }
    }
    const auto piece = piece_at(from, end);
    if (windows) append_paragraph_chars(text, start, end, request.rtl, last, snap.chars);
    const std::size_t chars_until = windows ? 0 : last ? std::numeric_limits<std::size_t>::max() : end - from;
    if (last) {
      place(*piece, piece->snap.lines.size(), chars_until, y, from, snap);
      break;
    }
    place(*piece, piece->snap.lines.size() - 1, chars_until, y, from, snap);
    y += piece->lines.back().top;
    start = end;
  }
  // Alignment is ours, not the engine's: trailing white space hangs past the
  // aligned edge, so an end-aligned "CUT TO:  " ends at the margin. Every x
  // recorded so far is the engine's; each line moves as a whole.
  for (const auto& line : snap.lines) {
    snap.width = std::max(snap.width, line.advance - line.trailing_space);
    snap.full_width = std::max(snap.full_width, line.advance);
  }
  const float align_width = finite ? request.width : snap.width;
  for (auto& line : snap.lines) {
    const float visible = line.advance - line.trailing_space;
    const float visible_left = request.rtl ? line.trailing_space : 0.0f;
    float left = 0;
    switch (request.align) {
      case LineAlign::Start: left = request.rtl ? align_width - visible : 0.0f; break;
      case LineAlign::End: left = request.rtl ? 0.0f : align_width - visible; break;
      case LineAlign::Center: left = (align_width - visible) / 2; break;
    }
    const float x = left - visible_left;
    const float shift = x - line.x;
    line.x = x;
    for (auto& run : line.runs) run.x += shift;
    for (auto& stop : line.carets) {
      stop.strong_x += shift;
      stop.weak_x += shift;
    }
    line.end_x += shift;
    line.wrap_x += shift;
  }
  if (!snap.lines.empty()) snap.height = snap.lines.back().bottom - snap.lines.front().top;
  return snap;
}

}  // namespace qirt
