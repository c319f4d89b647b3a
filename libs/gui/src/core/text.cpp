/*
 * Shapes text with Pango into read-only paragraphs that can be measured and hit-tested, and
 * manages the fonts they use. A spec goes through TextSystem::layout(), which joins its spans,
 * settles a base direction, turns the styling into byte-ranged Pango attributes and records the
 * resulting size. cached() puts a map in front of that, keyed by cache_key(), and trim_cache()
 * drops entries not asked for since the previous trim. Adding a font ends in fonts_changed(),
 * which empties the cache and raises the version. Callers work in float pixels while Pango works
 * in integer units, so values cross through px() and units().
 */
#include "qirt/gui/text.hpp"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <mutex>
#include <set>

namespace qirt::gui {

namespace {

constexpr float kScale = PANGO_SCALE;

float px(int pango_units) { return static_cast<float>(pango_units) / kScale; }
// Saturated to what Pango can hold (no wrap-around on far widths and points); NaN is 0.
int units(float pixels) {
  // Double, because the limit below needs 30 bits and a float keeps 24. 1.5 pixels become 1536
  // units.
  double u = static_cast<double>(pixels) * kScale;
  // Tested before the clamp, which would let NaN through to lround, where the result is
  // unspecified.
  if (std::isnan(u)) return 0;
  // Integer division gives 1073741823 units, a little under 1048576 pixels; an infinite input ends
  // up at this value too.
  constexpr double limit = std::numeric_limits<int>::max() / 2;  // room for Pango's own sums
  return static_cast<int>(std::lround(std::clamp(u, -limit, limit)));
}

PangoWeight pango_weight(Font::Weight w) {
  switch (w) {
    case Font::Weight::Normal: return PANGO_WEIGHT_NORMAL;
    case Font::Weight::Medium: return PANGO_WEIGHT_MEDIUM;
    case Font::Weight::Semibold: return PANGO_WEIGHT_SEMIBOLD;
    case Font::Weight::Bold: return PANGO_WEIGHT_BOLD;
  }
  // Reached by a value outside the enumerators. With no default case above, a compiler can warn
  // when an enumerator is added without a mapping.
  return PANGO_WEIGHT_NORMAL;
}

// A size Pango can take: below zero or not a number is nothing; the top keeps its units in an int.
float text_size(float size) { return std::isnan(size) || size < 0 ? 0.f : std::min(size, 100000.f); }

// Builds the Pango form of a font at a pixel size. The caller owns the result and frees it with
// pango_font_description_free once Pango has taken its copy.
PangoFontDescription* description(const Font& font, float size) {
  size = text_size(size);
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, font.family.c_str());
  pango_font_description_set_weight(d, pango_weight(font.weight));
  pango_font_description_set_style(d, font.style == Font::Style::Italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  // The cast below is right just while both enums count alike; checking both ends and the middle
  // stops the build if they drift apart.
  static_assert(PANGO_STRETCH_ULTRA_CONDENSED == static_cast<int>(Font::Stretch::UltraCondensed) &&
                PANGO_STRETCH_NORMAL == static_cast<int>(Font::Stretch::Normal) &&
                PANGO_STRETCH_ULTRA_EXPANDED == static_cast<int>(Font::Stretch::UltraExpanded));
  pango_font_description_set_stretch(d, static_cast<PangoStretch>(font.stretch));
  // An absolute size is in device units, not points, so the resolution does not scale it: 16
  // pixels are passed as 16384.
  pango_font_description_set_absolute_size(d, size * kScale);
  return d;
}

// The separator ends the family, whose length varies; the three enums after it take one character
// each and need none.
void append_key(std::string& key, const Font& f) {
  key += f.family;
  key += '\x1f';
  key += static_cast<char>('0' + static_cast<int>(f.weight));
  key += static_cast<char>('0' + static_cast<int>(f.style));
  key += static_cast<char>('0' + static_cast<int>(f.stretch));
}

// Floats go in as their bytes: exact, and far cheaper than formatting them.
void append_float(std::string& key, float f) {
  char bytes[sizeof f];
  std::memcpy(bytes, &f, sizeof f);
  key.append(bytes, sizeof f);
}

void append_color(std::string& key, const Color& c) {
  append_float(key, c.r), append_float(key, c.g), append_float(key, c.b), append_float(key, c.a);
}

// Serialises the fields of a spec into the string that cached() looks up. A new field that changes
// the layout has to be added here too, or two different specs would share one paragraph.
std::string cache_key(const ParagraphSpec& s) {
  std::string key;
  key.reserve(64);
  for (const Span& span : s.spans) {
    key += span.text;
    key += '\x1e';
    // An unset option leaves just its separator. A span that sets the paragraph's own font or size
    // explicitly therefore gets another key than one that inherits it, which costs a second entry
    // but gives no wrong result.
    if (span.font) append_key(key, *span.font);
    key += '\x1f';
    if (span.size) append_float(key, *span.size);
    key += '\x1f';
    if (span.color) append_color(key, *span.color);
    key += '\x1f';
    key += static_cast<char>('0' + static_cast<int>(span.underline));
    key += span.strikethrough ? '1' : '0';
    if (span.background) append_color(key, *span.background);
    key += '\x1d';
  }
  append_key(key, s.font);
  append_float(key, s.size);
  key += static_cast<char>(s.line_height.absolute);
  append_float(key, s.line_height.value);
  append_float(key, s.bounds.width);
  append_float(key, s.bounds.height);
  key += static_cast<char>('0' + static_cast<int>(s.horizontal));
  // layout() does not read the vertical alignment itself, but the paragraph keeps its whole spec,
  // so paragraphs that differ in it must stay apart.
  key += static_cast<char>('0' + static_cast<int>(s.vertical));
  key += static_cast<char>('0' + static_cast<int>(s.wrapping));
  key += std::to_string(s.max_lines);
  // '-' stands for a direction left to the text, which is different from one that was asked for.
  key += s.direction ? static_cast<char>('0' + static_cast<int>(*s.direction)) : '-';
  return key;
}

// Maps 0..1 to Pango's 16-bit channel, rounding to nearest and clamping first so that nothing
// wraps: 0.5 gives 32768 and 1.2 gives 65535.
guint16 color16(float c) { return static_cast<guint16>(std::lround(std::clamp(c, 0.f, 1.f) * 65535)); }

}  // namespace

ParagraphSpec ParagraphSpec::plain(std::string text, Font font, float size) {
  ParagraphSpec s;
  s.spans.push_back(Span{std::move(text), std::nullopt, std::nullopt, std::nullopt});
  s.font = std::move(font);
  s.size = size;
  return s;
}

// Finds the direction of the first strong character, as the Unicode bidirectional algorithm does
// for a paragraph. Digits, spaces and punctuation are passed over, so "12" followed by a Hebrew
// letter is right-to-left. Text without a strong character gives nullopt and the caller chooses.
std::optional<Direction> base_direction(std::string_view text) {
  int32_t i = 0, n = static_cast<int32_t>(text.size());
  int isolates = 0;
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  while (i < n) {
    UChar32 c;
    U8_NEXT(s, i, n, c);
    // U8_NEXT yields a negative value for malformed UTF-8 and still advances, so bad bytes are
    // skipped and the loop ends.
    if (c < 0) continue;
    // The isolate openers. What they enclose must not decide the outer direction, and they nest,
    // hence a counter instead of a flag.
    if (c == 0x2066 || c == 0x2067 || c == 0x2068) { ++isolates; continue; }
    // The closer. One without an opener is ignored, which keeps the count from going negative.
    if (c == 0x2069) { if (isolates > 0) --isolates; continue; }
    // Comes before the switch, so neither letters nor a paragraph separator inside an isolate
    // count. An opener that is not closed hides the rest of the text.
    if (isolates > 0) continue;
    switch (u_charDirection(c)) {
      case U_LEFT_TO_RIGHT: return Direction::LeftToRight;
      case U_RIGHT_TO_LEFT:
      case U_RIGHT_TO_LEFT_ARABIC: return Direction::RightToLeft;
      case U_BLOCK_SEPARATOR: return std::nullopt;
      default: break;
    }
  }
  return std::nullopt;
}

// ---- Paragraph ----

Paragraph::~Paragraph() {
  if (layout_) g_object_unref(layout_);
}

// Gives where the layout's origin goes in a space of this width. line_shift_ is nonzero just for
// right-to-left blocks at the start, where layout() computes it.
float Paragraph::box_offset_x(float width) const {
  return aligned_offset(spec_.horizontal, width, box_width_) + line_shift_;
}

// Turns a point in the layout's own coordinates into a byte offset. Outside the text Pango gives
// the nearest position, and the second member of the result tells the two cases apart.
Hit Paragraph::hit_test(Point p) const {
  int index = 0, trailing = 0;
  gboolean inside = pango_layout_xy_to_index(layout_, units(p.x), units(p.y), &index, &trailing);
  const char* start = text_.c_str() + index;
  // trailing counts characters, not bytes: it is 0 on the leading half of a cluster and the
  // cluster's character count on the trailing half. Stepping by UTF-8 characters puts the result
  // on a boundary.
  const char* end = g_utf8_offset_to_pointer(start, trailing);
  size_t byte = std::min(text_.size(), static_cast<size_t>(end - text_.c_str()));
  return {byte, inside != 0};
}

// The strong position is where text of the paragraph's base direction would be inserted. Offsets
// past the end are clamped, and the rectangle has no width.
Rectangle Paragraph::caret(size_t byte) const {
  PangoRectangle strong;
  pango_layout_get_cursor_pos(layout_, static_cast<int>(std::min(byte, text_.size())), &strong, nullptr);
  return {px(strong.x), px(strong.y), 0, px(strong.height)};
}

namespace {

// Appends the clusters of one line, run by run from left to right. line_x is the line's left edge
// in the layout, so cluster positions share the coordinates of hit_test().
void line_clusters(PangoLayoutLine* line, const char* text, float line_x, std::vector<Cluster>& out) {
  float run_x = line_x;
  for (GSList* r = line->runs; r; r = r->next) {
    auto* run = static_cast<PangoGlyphItem*>(r->data);
    PangoGlyphString* glyphs = run->glyphs;
    // Running sums with one extra slot: the width of glyphs lo up to but not including hi is
    // prefix[hi] - prefix[lo], whatever the cluster's length.
    std::vector<float> prefix(static_cast<size_t>(glyphs->num_glyphs) + 1, 0);
    for (int g = 0; g < glyphs->num_glyphs; ++g) prefix[g + 1] = prefix[g] + px(glyphs->glyphs[g].geometry.width);
    PangoGlyphItemIter iter;
    bool more = pango_glyph_item_iter_init_start(&iter, run, text);
    while (more) {
      int lo, hi;
      // In a right-to-left run the iterator goes down through the glyphs and its end is still
      // exclusive. Start 4 and end 2 mean glyphs 4 and 3, so lo is 3 and hi is 5.
      if (iter.start_glyph <= iter.end_glyph) lo = iter.start_glyph, hi = iter.end_glyph;
      else lo = iter.end_glyph + 1, hi = iter.start_glyph + 1;
      Cluster c;
      c.start = static_cast<size_t>(iter.start_index);
      c.end = static_cast<size_t>(iter.end_index);
      c.x = run_x + prefix[lo];
      c.width = prefix[hi] - prefix[lo];
      c.level = static_cast<uint8_t>(run->item->analysis.level);
      out.push_back(c);
      more = pango_glyph_item_iter_next_cluster(&iter);
    }
    run_x += prefix.back();
  }
}

}  // namespace

// Reads the visual lines out of the layout, positions in pixels and offsets in bytes of text_. The
// result is built anew on each call, so hold on to it rather than calling in a loop.
std::vector<VisualLine> Paragraph::lines() const {
  std::vector<VisualLine> out;
  PangoLayoutIter* it = pango_layout_get_iter(layout_);
  // The body runs before the test because a layout has at least one line, even for empty text.
  do {
    PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
    VisualLine vl;
    vl.start = static_cast<size_t>(line->start_index);
    vl.length = static_cast<size_t>(line->length);
    int y0 = 0, y1 = 0;
    pango_layout_iter_get_line_yrange(it, &y0, &y1);
    vl.y = px(y0);
    vl.height = px(y1 - y0);
    vl.baseline = px(pango_layout_iter_get_baseline(it));
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(it, nullptr, &logical);
    vl.x = px(logical.x);
    vl.width = px(logical.width);
    line_clusters(line, text_.c_str(), vl.x, vl.clusters);
    // Left-to-right order on screen, which in mixed-direction text is not byte order.
    std::sort(vl.clusters.begin(), vl.clusters.end(), [](const Cluster& a, const Cluster& b) { return a.x < b.x; });
    out.push_back(std::move(vl));
  } while (pango_layout_iter_next_line(it));
  pango_layout_iter_free(it);
  return out;
}

std::vector<Cluster> Paragraph::first_line_clusters() const {
  std::vector<VisualLine> all = lines();
  if (all.empty()) return {};
  return std::move(all.front().clusters);
}

size_t Paragraph::line_count() const { return static_cast<size_t>(pango_layout_get_line_count(layout_)); }

// ---- TextSystem ----

namespace {
// Weak, so being current does not keep a system alive; current() returns null once its last owner
// is gone.
std::weak_ptr<TextSystem>& current_text_system() {
  static std::weak_ptr<TextSystem> current;
  return current;
}
}  // namespace

std::shared_ptr<TextSystem> TextSystem::current() { return current_text_system().lock(); }
void TextSystem::make_current(std::shared_ptr<TextSystem> text) { current_text_system() = text; }

Result<std::shared_ptr<TextSystem>> TextSystem::create(const TextSettings& settings) {
  std::shared_ptr<TextSystem> ts(new TextSystem());
  ts->settings_ = settings;
  // An empty configuration: the system's fonts are not in it, so text is shaped with the fonts
  // added below or later.
  FcConfig* config = FcConfigCreate();
  if (!config) return Error{"fontconfig could not make a configuration"};
  // Stored at once so that the destructor releases it on any early return that follows.
  ts->config_ = config;
  for (const auto& dir : settings.font_dirs) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return Error{"fonts folder not found: " + dir.string()};
    // A sorted set, since directory order is unspecified and fonts should be added in the same
    // order on each machine.
    std::set<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
      auto ext = entry.path().extension().string();
      for (auto& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      if (entry.is_regular_file() && (ext == ".ttf" || ext == ".otf")) files.insert(entry.path());
    }
    for (const auto& f : files) {
      if (!FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(f.c_str())))
        return Error{"font could not be read: " + f.string()};
    }
  }
  PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
  if (!map) return Error{"Pango has no FreeType font map"};
  pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
  ts->font_map_ = map;
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, settings.antialiasing ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  // Unhinted metrics, together with the unrounded glyph positions set below, keep advances
  // fractional, so widths scale evenly with the text size.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  for (int i = 0; i < 2; ++i) {
    PangoContext* ctx = pango_font_map_create_context(map);
    // Slot 0 is left-to-right and slot 1 right-to-left. The base direction belongs to the context,
    // and switching one shared context would disturb layouts already made from it.
    pango_context_set_base_dir(ctx, i == 0 ? PANGO_DIRECTION_LTR : PANGO_DIRECTION_RTL);
    pango_context_set_round_glyph_positions(ctx, FALSE);
    pango_cairo_context_set_font_options(ctx, options);
    if (!settings.language.empty()) pango_context_set_language(ctx, pango_language_from_string(settings.language.c_str()));
    ts->contexts_[i] = ctx;
  }
  cairo_font_options_destroy(options);
  // Last, because add_font_bytes() ends in fonts_changed(), which needs the font map and both
  // contexts.
  for (const auto& bytes : settings.font_bytes) {
    if (auto r = ts->add_font_bytes(bytes); !r) return r.error();
  }
  return ts;
}

