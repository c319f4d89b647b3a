#include "piece_layout.hpp"

#include "engine_units.hpp"
#include "font_collection_impl.hpp"
#include "font_metrics.hpp"
#include "paragraph_pieces.hpp"
#include "shaping_reuse.hpp"

#include "qirt/core/text.hpp"

#include <fontconfig/fontconfig.h>
#include <hb-ot.h>
#include <hb.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-font.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <cmath>
#include <thread>

namespace qirt::engine {

namespace {

std::atomic<bool> by_cluster{true};
std::atomic<bool> underlines_by_line{true};
std::atomic<bool> long_items_cut{true};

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
  if (shape_straight(hb, buffer, nullptr, 0, nullptr)) {
    unsigned length = 0;
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &length);
    for (unsigned k = 0; positions && k < length; ++k) advance += positions[k].x_advance;
  }
  hb_buffer_destroy(buffer);
  return advance;
}

// The clusters of a run in text order, each with its glyphs and the x where
// they start, so that the engine's caret position inside a run can be asked
// of one cluster: asked of the whole run, the engine counts from the run's
// start on every call, and a long run costs its length squared. Only where
// that gives the engine's very answer: clusters in the run's order and no
// glyph of negative width (the engine divides, rounding toward zero, and a
// moved origin would round a negative sum the other way). Else empty.
struct RunClusters {
  struct Cluster {
    int start = 0, end = 0;          // bytes of the run's text
    int first_glyph = 0, glyphs = 0;  // in visual order
    int x = 0;                        // from the run's left edge
    int width = 0;                    // of its glyphs
  };
  std::vector<Cluster> clusters;

  const Cluster* holding(int index) const {
    auto it = std::upper_bound(clusters.begin(), clusters.end(), index,
                               [](int at, const Cluster& c) { return at < c.start; });
    if (it == clusters.begin()) return nullptr;
    --it;
    return index < it->end ? &*it : nullptr;
  }
};

