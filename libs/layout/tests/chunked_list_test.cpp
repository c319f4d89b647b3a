// Chunked lists against plain vectors: every step of random edits gives the
// same values, copies taken along the way keep theirs (a chunk two lists
// hold is copied before it changes), and ranges appended at the same place
// within a chunk share the whole chunks instead of copying them.

#include "qirt/layout/chunked_list.hpp"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace qirt {
namespace {

using List = ChunkedList<int>;
constexpr std::size_t chunk = List::chunk_size;

std::vector<int> values_of(const List& list) { return {list.begin(), list.end()}; }

List counting(std::size_t n, int from = 0) {
  List list;
  for (std::size_t k = 0; k < n; ++k) list.push_back(from + static_cast<int>(k));
  return list;
}

TEST(ChunkedList, RandomEditsGiveAVectorsValuesAndLeaveCopiesAlone) {
  std::mt19937 random(7);
  auto below = [&](std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  for (int round = 0; round < 20; ++round) {
    List list;
    std::vector<int> model;
    std::vector<std::pair<List, std::vector<int>>> copies;  // taken along the way, with their values then
    int next = 0;
    for (int step = 0; step < 300; ++step) {
      switch (below(6)) {
        case 0:
          for (std::size_t k = below(3 * chunk); k > 0; --k) {
            list.push_back(next);
            model.push_back(next++);
          }
          break;
        case 1:
          if (!model.empty()) {
            const std::size_t at = below(model.size());
            list.set(at, next);
            model[at] = next++;
          }
          break;
        case 2: {
          const std::size_t n = below(model.size() + chunk);
          list.resize(n);
          model.resize(n);
          break;
        }
        case 3: {  // a range of another list, often at the same place within a chunk
          const List other = counting(below(4 * chunk), next);
          next += static_cast<int>(other.size());
          std::size_t first = below(other.size() + 1);
          if (below(2) == 0) first = first - first % chunk + model.size() % chunk;
          first = std::min(first, other.size());
          const std::size_t last = first + below(other.size() - first + 1);
          list.append(other, first, last);
          const std::vector<int> values = values_of(other);
          model.insert(model.end(), values.begin() + std::ptrdiff_t(first), values.begin() + std::ptrdiff_t(last));
          break;
        }
        case 4: {
          const std::size_t at = below(model.size() + 1);
          list.insert(list.begin() + std::ptrdiff_t(at), next);
          model.insert(model.begin() + std::ptrdiff_t(at), next++);
          break;
        }
        case 5: copies.emplace_back(list, model); break;
      }
      ASSERT_EQ(list.size(), model.size()) << "round " << round << ", step " << step;
      ASSERT_EQ(values_of(list), model) << "round " << round << ", step " << step;
    }
    for (const auto& [copy, values] : copies) {
      EXPECT_EQ(values_of(copy), values) << "round " << round;
      // A value the list says it shares with a copy is the copy's.
      for (std::size_t k = 0; k < std::max(list.size(), copy.size()); ++k) {
        if (list.shares_value(copy, k)) {
          ASSERT_EQ(list[k], copy[k]) << "round " << round << ", value " << k;
        }
      }
    }
    EXPECT_EQ(list, List(model.begin(), model.end()));
  }
}

TEST(ChunkedList, WholeChunksOfARangeAtTheSamePlaceAreShared) {
  const List from = counting(5 * chunk + 10);
  struct Case {
    const char* what;
    std::size_t before, first, last;  // values already in the list, then the range appended
    std::size_t shared;               // chunks of the result that `from` holds at the same place
  };
  const Case cases[] = {
      {"all of it", 0, 0, 5 * chunk + 10, 5},
      {"from a chunk's middle", 10, 10, 4 * chunk, 3},
      {"ending in a chunk", 0, 0, 2 * chunk + 1, 2},
      {"shorter than a chunk", 3, 3, chunk - 1, 0},
      {"one place off", 0, 1, 4 * chunk, 0},
  };
  for (const Case& c : cases) {
    List list = counting(c.before, -1000);
    list.append(from, c.first, c.last);
    EXPECT_EQ(list.shared_chunks(from), c.shared) << c.what;
    std::vector<int> expected = values_of(counting(c.before, -1000));
    for (std::size_t k = c.first; k < c.last; ++k) expected.push_back(from[k]);
    EXPECT_EQ(values_of(list), expected) << c.what;
  }
}

TEST(ChunkedList, AChangeCopiesOnlyTheChunkItFallsIn) {
  const List original = counting(4 * chunk + 5);
  List copy = original;
  EXPECT_EQ(copy.shared_chunks(original), 5u);
  copy.set(chunk, -1);             // the first value of the second chunk
  copy.push_back(-2);              // into the shared, partly filled last chunk
  EXPECT_EQ(copy.shared_chunks(original), 3u);
  EXPECT_TRUE(copy.shares_value(original, 0));
  EXPECT_FALSE(copy.shares_value(original, chunk)) << "the changed chunk";
  EXPECT_FALSE(copy.shares_value(original, 4 * chunk)) << "the last chunk, grown";
  EXPECT_FALSE(copy.shares_value(original, 4 * chunk + 5)) << "past the original's end";
  EXPECT_EQ(original[chunk], static_cast<int>(chunk));
  EXPECT_EQ(original.size(), 4 * chunk + 5);
  copy.resize(2 * chunk - 1);
  EXPECT_EQ(values_of(original), values_of(counting(4 * chunk + 5)));
  EXPECT_EQ(copy.at(chunk), -1);
  EXPECT_THROW(static_cast<void>(copy.at(2 * chunk - 1)), std::out_of_range);
}

}  // namespace
}  // namespace qirt