// Releases users before what they use: cached layouts hold contexts, contexts hold the font map,
// and the map reads the configuration.
TextSystem::~TextSystem() {
  cache_.clear();
  for (auto* c : contexts_)
    if (c) g_object_unref(c);
  if (font_map_) g_object_unref(font_map_);
  if (config_) FcConfigDestroy(static_cast<FcConfig*>(config_));
}

// Has to run after each change to the configuration. Pango keeps its own font lookups, and cached
// paragraphs were shaped without the new font; the version lets holders of other paragraphs
// notice.
void TextSystem::fonts_changed() {
  pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(font_map_));
  for (auto* c : contexts_) pango_context_changed(c);
  cache_.clear();
  ++version_;
}

Result<void> TextSystem::add_font_file(const std::filesystem::path& file) {
  if (!FcConfigAppFontAddFile(static_cast<FcConfig*>(config_), reinterpret_cast<const FcChar8*>(file.c_str())))
    return Error{"font could not be read: " + file.string()};
  fonts_changed();
  return {};
}

// Fontconfig takes application fonts as files, so the bytes are written to a folder of this
// system's own, made on first use, and added from there.
Result<void> TextSystem::add_font_bytes(const std::vector<uint8_t>& bytes) {
  if (!font_folder_) {
    // Folders left by runs that crashed or were killed go first, once a process.
    static std::once_flag swept;
    std::call_once(swept, [] { sweep_abandoned_font_folders(std::filesystem::temp_directory_path()); });
    auto folder = FontFolder::create(std::filesystem::temp_directory_path());
    if (!folder) return folder.error();
    font_folder_.emplace(std::move(folder.value()));
  }
  // The counter advances even if the write fails, so no name is used twice: font-0.ttf, font-1.ttf
  // and so on.
  auto file = font_folder_->path() / ("font-" + std::to_string(cache_files_++) + ".ttf");
  {
    // The inner scope closes the stream, and so flushes it, before fontconfig opens the file.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) return Error{"font cache file could not be written: " + file.string()};
  }
  return add_font_file(file);
}