RunClusters clusters_of(PangoGlyphItem* run) {
  RunClusters out;
  if (!by_cluster.load(std::memory_order_relaxed)) return out;
  const PangoGlyphString* glyphs = run->glyphs;
  const int n = glyphs->num_glyphs;
  const bool rtl = run->item->analysis.level % 2 != 0;
  int x = 0;
  for (int g = 0; g < n;) {
    const int cluster = glyphs->log_clusters[g];
    RunClusters::Cluster c{cluster, 0, g, 0, x};
    for (; g < n && glyphs->log_clusters[g] == cluster; ++g) {
      if (glyphs->glyphs[g].geometry.width < 0) return {};
      x += glyphs->glyphs[g].geometry.width;
      ++c.glyphs;
    }
    c.width = x - c.x;
    const bool in_order = out.clusters.empty() ||
                          (rtl ? cluster < out.clusters.back().start : cluster > out.clusters.back().start);
    if (!in_order) return {};
    out.clusters.push_back(c);
  }
  if (rtl) std::reverse(out.clusters.begin(), out.clusters.end());
  for (std::size_t k = 0; k < out.clusters.size(); ++k) {
    out.clusters[k].end = k + 1 < out.clusters.size() ? out.clusters[k + 1].start : run->item->length;
  }
  return out;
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
    RunClusters clusters;
  };
  std::vector<gint> cluster_logs;
  auto x_of = [&](const RunSpan& run, std::size_t index, bool trailing) {
    PangoItem* item = run.item->item;
    const auto offset = static_cast<std::size_t>(item->offset);
    PangoLogAttr* item_attrs = const_cast<PangoLogAttr*>(attrs);
    int x = 0;
    if (const RunClusters::Cluster* c = run.clusters.holding(static_cast<int>(index - offset))) {
      // The engine's answer for the cluster alone, moved to where the cluster
      // starts: the same number, since every width it adds up is whole and
      // not negative.
      const std::size_t from = offset + static_cast<std::size_t>(c->start);
      if (text::next_char(text, from) == offset + static_cast<std::size_t>(c->end)) {
        // A cluster of one character, as most are: the engine answers with
        // the edge the character starts or, trailing and at a caret stop,
        // ends at.
        const bool run_rtl = item->analysis.level % 2 != 0;
        const bool at_end = trailing && attrs[char_of[from]].is_cursor_position;
        return run.x + c->x + ((run_rtl != at_end) ? c->width : 0);
      }
      cluster_logs.assign(static_cast<std::size_t>(c->glyphs), 0);
      PangoGlyphString alone{};
      alone.num_glyphs = c->glyphs;
      alone.glyphs = run.item->glyphs->glyphs + c->first_glyph;
      alone.log_clusters = cluster_logs.data();
      pango_glyph_string_index_to_x_full(&alone, text.data() + from, c->end - c->start, &item->analysis,
                                         item_attrs + char_of[from], static_cast<int>(index - from), trailing, &x);
      return run.x + c->x + x;
    }
    pango_glyph_string_index_to_x_full(run.item->glyphs, text.data() + offset, item->length, &item->analysis,
                                       item_attrs + char_of[offset], static_cast<int>(index - offset), trailing,
                                       &x);
    return run.x + x;
  };

  const bool line_rtl = rtl;
  std::vector<int> run_of;
  GSList* lines = pango_layout_get_lines_readonly(layout);
  std::size_t k = 0;
  for (GSList* l = lines; l && k < snap.lines.size(); l = l->next, ++k) {
    auto* line = static_cast<PangoLayoutLine*>(l->data);
    LineBox& box = snap.lines[k];
    std::vector<RunSpan> runs;
    int width = 0;
    for (GSList* r = line->runs; r; r = r->next) {
      auto* item = static_cast<PangoGlyphItem*>(r->data);
      runs.push_back(RunSpan{item, width, clusters_of(item)});
      width += pango_glyph_string_get_width(item->glyphs);
    }
    const std::size_t start = static_cast<std::size_t>(line->start_index);
    const std::size_t end = start + static_cast<std::size_t>(line->length);
    // The run holding each byte of the line, found once: it is asked of
    // every character twice.
    run_of.assign(end - start, -1);
    for (std::size_t r = 0; r < runs.size(); ++r) {
      const auto from = static_cast<std::size_t>(runs[r].item->item->offset);
      const auto to = std::min(end, from + static_cast<std::size_t>(runs[r].item->item->length));
      for (std::size_t b = std::max(from, start); b < to; ++b) {
        if (run_of[b - start] < 0) run_of[b - start] = static_cast<int>(r);
      }
    }
    auto run_at = [&](std::size_t index) -> const RunSpan* {
      if (index >= start && index < end) {
        const int r = run_of[index - start];
        return r < 0 ? nullptr : &runs[static_cast<std::size_t>(r)];
      }
      for (const auto& run : runs) {
        const auto from = static_cast<std::size_t>(run.item->item->offset);
        if (index >= from && index < from + static_cast<std::size_t>(run.item->item->length)) return &run;
      }
      return nullptr;
    };
    const int left = static_cast<int>(std::lround(static_cast<double>(box.x) * units));
    const bool last = l->next == nullptr;
    const std::size_t stop_end =
        last ? text.size() : static_cast<std::size_t>(static_cast<PangoLayoutLine*>(l->next->data)->start_index) - 1;
    if (stop_end >= start && stop_end <= text.size()) {
      box.carets.reserve(static_cast<std::size_t>(char_of[stop_end] - char_of[start]) + 1);
    }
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

// What a run records of its font and asked style.
struct RunFont {
  PangoFont* font = nullptr;
  bool bold = false, italic = false;
  float size = 0;
  std::string path;
  std::shared_ptr<const FontFile> file;
  std::uint32_t face_index = 0;
  FontSynthesis synthesis;
};

RunFont describe(PangoFont* font, const Segment* asked, const FontCollection& fonts) {
  RunFont out;
  out.font = font;
  out.bold = asked && asked->bold;
  out.italic = asked && asked->italic;
  PangoFontDescription* desc = pango_font_describe_with_absolute_size(font);
  out.size = to_points(pango_font_description_get_size(desc));
  pango_font_description_free(desc);
  if (PANGO_IS_FC_FONT(font)) {
    FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(font));
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(pattern, FC_FILE, 0, &file) == FcResultMatch && file) {
      out.path = reinterpret_cast<const char*>(file);
      auto found = fonts.impl()->by_path.find(out.path);
      if (found != fonts.impl()->by_path.end()) out.file = found->second;
    }
    FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
    out.face_index = static_cast<std::uint32_t>(index & 0xFFFF);
  }
  out.synthesis = synthesis_for(font, asked);
  return out;
}

