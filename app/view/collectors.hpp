#pragma once
// Walks of the script, the typeset pages or a text that collect what a view
// or a handler needs: scenes, bookmarked scenes, comments, title fields in
// reading order, find counts per episode, lower-cased characters, selection
// spans of a field and the heights of the sidebar's scene rows.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qirt/core/model.hpp"
#include "qirt/editor/find.hpp"
#include "qirt/gui/text.hpp"
#include "qirt/layout/page_model.hpp"

namespace qirt::view {

// Every scene heading with its block index and ordinal (from 1), in order.
inline std::vector<SceneRef> collect_scenes(const Script& script) { return script.scenes(); }

// Per scene heading: 54 px when its place (or, unparsed, its whole text)
// reads right to left, else 50.
std::vector<float> scene_row_heights(const std::vector<SceneRef>& scenes, const Vocabulary& vocabulary);

}  // namespace qirt::view

namespace qirt::main {

// Positions (from 0 among the scene headings) of the bookmarked headings.
std::vector<std::size_t> collect_bookmarked_scenes(const std::vector<SceneRef>& scenes,
                                                   const std::vector<Block>& blocks);
// The bookmark a step goes to from the scene at `current`: forward the first
// one after it, backward the last one before it, each wrapping round (and
// with no current scene the first or the last); none without bookmarks.
std::optional<std::size_t> bookmark_after_step(const std::vector<std::size_t>& bookmarked,
                                               std::optional<std::size_t> current, bool forward);

}  // namespace qirt::main

namespace qirt::palette {

struct CommentEntry {
  std::size_t block = 0;
  std::size_t index = 0;  // within the block's comments
  const Comment* comment = nullptr;
  bool operator==(const CommentEntry&) const = default;
};
// Block by block, each block's comments in order.
std::vector<CommentEntry> collect_comment_entries(const std::vector<Block>& blocks);

// One entry per character: the first character of its lower-case mapping.
std::vector<char32_t> collect_lowercase_chars(std::string_view text);

}  // namespace qirt::palette

namespace qirt::title_page {

// Where a title field is laid out, ordered top to bottom, then left to right.
// Coordinates compare as numbers (so −0 equals 0); a coordinate that is not a
// number sorts after every one that is.
struct FieldPlace {
  float y = 0, x = 0;
  std::size_t field = 0;
  bool operator==(const FieldPlace&) const = default;
};
bool reads_before(const FieldPlace& a, const FieldPlace& b);
// One entry per title-field item, in item order; the caller sorts with `reads_before`.
std::vector<FieldPlace> collect_laid_out_fields(const std::vector<DisplayItem>& items);

}  // namespace qirt::title_page

namespace qirt::find {

struct EpisodeScript {
  std::uint64_t key = 0;
  const Script* script = nullptr;
};
struct EpisodeMatches {
  std::uint64_t key = 0;
  std::size_t count = 0;
  bool operator==(const EpisodeMatches&) const = default;
};
// The episodes with at least one match, in the order given.
std::vector<EpisodeMatches> collect_episode_match_counts(const std::vector<EpisodeScript>& episodes,
                                                         std::string_view query, FindOptions options);

}  // namespace qirt::find

namespace qirt::field {

// (x, x + width) of every run that overlaps the selected bytes [start, end).
std::vector<std::pair<float, float>> collect_selection_spans(const std::vector<gui::Cluster>& runs, std::size_t start,
                                                             std::size_t end);

}  // namespace qirt::field