std::vector<std::string> TextSystem::families() const {
  PangoFontFamily** families = nullptr;
  int n = 0;
  pango_font_map_list_families(static_cast<PangoFontMap*>(font_map_), &families, &n);
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.emplace_back(pango_font_family_get_name(families[i]));
  // Just the array is ours; the families in it belong to the font map.
  g_free(families);
  std::sort(out.begin(), out.end());
  return out;
}

std::shared_ptr<const Paragraph> TextSystem::layout(const ParagraphSpec& spec) {
  std::shared_ptr<Paragraph> p(new Paragraph());
  p->spec_ = spec;
  for (const Span& s : spec.spans) p->text_ += s.text;
  // An explicit direction wins, then the first strong character, then left-to-right, which is what
  // empty or purely numeric text gets.
  p->direction_ = spec.direction ? *spec.direction : base_direction(p->text_).value_or(Direction::LeftToRight);
  PangoLayout* layout = pango_layout_new(context(p->direction_));
  p->layout_ = layout;
  // Otherwise Pango would detect a direction for each paragraph of the text by itself and could
  // contradict direction_.
  pango_layout_set_auto_dir(layout, FALSE);
  PangoFontDescription* base = description(spec.font, spec.size);
  pango_layout_set_font_description(layout, base);
  pango_font_description_free(base);
  pango_layout_set_text(layout, p->text_.data(), static_cast<int>(p->text_.size()));

  PangoAttrList* attrs = pango_attr_list_new();
  // A relative line height is a factor of the text size (not of the font's own height).
  float line_height = spec.line_height.to_absolute(text_size(spec.size));
  // Has no range set, so it covers the whole text. A negative or NaN height becomes 0.
  PangoAttribute* lh = pango_attr_line_height_new_absolute(units(std::isnan(line_height) ? 0 : std::max(0.f, line_height)));
  pango_attr_list_insert(attrs, lh);
  // Attribute ranges are bytes into text_, so offset has to advance by the same sizes, in the same
  // order, as the spans were joined above.
  guint offset = 0;
  for (const Span& s : spec.spans) {
    guint end = offset + static_cast<guint>(s.text.size());
    auto add = [&](PangoAttribute* a) {
      a->start_index = offset;
      a->end_index = end;
      pango_attr_list_insert(attrs, a);
    };
    if (s.font || s.size) {
      PangoFontDescription* d = description(s.font.value_or(spec.font), s.size.value_or(spec.size));
      add(pango_attr_font_desc_new(d));
      pango_font_description_free(d);
    }
    if (s.color) {
      add(pango_attr_foreground_new(color16(s.color->r), color16(s.color->g), color16(s.color->b)));
      add(pango_attr_foreground_alpha_new(color16(s.color->a)));
    }
    if (s.underline != Underline::None)
      add(pango_attr_underline_new(s.underline == Underline::Low ? PANGO_UNDERLINE_LOW : PANGO_UNDERLINE_SINGLE));
    if (s.strikethrough) add(pango_attr_strikethrough_new(TRUE));
    if (s.background) {
      add(pango_attr_background_new(color16(s.background->r), color16(s.background->g), color16(s.background->b)));
      add(pango_attr_background_alpha_new(color16(s.background->a)));
    }
    offset = end;
  }
  pango_layout_set_attributes(layout, attrs);
  pango_attr_list_unref(attrs);

  // An infinite width means no wrapping. Without it the layout keeps no width, and max_lines has
  // no effect.
  bool wraps = spec.wrapping != Wrapping::None && std::isfinite(spec.bounds.width);
  if (wraps) {
    pango_layout_set_width(layout, units(std::max(0.f, spec.bounds.width)));
    pango_layout_set_wrap(layout, spec.wrapping == Wrapping::Word    ? PANGO_WRAP_WORD
                                  : spec.wrapping == Wrapping::Glyph ? PANGO_WRAP_CHAR
                                                                     : PANGO_WRAP_WORD_CHAR);
    if (spec.max_lines > 0) {
      // A negative height counts lines; the last one shown is ellipsized.
      pango_layout_set_height(layout, -static_cast<int>(std::min<std::size_t>(spec.max_lines, 1'000'000)));
      pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    }
  }
  // Pango aligns the lines in the layout's width (the bounds when it wraps);
  // a right-to-left paragraph's lines end at the right wherever its block stands.
  const bool rtl = p->direction_ == Direction::RightToLeft;
  pango_layout_set_alignment(layout, spec.horizontal == Alignment::Center        ? PANGO_ALIGN_CENTER
                                     : spec.horizontal == Alignment::End || rtl ? PANGO_ALIGN_RIGHT
                                                                                 : PANGO_ALIGN_LEFT);
  // Taken from the lines themselves, since the wrapping width says how much room there was, not
  // how much was used.
  float widest = 0;
  for (GSList* l = pango_layout_get_lines_readonly(layout); l; l = l->next) {
    PangoRectangle r;
    pango_layout_line_get_extents(static_cast<PangoLayoutLine*>(l->data), nullptr, &r);
    widest = std::max(widest, px(r.width));
  }
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  p->min_bounds_ = {widest, px(logical.height)};
  p->box_width_ = wraps ? spec.bounds.width : widest;
  // A block at the left whose lines end at the right of a wider layout: the
  // box moves back so that the block's widest line starts where it does.
  if (rtl && spec.horizontal == Alignment::Start) p->line_shift_ = widest - p->box_width_;
  return p;
}

// Same result as layout(), shared between equal specs. The paragraph stays valid for its holders
// after the entry is trimmed or the cache is cleared.
std::shared_ptr<const Paragraph> TextSystem::cached(const ParagraphSpec& spec) {
  std::string key = cache_key(spec);
  auto it = cache_.find(key);
  if (it != cache_.end()) {
    it->second.used = true;
    return it->second.paragraph;
  }
  auto p = layout(spec);
  cache_.emplace(std::move(key), Entry{p, true});
  return p;
}

// An entry survives if it was used since the last call, and its mark is then cleared. One that is
// not asked for again goes at the next call.
void TextSystem::trim_cache() {
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (!it->second.used) it = cache_.erase(it);
    else it->second.used = false, ++it;
  }
}

// Goes through the cache, so calling cached() later with an equal spec reuses the shaping done
// here.
Size TextSystem::measure(std::string_view text, const Font& font, float size, LineHeight lh, Wrapping wrapping,
                         float max_width) {
  ParagraphSpec spec = ParagraphSpec::plain(std::string(text), font, size);
  spec.line_height = lh;
  spec.wrapping = wrapping;
  spec.bounds.width = max_width;
  return cached(spec)->min_bounds();
}

}  // namespace qirt::gui