// What the runs of an engine context's layouts record of each font and asked
// style, found once for as long as the context lives: a keystroke lays out
// a line or two in the same few fonts, and describing a font (its size, its
// file, its variations and synthesis) is a good part of a short layout. A
// font is held while it is known, so no other font can take its address.
// What is recorded depends on the font, the style asked and the collection's
// files, which the collection only adds to: a collection with more files
// than when the fonts were described describes them again.
class RunFonts {
 public:
  RunFonts() = default;
  RunFonts(const RunFonts&) = delete;
  RunFonts& operator=(const RunFonts&) = delete;
  ~RunFonts() { forget(); }

  const RunFont& of(PangoFont* font, const Segment* asked, const FontCollection& fonts) {
    const bool bold = asked && asked->bold, italic = asked && asked->italic;
    const FontCollection::Impl* collection = fonts.impl().get();
    if (collection != collection_ || collection->files.size() != files_ || seen_.size() >= most_fonts) {
      forget();
      collection_ = collection;
      files_ = collection->files.size();
    }
    for (const RunFont& known : seen_) {
      if (known.font == font && known.bold == bold && known.italic == italic) return known;
    }
    RunFont& made = seen_.emplace_back(describe(font, asked, fonts));
    g_object_ref(font);
    return made;
  }

 private:
  // A context meets few fonts (the page sizes, the title page's, bold and
  // italic); past this many, those known are let go and found again.
  static constexpr std::size_t most_fonts = 64;

  void forget() {
    for (RunFont& known : seen_) g_object_unref(known.font);
    seen_.clear();
  }

  const FontCollection::Impl* collection_ = nullptr;
  std::size_t files_ = 0;
  std::deque<RunFont> seen_;  // stays put as it grows
};

// The fonts described for the layouts of `context`, which go with it.
RunFonts& run_fonts_of(PangoContext* context) {
  static const GQuark quark = g_quark_from_static_string("qirt-run-fonts");
  auto* known = static_cast<RunFonts*>(g_object_get_qdata(G_OBJECT(context), quark));
  if (!known) {
    known = new RunFonts;
    g_object_set_qdata_full(G_OBJECT(context), quark, known, [](gpointer p) { delete static_cast<RunFonts*>(p); });
  }
  return *known;
}

// The engine gives a layout's underlines to its runs once the lines are
// broken, splitting a run where an underline starts or ends inside it. Asked
// of the layout's whole list, it walks the list from its start for every
// run, and a text underlined word by word costs the square of its words.
// The same call asked of each line with the underlines over that line alone
// splits every run alike: the others start and end nowhere inside the line.
void underline_runs(PangoLayout* layout, const std::vector<Underlined>& stretches) {
  if (stretches.empty()) return;
  const char* text = pango_layout_get_text(layout);
  auto next = stretches.begin();
  for (GSList* l = pango_layout_get_lines_readonly(layout); l; l = l->next) {
    auto* line = static_cast<PangoLayoutLine*>(l->data);
    const auto start = static_cast<std::size_t>(line->start_index);
    const auto end = start + static_cast<std::size_t>(line->length);
    while (next != stretches.end() && next->end <= start) ++next;
    PangoAttrList* list = nullptr;
    for (auto s = next; s != stretches.end() && s->start < end; ++s) {
      if (!list) list = pango_attr_list_new();
      PangoAttribute* attr = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
      attr->start_index = static_cast<guint>(s->start);
      attr->end_index = static_cast<guint>(s->end);
      pango_attr_list_insert(list, attr);
    }
    if (!list) continue;
    // As the engine does it: the runs from the last, each replaced by its
    // parts in their visual order.
    GSList* old_runs = g_slist_reverse(line->runs);
    line->runs = nullptr;
    for (GSList* r = old_runs; r; r = r->next) {
      GSList* parts = pango_glyph_item_apply_attrs(static_cast<PangoGlyphItem*>(r->data), text, list);
      line->runs = g_slist_concat(parts, line->runs);
    }
    g_slist_free(old_runs);
    pango_attr_list_unref(list);
  }
}

}  // namespace

