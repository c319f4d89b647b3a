#pragma once
// Pagination: the shaped blocks, grouped into units, broken into pages of
// placed items. Every decision measures the shaped layouts, so Courier lines
// and the taller Nastaliq lines paginate by their true size.

#include "qirt/core/model.hpp"
#include "qirt/layout/page_model.hpp"
#include "qirt/layout/shaping.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

namespace qirt {

struct PaginationUnit {
  struct Single {
    std::size_t block = 0;
    bool operator==(const Single&) const = default;
  };
  // A cue and the parenthetical, dialogue and lyric blocks cue+1 .. end-1.
  struct Speech {
    std::size_t cue = 0, end = 0;
    bool operator==(const Speech&) const = default;
  };
  struct Dual {
    std::size_t left_start = 0, left_end = 0, right_start = 0, right_end = 0;
    bool operator==(const Dual&) const = default;
  };
  using Value = std::variant<Single, Speech, Dual>;

  template <class T>
    requires std::is_constructible_v<Value, T>
  PaginationUnit(T unit) : value(unit) {}

  Value value;
  std::size_t first_block() const;
  bool operator==(const PaginationUnit&) const = default;
};

std::ostream& operator<<(std::ostream&, const PaginationUnit&);

// (block, line) entries of a speech after its cue.
using SpeechLine = std::pair<std::size_t, std::size_t>;
// (block, first line, end line) with the end exclusive.
using LineGroup = std::tuple<std::size_t, std::size_t, std::size_t>;

// Where pagination stood as a unit began: with the units that follow, all
// that placing them depends on, and where to go on from.
struct UnitStart {
  std::size_t pages = 0;    // pages made so far, the current one included
  std::size_t items = 0;    // items on the current page
  std::size_t layouts = 0;  // layouts so far
  float y = 0;
  bool holds_text = false;
  std::optional<std::size_t> star_layout;

  bool operator==(const UnitStart&) const = default;
};

std::ostream& operator<<(std::ostream&, const UnitStart&);

// The state of one pagination run.
struct Paginator {
  Paginator(const Script& script, Typesetter& typesetter, BlockFlags flags,
            SharedTexts layouts, std::vector<std::optional<std::string>> scene_number,
            PageSize page, float line_height);

  std::optional<std::size_t> star_layout;
  BlockFlags flags;
  SharedTexts layouts;
  std::vector<Page> pages;
  std::vector<std::optional<std::string>> scene_number;
  Typesetter& typesetter;
  const Script& script;
  float page_width = 612, page_height = 792;
  float top = page_top, bottom = page_bottom, header_y = page_header_y;
  float y = 0;
  float line_height = 12;

  // Where each unit placed so far began, then where the last one ended.
  ChunkedList<UnitStart> unit_starts;

  void paginate(const std::vector<PaginationUnit>& units);
  // Places units[from ..] on the current page and after, noting where each
  // began; stops before the first unit j > from that `stop_before(j)`
  // accepts and returns j, or units.size() after the last unit (whose end is
  // then noted too).
  std::size_t place_units(const std::vector<PaginationUnit>& units, std::size_t from,
                          const std::function<bool(std::size_t)>& stop_before);
  UnitStart state() const;

  void place_piece(std::size_t layout, DisplayItemKind kind, std::size_t block, std::size_t first,
                   std::size_t end, float x, float target);
  void place_speech_lines(const std::vector<SpeechLine>& run);
  void place_scene_numbers(std::size_t block, float target);
  BlockGeometry geometry(std::size_t block) const;

  // A new page, numbered after the numbered pages before it.
  void push_page();
  // Appends a layout and returns its index.
  std::size_t add_layout(SharedText layout);

  // Measures.
  float layout_height(std::size_t layout) const;
  float lines_height(std::size_t layout, std::size_t first, std::size_t end) const;
  std::size_t placed_line_count(std::size_t layout) const;
  float run_height(const std::vector<SpeechLine>& run) const;
  bool at_top() const { return y <= top + 0.01f; }
  bool page_holds_text() const;
  float space_before(std::size_t block) const;
  float limit() const { return page_height - bottom; }

 private:
  struct LookAhead {
    float height = 0;
    bool transition = false;
  };
  LookAhead look_ahead(const std::vector<PaginationUnit>& units, std::size_t next) const;
  void place_single(std::size_t block, const LookAhead& look);
  void place_speech(std::size_t cue, std::size_t end, const LookAhead& look);
  void place_drama_speech(std::size_t cue, std::size_t end, const LookAhead& look);
  void place_dual(const PaginationUnit::Dual& dual);
  std::size_t lines_that_fit(std::size_t layout, std::size_t first, std::size_t end, float avail) const;
  std::size_t repeated_cue(std::size_t cue);
  bool rtl(std::size_t block) const;
  // A page lock that starts a page at the block (not a continued one).
  bool locked(std::size_t block) const;
  // Whether a page must open with the unit: a lock on its first block, or on
  // a block inside it where the unit cannot break.
  bool unit_locked(const PaginationUnit& unit) const;
  // Entries of a speech line list, after the first, where a locked block opens.
  std::vector<std::size_t> locked_entries(const std::vector<SpeechLine>& lines) const;
  // The left cue of the dual pair that holds the block: the pair's direction.
  std::size_t dual_pair_cue(std::size_t block) const;
  bool drama(std::size_t block) const;
};

}  // namespace qirt

namespace qirt::typeset {

std::vector<SpeechLine> speech_lines(const SharedTexts& layouts, std::size_t cue,
                                     std::size_t end);
std::vector<LineGroup> line_groups(const std::vector<SpeechLine>& run);
float lines_height(const SharedTexts& layouts, const std::vector<SpeechLine>& run,
                   float line_height);

// A scene heading's number is set in both margins: where each copy goes.
struct SceneNumberSlot {
  float x = 0, width = 0;
  LineAlign align = LineAlign::Start;
};
std::vector<SceneNumberSlot> scene_number_slots(float page_width, bool rtl);
// The layout of a heading's number in a slot, in the script's numerals.
ShapeKey scene_number_key(const ScriptSettings& settings, const std::string& number, bool rtl,
                          const SceneNumberSlot& slot, float font_size);
// The layouts of the numbers pagination places beside the headings, as far
// as the block flags tell before the blocks are shaped.
std::vector<ShapeKey> scene_number_keys(const Script& script, const BlockFlags& flags,
                                        const std::vector<std::optional<std::string>>& scene_number,
                                        float page_width, float font_size);

}  // namespace qirt::typeset
