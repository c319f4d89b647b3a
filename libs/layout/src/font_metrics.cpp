#include "font_metrics.hpp"

#include "font_lookups.hpp"

#include "qirt/core/text.hpp"

#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The class of Pango's cairo fonts over fontconfig, which the engine's font
// maps make: exported, though in no public header.
extern "C" GType pango_cairo_fc_font_get_type(void);
// Exported, though in no public header since Pango 1.44.
extern "C" PangoFontMetrics* pango_font_metrics_new(void);

namespace qirt::engine {

std::atomic<bool> font_measures_shared{true};

namespace {

using GetMetrics = PangoFontMetrics* (*)(PangoFont*, PangoLanguage*);

GetMetrics pango_measure = nullptr;

std::mutex& measuring() {
  static std::mutex lock;
  return lock;
}

// The font whose sample Pango is laying out on this thread, if any.
thread_local PangoFont* being_measured = nullptr;

// Pango keeps a font's measures for each sample text (not each language:
// languages may share one), made for the first language asked with it. So
// the mark of a font measured for a sample is kept on the font: Pango's own
// measures are there (`pango_keeps`), or the ones it was given. Pango asks
// for a font's measures at every run it breaks: the mark of each language
// is found once.
GQuark measured_mark(PangoLanguage* language) {
  thread_local std::vector<std::pair<PangoLanguage*, GQuark>> marks;
  for (const auto& [known, mark] : marks) {
    if (known == language) return mark;
  }
  const char* sample = pango_language_get_sample_string(language);
  const std::string name = "qirt-measured-" + std::to_string(reinterpret_cast<std::uintptr_t>(sample));
  return marks.emplace_back(language, g_quark_from_string(name.c_str())).second;
}

gpointer const pango_keeps = GINT_TO_POINTER(1);

template <class T>
void append_bits(std::string& key, const T& value) {
  key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Where a font's measures are shared with the other engines over its
// collection: what they depend on is the font (its pattern, and the options
// and matrices it is rendered with), the font map's resolution and the
// language; the collection's configuration is the store's. The key holds
// the pattern's hash; the store compares the patterns themselves.
struct SharedMeasures {
  std::shared_ptr<FontLookups> store;
  std::string key;
  FcPattern* pattern = nullptr;

  std::optional<FontMeasures> find() const { return store ? store->measures(key, pattern) : std::nullopt; }
};

SharedMeasures shared_measures(PangoFont* font, PangoLanguage* language) {
  if (!font_measures_shared.load(std::memory_order_relaxed) || !PANGO_IS_FC_FONT(font) || !PANGO_IS_CAIRO_FONT(font)) {
    return {};
  }
  PangoFontMap* map = pango_font_get_font_map(font);
  if (!map || !PANGO_IS_FC_FONT_MAP(map) || !PANGO_IS_CAIRO_FONT_MAP(map)) return {};
  std::shared_ptr<FontLookups> store = lookups_of(pango_fc_font_map_get_config(PANGO_FC_FONT_MAP(map)));
  FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(font));
  cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
  if (!store || !pattern || !scaled) return {};
  SharedMeasures out{std::move(store), {}, pattern};
  std::string& key = out.key;
  append_bits(key, FcPatternHash(pattern));
  append_bits(key, pango_cairo_font_map_get_resolution(PANGO_CAIRO_FONT_MAP(map)));
  cairo_matrix_t matrix;
  cairo_scaled_font_get_font_matrix(scaled, &matrix);
  append_bits(key, matrix);
  cairo_scaled_font_get_ctm(scaled, &matrix);
  append_bits(key, matrix);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_scaled_font_get_font_options(scaled, options);
  append_bits(key, cairo_font_options_get_antialias(options));
  append_bits(key, cairo_font_options_get_subpixel_order(options));
  append_bits(key, cairo_font_options_get_hint_style(options));
  append_bits(key, cairo_font_options_get_hint_metrics(options));
  const char* variations = cairo_font_options_get_variations(options);
  key += variations ? variations : "";
  key += '\0';
  cairo_font_options_destroy(options);
  key += language ? pango_language_to_string(language) : "";
  return out;
}

FontMeasures measures_of(const PangoFontMetrics& m) {
  return {m.ascent,
          m.descent,
          m.height,
          m.approximate_char_width,
          m.approximate_digit_width,
          m.underline_position,
          m.underline_thickness,
          m.strikethrough_position,
          m.strikethrough_thickness};
}

// Gives `font` the measures another engine made for its like, as Pango
// would have made them for it.
PangoFontMetrics* given(PangoFont* font, GQuark mark, const FontMeasures& m) {
  PangoFontMetrics* metrics = pango_font_metrics_new();
  metrics->ascent = m.ascent;
  metrics->descent = m.descent;
  metrics->height = m.height;
  metrics->approximate_char_width = m.approximate_char_width;
  metrics->approximate_digit_width = m.approximate_digit_width;
  metrics->underline_position = m.underline_position;
  metrics->underline_thickness = m.underline_thickness;
  metrics->strikethrough_position = m.strikethrough_position;
  metrics->strikethrough_thickness = m.strikethrough_thickness;
  g_object_set_qdata_full(G_OBJECT(font), mark, metrics, reinterpret_cast<GDestroyNotify>(pango_font_metrics_unref));
  return pango_font_metrics_ref(metrics);
}

PangoFontMetrics* measured(PangoFont* font, PangoLanguage* language) {
  const GQuark mark = measured_mark(language);
  if (gpointer kept = g_object_get_qdata(G_OBJECT(font), mark)) {
    return kept == pango_keeps ? pango_measure(font, language)
                               : pango_font_metrics_ref(static_cast<PangoFontMetrics*>(kept));
  }
  if (being_measured) {
    // Asked inside a sample's layout: the sample's own font gets what Pango
    // has made of its measures so far. Another font (one the sample falls
    // back to) would keep 0 for its width if Pango measured it now; it is
    // given a stand-in instead, left unmarked, and measured when asked
    // outside. The layout reads no measure of its fonts for its width, which
    // is all the sample's measuring takes from it.
    if (font == being_measured) return pango_measure(font, language);
    return pango_font_metrics_new();
  }
  const SharedMeasures shared = shared_measures(font, language);
  if (const auto known = shared.find()) return given(font, mark, *known);
  const std::lock_guard lock(measuring());
  // Another engine may have measured its like while this one waited.
  if (const auto known = shared.find()) return given(font, mark, *known);
  being_measured = font;
  PangoFontMetrics* metrics = pango_measure(font, language);
  being_measured = nullptr;
  g_object_set_qdata(G_OBJECT(font), mark, pango_keeps);
  if (shared.store && metrics) shared.store->keep_measures(shared.key, shared.pattern, measures_of(*metrics));
  return metrics;
}

thread_local bool only_measuring = false;

constexpr std::size_t measured_first_bytes = 8 * 1024;

}  // namespace

OnlyFontsMeasured::OnlyFontsMeasured() : before_(only_measuring) { only_measuring = true; }
OnlyFontsMeasured::~OnlyFontsMeasured() { only_measuring = before_; }

bool OnlyFontsMeasured::here() { return only_measuring; }

void measure_fonts_of(PangoContext* context, std::string_view text, bool rtl, const std::vector<Segment>& segments) {
  // Only the start of the text, which the layout meets first: the fonts of
  // the rest are measured as the engine meets them, and itemizing a long
  // block whole here would cost as much as laying it out.
  const std::size_t length = text::floor_boundary(text, std::min<std::size_t>(text.size(), measured_first_bytes));
  PangoAttrList* attrs = make_attributes(segments);
  GList* items = pango_itemize_with_base_dir(context, rtl ? PANGO_DIRECTION_RTL : PANGO_DIRECTION_LTR, text.data(), 0,
                                             static_cast<int>(length), attrs, nullptr);
  for (GList* i = items; i; i = i->next) {
    const PangoAnalysis& analysis = static_cast<PangoItem*>(i->data)->analysis;
    if (analysis.font) pango_font_metrics_unref(pango_font_get_metrics(analysis.font, analysis.language));
  }
  g_list_free_full(items, reinterpret_cast<GDestroyNotify>(pango_item_free));
  pango_attr_list_unref(attrs);
}

void measure_fonts_whole() {
  static std::once_flag once;
  std::call_once(once, [] {
    auto* fonts = static_cast<PangoFontClass*>(g_type_class_ref(pango_cairo_fc_font_get_type()));
    if (fonts && fonts->get_metrics && fonts->get_metrics != measured) {
      pango_measure = fonts->get_metrics;
      fonts->get_metrics = measured;
    }
  });
}

}  // namespace qirt::engine