std::vector<std::size_t> item_cuts(const LayoutRequest& request, std::string_view whole, std::size_t from,
                                   std::size_t to) {
  std::vector<std::size_t> cuts;
  if (!long_items_cut.load(std::memory_order_relaxed) || !std::isfinite(request.width) ||
      request.width <= long_line_ems * request.size) {
    return cuts;
  }
  // Counted from the start of each paragraph, so that a paragraph is cut
  // alike wherever it stands in the text and whichever piece holds it.
  std::size_t paragraph = 0;
  if (from > 0) {
    const std::size_t line_end = whole.find_last_of("\n\r", from - 1);
    if (line_end != std::string_view::npos) paragraph = line_end + 1;
    const std::size_t separator = whole.rfind("\u2029", from - 1);
    if (separator != std::string_view::npos) paragraph = std::max(paragraph, separator + 3);
  }
  const std::size_t step = longest_item_bytes;
  while (paragraph < to) {
    const std::size_t end = paragraph_end(whole, paragraph);
    auto boundary = [&](std::size_t k) { return text::ceil_boundary(whole, std::min(end, paragraph + k * step)); };
    const std::size_t first = from > paragraph ? (from - paragraph) / step + 1 : 1;
    for (std::size_t k = first; paragraph + k * step < std::min(end, to); ++k) {
      const std::size_t before = boundary(k - 1), cut = boundary(k), after = boundary(k + 1);
      // Only inside a stretch without a space or the paragraph's end.
      if (cut <= from || cut >= to || after >= end) continue;
      if (whole.substr(before, after - before).find(' ') != std::string_view::npos) continue;
      cuts.push_back(cut - from);
    }
    paragraph = end;
  }
  return cuts;
}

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

PieceLayout lay_out_piece(PangoContext* context, const FontCollection& fonts, const LayoutRequest& request,
                          std::string_view whole, std::size_t from, std::size_t to,
                          const std::vector<Segment>& segments, bool ends_inside_word) {
  const std::string_view text = whole.substr(from, to - from);
  const ShapingText shaping_text(whole, from, to);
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
  const bool own_underlines = underlines_by_line.load(std::memory_order_relaxed);
  PangoAttrList* attrs = make_attributes(segments, !own_underlines);
  if (ends_inside_word && !text.empty()) {
    std::size_t last = text.size();
    text::decode_before(text, last);
    PangoAttribute* apart = pango_attr_letter_spacing_new(1);
    apart->start_index = static_cast<guint>(last);
    apart->end_index = static_cast<guint>(text.size());
    pango_attr_list_insert(attrs, apart);
  }
  std::size_t item_start = 0;
  for (const std::size_t cut : item_cuts(request, whole, from, to)) {
    PangoAttribute* apart = pango_attr_fallback_new(TRUE);  // what every item has: a boundary alone
    apart->start_index = static_cast<guint>(item_start);
    apart->end_index = static_cast<guint>(cut);
    pango_attr_list_insert(attrs, apart);
    item_start = cut;
  }
  pango_layout_set_attributes(layout, attrs);
  pango_attr_list_unref(attrs);
  if (own_underlines) underline_runs(layout, underlined(segments));

  PieceLayout out;
  LayoutSnapshot& snap = out.snap;
  // With reuse off, as to compare with, each layout describes its fonts afresh.
  std::optional<RunFonts> fonts_now;
  RunFonts& fonts_seen = shaping_reused() ? run_fonts_of(context) : fonts_now.emplace();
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
    box.runs.reserve(g_slist_length(line->runs));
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
      if (PangoFont* font = item->item->analysis.font) {
        const Segment* asked = segment_at(segments, run.start);
        const RunFont& known = fonts_seen.of(font, asked, fonts);
        run.font_size = known.size;
        run.font_path = known.path;
        run.font = known.file;
        run.face_index = known.face_index;
        run.synthesis = known.synthesis;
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

void shift_line(LineBox& line, std::size_t by) {
  line.start += by;
  line.end += by;
  for (GlyphRun& run : line.runs) {
    run.start += by;
    run.end += by;
    for (Glyph& glyph : run.glyphs) glyph.cluster += by;
  }
  for (CaretStop& stop : line.carets) stop.index += by;
}

std::vector<LineBox> lines_from(const PieceLayout& piece, std::size_t lines, std::size_t start) {
  std::vector<LineBox> out(piece.snap.lines.begin(),
                           piece.snap.lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines, piece.snap.lines.size())));
  for (LineBox& line : out) shift_line(line, start);
  return out;
}

