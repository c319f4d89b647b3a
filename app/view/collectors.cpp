/*
 * Gathers small lists from scripts, laid-out pages and text for the views and handlers that ask.
 * The walks keep the order of their input, and apart from the scene row heights, which remember
 * the last answer per thread, they hold no state. Bookmarked scene positions feed the step to
 * another bookmark, and collected title fields are meant to be sorted with the reading-order test.
 * Comment entries point into the blocks they came from, so they must not outlive them.
 */
#include "app/view/collectors.hpp"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "qirt/base/utf8.hpp"
#include "qirt/core/heading.hpp"
#include "qirt/core/lang.hpp"
#include "qirt/core/text.hpp"

namespace qirt::view {

namespace {

// The place decides, not the whole heading: a left-to-right prefix before a right-to-left place
// still gives 54. `measured` may point into `parts`, which therefore has to live until the return.
float scene_row_height(std::string_view heading_text, const Vocabulary& vocabulary) {
  const std::optional<HeadingParts> parts = heading::parse(heading_text, &vocabulary);
  const std::string_view measured = parts && !parts->place.empty() ? std::string_view(parts->place) : heading_text;
  return lang::base_direction(measured) == BaseDirection::RightToLeft ? 54.0f : 50.0f;
}

}  // namespace

std::vector<float> scene_row_heights(const std::vector<SceneRef>& scenes, const Vocabulary& vocabulary) {
  // Every frame asks again for every scene; a heading whose text is the one
  // kept for its place in the list keeps its height.
  struct Kept {
    // The vocabulary takes part in parsing, so heights worked out with another one cannot be
    // reused.
    Vocabulary vocabulary;
    std::vector<std::pair<std::string, float>> rows;
  };
  thread_local Kept kept;
  // This has to come before the resize, since it empties the rows that the loop then indexes.
  if (kept.vocabulary != vocabulary) kept = Kept{vocabulary, {}};
  kept.rows.resize(scenes.size());
  std::vector<float> heights;
  heights.reserve(scenes.size());
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    auto& [text, height] = kept.rows[i];
    // Height 0 marks a row just added by the resize. Its text is empty, so without this test a
    // heading with empty text would match it and keep a height of 0.
    if (text != scenes[i].text || height == 0) {
      text = std::string(scenes[i].text);
      height = scene_row_height(scenes[i].text, vocabulary);
    }
    heights.push_back(height);
  }
  return heights;
}

}  // namespace qirt::view

namespace qirt::main {

std::vector<std::size_t> collect_bookmarked_scenes(const std::vector<SceneRef>& scenes,
                                                   const std::vector<Block>& blocks) {
  std::vector<std::size_t> out;
  for (std::size_t n = 0; n < scenes.size(); ++n)
    if (scenes[n].index < blocks.size() && blocks[scenes[n].index].bookmark) out.push_back(n);
  return out;
}

// `bookmarked` must be ascending, as the collector above returns it. With 2, 5 and 9, forward from
// 5 gives 9 and from 9 wraps to 2; backward from 2 gives 9. A lone bookmark at the current scene
// gives itself.
std::optional<std::size_t> bookmark_after_step(const std::vector<std::size_t>& bookmarked,
                                               std::optional<std::size_t> current, bool forward) {
  if (bookmarked.empty()) return std::nullopt;
  if (!current) return forward ? bookmarked.front() : bookmarked.back();
  if (forward) {
    for (const std::size_t b : bookmarked)
      if (b > *current) return b;
    return bookmarked.front();
  }
  for (auto it = bookmarked.rbegin(); it != bookmarked.rend(); ++it)
    if (*it < *current) return *it;
  return bookmarked.back();
}

}  // namespace qirt::main

namespace qirt::palette {

std::vector<CommentEntry> collect_comment_entries(const std::vector<Block>& blocks) {
  std::vector<CommentEntry> out;
  for (std::size_t b = 0; b < blocks.size(); ++b)
    for (std::size_t i = 0; i < blocks[b].comments.size(); ++i) out.push_back({b, i, &blocks[b].comments[i]});
  return out;
}

// If a mapping yields several characters the rest are dropped, so entry n always belongs to
// character n of the text and positions found in one hold for the other. An empty mapping keeps
// the character as it was.
std::vector<char32_t> collect_lowercase_chars(std::string_view text) {
  std::vector<char32_t> out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    const char32_t c = text::decode(text, at);
    const std::string lower = text::to_lower(text.substr(start, at - start));
    std::size_t first = 0;
    out.push_back(lower.empty() ? c : text::decode(lower, first));
  }
  return out;
}

}  // namespace qirt::palette

namespace qirt::title_page {

namespace {
// Numbers in their order; every NaN after them.
bool number_before(float a, float b) {
  // Sorting needs a consistent order, which a bare `<` does not give once a NaN is among the
  // values. Here 3 comes before NaN, NaN does not come before 3, and two NaNs tie.
  if (std::isnan(a) || std::isnan(b)) return !std::isnan(a) && std::isnan(b);
  return a < b;
}
// Two NaNs count as equal so that fields without a usable y are still ordered by x.
bool same_number(float a, float b) { return (std::isnan(a) && std::isnan(b)) || a == b; }
}  // namespace

bool reads_before(const FieldPlace& a, const FieldPlace& b) {
  // The y values are compared exactly, so the smallest difference in height outranks x. At y 100,
  // x 72 reads before x 300.
  if (!same_number(a.y, b.y)) return number_before(a.y, b.y);
  return number_before(a.x, b.x);
}

std::vector<FieldPlace> collect_laid_out_fields(const std::vector<DisplayItem>& items) {
  std::vector<FieldPlace> out;
  for (const DisplayItem& item : items)
    if (item.kind == DisplayItemKind::TitleField) out.push_back({item.y, item.x, std::size_t(item.index)});
  return out;
}

}  // namespace qirt::title_page

namespace qirt::find {

std::vector<EpisodeMatches> collect_episode_match_counts(const std::vector<EpisodeScript>& episodes,
                                                         std::string_view query, FindOptions options) {
  std::vector<EpisodeMatches> out;
  for (const EpisodeScript& e : episodes) {
    if (!e.script) continue;
    // The whole match list is built just to be counted, so each call costs a full search of each
    // script present.
    const std::size_t n = editor_find::find_matches(*e.script, query, options).size();
    if (n > 0) out.push_back({e.key, n});
  }
  return out;
}

}  // namespace qirt::find

namespace qirt::field {

std::vector<std::pair<float, float>> collect_selection_spans(const std::vector<gui::Cluster>& runs, std::size_t start,
                                                             std::size_t end) {
  std::vector<std::pair<float, float>> out;
  // Touching ends do not overlap: a run of bytes 2 to 5 is left out of a selection from 5 to 8. A
  // partly selected run gives its full width.
  for (const gui::Cluster& r : runs)
    if (r.start < end && r.end > start) out.emplace_back(r.x, r.x + r.width);
  return out;
}

}  // namespace qirt::field
