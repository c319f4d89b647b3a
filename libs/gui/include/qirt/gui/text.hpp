#pragma once
// The text system: fonts in a private fontconfig configuration, paragraphs laid
// out by Pango, and the queries widgets and editors need. Measuring and drawing
// share one font map and one set of context settings, so widths agree.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "qirt/gui/font_folder.hpp"
#include "qirt/gui/geometry.hpp"
#include "qirt/gui/layout.hpp"
#include "qirt/base/result.hpp"

typedef struct _PangoLayout PangoLayout;
typedef struct _PangoContext PangoContext;

namespace qirt::gui {

// A line under a span's text: where the font puts it, or below the ink of
// every glyph (for scripts whose letters reach far under the baseline).
enum class Underline : uint8_t { None, Single, Low };

// A stretch of a paragraph. What a span leaves unset it takes from the
// paragraph; lines under, through and behind it are drawn in its colour (the
// paragraph's when it has none), the background as given.
struct Span {
  std::string text;
  std::optional<Font> font = std::nullopt;
  std::optional<float> size = std::nullopt;
  std::optional<Color> color = std::nullopt;
  Underline underline = Underline::None;
  bool strikethrough = false;
  std::optional<Color> background = std::nullopt;
  bool operator==(const Span&) const = default;
};

enum class Direction : uint8_t { LeftToRight, RightToLeft };

struct ParagraphSpec {
  std::vector<Span> spans;  // plain text is a single span
  Font font;
  float size = 16;
  LineHeight line_height;
  Size bounds{kInfinity, kInfinity};
  // Where the block of lines stands; absolute: Start is the left for either
  // direction. Inside the block every line ends on its paragraph's side: a
  // right-to-left paragraph's lines, its short last line too, end at the right.
  Alignment horizontal = Alignment::Start;
  Alignment vertical = Alignment::Start;
  Wrapping wrapping = Wrapping::Word;
  // At most this many lines when the text wraps, the last ending in "…"
  // where the text goes on; 0 for every line the text needs.
  std::size_t max_lines = 0;
  // The direction every line of the paragraph takes (a right-to-left
  // interface's label that opens with a Latin word still reads right to left);
  // none: the first strong character's, left to right for neutral text.
  std::optional<Direction> direction = std::nullopt;
  bool operator==(const ParagraphSpec&) const = default;

  static ParagraphSpec plain(std::string text, Font font, float size);
};

// The base direction from the first strong character; none for neutral text.
std::optional<Direction> base_direction(std::string_view text);

struct Cluster {
  size_t start = 0, end = 0;  // byte range in the paragraph text
  float x = 0, width = 0;     // relative to the paragraph's origin
  uint8_t level = 0;          // bidi embedding level; odd is right to left
  bool operator==(const Cluster&) const = default;
};

struct VisualLine {
  size_t start = 0, length = 0;  // byte range of the line
  float y = 0, height = 0, baseline = 0;
  float x = 0, width = 0;
  std::vector<Cluster> clusters;  // in visual order
};

struct Hit {
  size_t byte = 0;
  bool inside = false;
};

class TextSystem;

// One laid-out paragraph. Immutable after creation; shared between frames.
class Paragraph {
 public:
  ~Paragraph();
  Paragraph(const Paragraph&) = delete;
  Paragraph& operator=(const Paragraph&) = delete;

  const ParagraphSpec& spec() const { return spec_; }
  const std::string& text() const { return text_; }
  Direction direction() const { return direction_; }
  // The space the text needs: its widest line and its total height.
  Size min_bounds() const { return min_bounds_; }
  float min_width() const { return min_bounds_.width; }
  float min_height() const { return min_bounds_.height; }
  // Where the box Pango aligned lines in starts, relative to a widget of `width`.
  float box_offset_x(float width) const;
  float box_width() const { return box_width_; }
  Hit hit_test(Point p) const;  // p relative to the paragraph origin
  Rectangle caret(size_t byte) const;
  std::vector<Cluster> first_line_clusters() const;
  std::vector<VisualLine> lines() const;
  size_t line_count() const;
  PangoLayout* pango_layout() const { return layout_; }

 private:
  friend class TextSystem;
  Paragraph() = default;
  ParagraphSpec spec_;
  std::string text_;
  Direction direction_ = Direction::LeftToRight;
  Size min_bounds_;
  float box_width_ = 0;
  float line_shift_ = 0;  // right-ended lines of a block at the left: back by the room they leave
  PangoLayout* layout_ = nullptr;
};

struct TextSettings {
  std::vector<std::filesystem::path> font_dirs;  // every .ttf/.otf inside is added
  std::vector<std::vector<uint8_t>> font_bytes;  // written to a private cache file first
  Font default_font;
  float default_size = 16;
  bool antialiasing = true;
  // The language text is shaped for (a BCP 47 tag such as "ur"); empty: the
  // locale's. A script the language is not written in keeps its own sample
  // language, so "ur" changes only how Arabic-script text is shaped.
  std::string language;
};

class TextSystem {
 public:
  static Result<std::shared_ptr<TextSystem>> create(const TextSettings& settings);
  // The text system of the running window, for view code that measures text
  // with the same fonts and settings as drawing. Main thread only.
  static std::shared_ptr<TextSystem> current();
  static void make_current(std::shared_ptr<TextSystem> text);
  ~TextSystem();
  TextSystem(const TextSystem&) = delete;
  TextSystem& operator=(const TextSystem&) = delete;

  const Font& default_font() const { return settings_.default_font; }
  float default_size() const { return settings_.default_size; }
  // Changes whenever fonts are added, so caches of measured text can tell.
  uint64_t version() const { return version_; }

  Result<void> add_font_file(const std::filesystem::path& file);
  Result<void> add_font_bytes(const std::vector<uint8_t>& bytes);
  std::vector<std::string> families() const;

  std::shared_ptr<const Paragraph> layout(const ParagraphSpec& spec);
  // Plain text widgets share this cache; `trim` drops what was not used since the last trim.
  std::shared_ptr<const Paragraph> cached(const ParagraphSpec& spec);
  void trim_cache();
  size_t cache_size() const { return cache_.size(); }
  Size measure(std::string_view text, const Font& font, float size, LineHeight lh = {},
               Wrapping wrapping = Wrapping::None, float max_width = kInfinity);

  PangoContext* context(Direction d) const { return contexts_[d == Direction::RightToLeft ? 1 : 0]; }
  bool antialiasing() const { return settings_.antialiasing; }

 private:
  TextSystem() = default;
  void fonts_changed();
  TextSettings settings_;
  void* config_ = nullptr;    // FcConfig
  void* font_map_ = nullptr;  // PangoFontMap
  PangoContext* contexts_[2] = {nullptr, nullptr};
  uint64_t version_ = 1;
  std::optional<FontFolder> font_folder_;  // font bytes become files here
  int cache_files_ = 0;
  struct Entry {
    std::shared_ptr<const Paragraph> paragraph;
    bool used = true;
  };
  std::unordered_map<std::string, Entry> cache_;
};

}  // namespace qirt::gui
