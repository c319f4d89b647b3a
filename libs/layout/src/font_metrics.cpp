#include "font_metrics.hpp"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

// The class of Pango's cairo fonts over fontconfig, which the engine's font
// maps make: exported, though in no public header.
extern "C" GType pango_cairo_fc_font_get_type(void);

namespace qirt::engine {

namespace {

using GetMetrics = PangoFontMetrics* (*)(PangoFont*, PangoLanguage*);

GetMetrics pango_measure = nullptr;

std::recursive_mutex& measuring() {
  static std::recursive_mutex lock;
  return lock;
}

thread_local std::vector<PangoFont*> being_measured;

PangoFontMetrics* measured(PangoFont* font, PangoLanguage* language);

// Measures the fonts Pango's sample texts for `font` fall back to (its
// sample for `language`, and the digits), as the sample's own layout
// would ask for them.
void measure_fallbacks(PangoFont* font, PangoLanguage* language) {
  PangoFontMap* map = pango_font_get_font_map(font);
  if (!map) return;
  PangoContext* context = pango_font_map_create_context(map);
  pango_context_set_language(context, language);
  if (PANGO_IS_CAIRO_FONT(font)) {
    if (cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font))) {
      cairo_font_options_t* options = cairo_font_options_create();
      cairo_scaled_font_get_font_options(scaled, options);
      pango_cairo_context_set_font_options(context, options);
      cairo_font_options_destroy(options);
    }
  }
  PangoFontDescription* description = pango_font_describe_with_absolute_size(font);
  pango_context_set_font_description(context, description);
  pango_font_description_free(description);
  PangoAttrList* attrs = pango_attr_list_new();
  for (const char* sample : {pango_language_get_sample_string(language), "0123456789"}) {
    GList* items = pango_itemize(context, sample, 0, static_cast<int>(std::strlen(sample)), attrs, nullptr);
    for (GList* i = items; i; i = i->next) {
      auto* item = static_cast<PangoItem*>(i->data);
      PangoFont* other = item->analysis.font;
      if (other && other != font) pango_font_metrics_unref(measured(other, item->analysis.language));
    }
    g_list_free_full(items, reinterpret_cast<GDestroyNotify>(pango_item_free));
  }
  pango_attr_list_unref(attrs);
  g_object_unref(context);
}

PangoFontMetrics* measured(PangoFont* font, PangoLanguage* language) {
  const std::lock_guard lock(measuring());
  const bool inside = std::find(being_measured.begin(), being_measured.end(), font) != being_measured.end();
  if (!inside) {
    being_measured.push_back(font);
    measure_fallbacks(font, language);
    being_measured.pop_back();
  }
  return pango_measure(font, language);
}

}  // namespace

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