int place_lines(const PieceLayout& piece, std::vector<LineBox> lines, int y, LayoutSnapshot& snap) {
  std::size_t rise = 0;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    LineBox& line = lines[k];
    const PieceLayout::LineUnits& at = piece.lines[k];
    line.top = to_points(y + at.top);
    line.bottom = to_points(y + at.bottom);
    line.baseline = to_points(y + at.baseline);
    for (auto& run : line.runs) run.baseline = line.baseline - to_points(piece.run_rise[rise++]);
    snap.lines.push_back(std::move(line));
  }
  return lines.size() < piece.lines.size() ? y + piece.lines[lines.size()].top : y;
}

int place(const PieceLayout& piece, std::size_t lines, std::size_t chars_until, int y, std::size_t start,
          LayoutSnapshot& snap) {
  const int next = place_lines(piece, lines_from(piece, lines, start), y, snap);
  place_chars(piece, chars_until, start, snap);
  return next;
}

void place_chars(const PieceLayout& piece, std::size_t chars_until, std::size_t start, LayoutSnapshot& snap) {
  const auto& chars = piece.snap.chars;
  const auto until = std::find_if(chars.begin(), chars.end(), [&](const CharBounds& c) { return c.index >= chars_until; });
  const std::size_t first = snap.chars.size();
  snap.chars.insert(snap.chars.end(), chars.begin(), until);
  for (std::size_t k = first; k < snap.chars.size(); ++k) snap.chars[k].index += start;
}

namespace {

// A configuration without faces: what a font map is handed while it is set
// up, and when it closes. Each change of a map's configuration or of its
// resolution lists the faces of its configuration again, and handed none,
// it lists the system's.
FcConfig* no_faces_config() {
  static FcConfig* const config = FcConfigCreate();
  return config;
}

}  // namespace

EngineContext open_engine_context(const FontCollection& fonts) {
  measure_fonts_whole();
  EngineContext out;
  out.font_map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
  if (font_lookups_shared.load(std::memory_order_relaxed)) {
    // The resolution is set while the map has no faces to list: the
    // collection's are listed once, not twice.
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(out.font_map), no_faces_config());
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(out.font_map), 72.0);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(out.font_map), fonts.impl()->config);
  } else {
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(out.font_map), fonts.impl()->config);
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(out.font_map), 72.0);
  }
  out.context = pango_font_map_create_context(out.font_map);
  pango_cairo_context_set_resolution(out.context, 72.0);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(out.context, options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(out.context, FALSE);
  return out;
}

namespace {

// Each font lookup a Pango 1.50 font map starts runs on a thread of its own,
// which holds a reference to the map and, when done, takes its entry out of
// the map's tables without a lock. Clearing the tables meanwhile races it (a
// crash in the hash tables). Once ours is the only reference, none is left.
bool lookups_finished(PangoFontMap* map) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (g_atomic_int_get(&G_OBJECT(map)->ref_count) > 1) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

}  // namespace

void close_engine_context(EngineContext& engine) {
  if (engine.context) g_object_unref(engine.context);
  if (engine.font_map) {
    // The font map keeps a reference to the configuration that its own
    // finalisation never drops (Pango 1.50); handing it the one without
    // faces here lets the collection free its configuration and every face
    // it registered. That clears the map's tables, so it waits for the map's
    // lookups to end; a map whose lookups never end keeps the collection's
    // configuration rather than race.
    if (lookups_finished(engine.font_map)) {
      pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(engine.font_map), no_faces_config());
    }
    g_object_unref(engine.font_map);
  }
  engine = EngineContext{};
}

}  // namespace qirt::engine

namespace qirt {

void TextEngine::find_carets_by_cluster(bool on) { engine::by_cluster.store(on); }
void TextEngine::underline_line_by_line(bool on) { engine::underlines_by_line.store(on); }
void TextEngine::cut_long_items(bool on) { engine::long_items_cut.store(on); }

}  // namespace qirt
