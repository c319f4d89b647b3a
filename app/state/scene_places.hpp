#pragma once
// Where the scene headings lie in the pages view. After an edit, the headings
// on the pages it left as they were keep their places, and only those
// between are looked up in the layout again.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "qirt/layout/block_changes.hpp"
#include "qirt/layout/page_model.hpp"

namespace qirt {
struct App;
}

namespace qirt::main {

// One scene heading: its block, the page of its first line (not_placed when
// it is not laid out) and its top in the pages view; one not laid out takes
// the top of the heading before it.
struct ScenePlace {
  std::size_t block = 0;
  std::uint64_t page = not_placed;
  float top = 0;
  bool operator==(const ScenePlace&) const = default;
};

// Every scene heading of the open script in `layout`, at the app's zoom.
std::vector<ScenePlace> scene_places(const App& app, const TypesetScript& layout);
// The same, taking over `kept`, the places in `then` at the same zoom, for
// the headings on the pages that `changes` (the script's blocks against
// those `then` was made from) and a comparison of the pages show the edit
// left where they were.
std::vector<ScenePlace> scene_places_after_edit(const App& app, const TypesetScript& now, const TypesetScript& then,
                                                const std::vector<ScenePlace>& kept, const BlockChanges& changes);

std::vector<float> tops_of(const std::vector<ScenePlace>& places);

}  // namespace qirt::main
