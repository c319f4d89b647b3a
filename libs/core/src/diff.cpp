#include "qirt/core/diff.hpp"

#include "qirt/core/text.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>

namespace qirt::diff {
namespace {

bool same_content(const Block& a, const Block& b) { return Block::same_content(a, b); }

// The product of two lengths, or none when it does not fit 64 bits.
std::optional<std::uint64_t> product(std::size_t n, std::size_t m) {
  std::uint64_t out = 0;
  if (__builtin_mul_overflow(static_cast<std::uint64_t>(n), static_cast<std::uint64_t>(m), &out)) {
    return std::nullopt;
  }
  return out;
}

bool within(std::size_t n, std::size_t m, std::uint64_t limit) {
  const auto p = product(n, m);
  return p && *p <= limit;
}

using Match = std::pair<std::size_t, std::size_t>;

// Longest common subsequence by the full table; ties advance the older side.
// The caller keeps n x m within its limit, so the table stays small and no
// entry can exceed min(n, m). An empty side has no matches and needs no table
// (its product, 0, says nothing about the other side's length).
template <class Equal>
std::vector<Match> lcs_matches(std::size_t n, std::size_t m, Equal equal) {
  if (n == 0 || m == 0) return {};
  const std::size_t width = m + 1;
  std::vector<std::uint32_t> table((n + 1) * width, 0);
  auto at = [&](std::size_t i, std::size_t j) -> std::uint32_t& { return table[i * width + j]; };
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = m; j-- > 0;) {
      at(i, j) = equal(i, j) ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    }
  }
  std::vector<Match> matches;
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < n && j < m) {
    if (equal(i, j)) {
      matches.emplace_back(i, j);
      ++i;
      ++j;
    } else if (at(i + 1, j) < at(i, j + 1)) {
      ++j;
    } else {
      ++i;
    }
  }
  return matches;
}

// The two middles of a block comparison, with every block given the number of
// its class of equal blocks, so the table and the greedy match compare numbers.
struct Middles {
  std::size_t start = 0;  // length of the common start
  std::size_t end = 0;    // length of the common end
  std::vector<std::uint32_t> older;  // class of each older middle block
  std::vector<std::uint32_t> newer;  // class of each newer middle block
  std::uint32_t classes = 0;
};

Middles middles(const std::vector<Block>& a, const std::vector<Block>& b) {
  Middles out;
  const std::size_t shorter = std::min(a.size(), b.size());
  while (out.start < shorter && same_content(a[out.start], b[out.start])) ++out.start;
  while (out.end < shorter - out.start &&
         same_content(a[a.size() - 1 - out.end], b[b.size() - 1 - out.end])) {
    ++out.end;
  }

  // Blocks are bucketed by a hash of kind and text (both part of equality);
  // within a bucket the full content test picks the class.
  std::unordered_map<std::size_t, std::vector<std::pair<const Block*, std::uint32_t>>> buckets;
  auto class_of = [&](const Block& block) {
    const std::size_t key =
        std::hash<std::string_view>{}(block.text) * 31 + static_cast<std::size_t>(block.kind);
    auto& bucket = buckets[key];
    for (const auto& [representative, id] : bucket) {
      if (same_content(*representative, block)) return id;
    }
    bucket.emplace_back(&block, out.classes);
    return out.classes++;
  };
  for (std::size_t i = out.start; i < a.size() - out.end; ++i) out.older.push_back(class_of(a[i]));
  for (std::size_t j = out.start; j < b.size() - out.end; ++j) out.newer.push_back(class_of(b[j]));
  return out;
}

// Older middle positions of every class, ascending.
std::vector<std::vector<std::size_t>> positions_by_class(const Middles& mid) {
  std::vector<std::vector<std::size_t>> positions(mid.classes);
  for (std::size_t i = 0; i < mid.older.size(); ++i) positions[mid.older[i]].push_back(i);
  return positions;
}

std::vector<Match> table_matches(const Middles& mid) {
  return lcs_matches(mid.older.size(), mid.newer.size(),
                     [&](std::size_t i, std::size_t j) { return mid.older[i] == mid.newer[j]; });
}

// Each newer block takes the first equal older block not yet used, wherever
// it lies: a moved block counts as unchanged.
std::size_t greedy_unordered(const Middles& mid, std::vector<bool>& matched) {
  const auto positions = positions_by_class(mid);
  std::vector<std::size_t> used(mid.classes, 0);
  std::size_t count = 0;
  for (std::size_t j = 0; j < mid.newer.size(); ++j) {
    const auto c = mid.newer[j];
    if (used[c] < positions[c].size()) {
      ++used[c];
      matched[j] = true;
      ++count;
    }
  }
  return count;
}

// Each newer block takes the first equal older block after the previous match.
std::vector<Match> greedy_in_order(const Middles& mid) {
  const auto positions = positions_by_class(mid);
  std::vector<Match> matches;
  std::size_t from = 0;
  for (std::size_t j = 0; j < mid.newer.size(); ++j) {
    const auto& candidates = positions[mid.newer[j]];
    const auto it = std::lower_bound(candidates.begin(), candidates.end(), from);
    if (it != candidates.end()) {
      matches.emplace_back(*it, j);
      from = *it + 1;
    }
  }
  return matches;
}

}  // namespace

ChangedBlocks changed_blocks(const std::vector<Block>& older, const std::vector<Block>& newer) {
  const Middles mid = middles(older, newer);
  ChangedBlocks out;
  out.changed.assign(newer.size(), false);
  std::vector<bool> matched(mid.newer.size(), false);
  std::size_t count = 0;
  if (within(mid.older.size(), mid.newer.size(), max_block_table)) {
    for (const auto& [i, j] : table_matches(mid)) {
      matched[j] = true;
      ++count;
    }
  } else {
    count = greedy_unordered(mid, matched);
  }
  for (std::size_t j = 0; j < matched.size(); ++j) out.changed[mid.start + j] = !matched[j];
  out.removed = mid.older.size() - count;
  return out;
}

std::vector<BlockChange> scene_diff(const std::vector<Block>& older,
                                    const std::vector<Block>& newer) {
  const Middles mid = middles(older, newer);
  const std::size_t s = mid.start;
  std::vector<Match> matches = within(mid.older.size(), mid.newer.size(), max_block_table)
                                   ? table_matches(mid)
                                   : greedy_in_order(mid);
  matches.emplace_back(mid.older.size(), mid.newer.size());  // the end, as a last match

  // Older middle positions of each kind, ascending: finding the next older
  // block of a kind is a binary search, so a long gap of blocks of other
  // kinds costs no scan per newer block.
  std::array<std::vector<std::size_t>, block_kind_count> by_kind;
  for (std::size_t i = 0; i < mid.older.size(); ++i) {
    by_kind[index_of(older[s + i].kind)].push_back(i);
  }
  auto first_of_kind = [&](BlockKind kind, std::size_t from, std::size_t before) {
    const auto& positions = by_kind[index_of(kind)];
    const auto it = std::lower_bound(positions.begin(), positions.end(), from);
    return it != positions.end() && *it < before ? *it : before;
  };

  std::vector<BlockChange> out;
  out.reserve(std::max(older.size(), newer.size()) + 8);
  for (std::size_t k = 0; k < s; ++k) out.push_back(BlockChange::Same{k, k});
  std::size_t p = 0;
  std::size_t q = 0;
  for (std::size_t n = 0; n < matches.size(); ++n) {
    const auto [h, g] = matches[n];
    for (std::size_t j = q; j < g; ++j) {
      const std::size_t found = first_of_kind(newer[s + j].kind, p, h);
      if (found < h) {
        for (std::size_t i = p; i < found; ++i) out.push_back(BlockChange::Removed{s + i});
        out.push_back(BlockChange::Changed{s + found, s + j});
        p = found + 1;
      } else {
        out.push_back(BlockChange::Added{s + j});
      }
    }
    for (std::size_t i = p; i < h; ++i) out.push_back(BlockChange::Removed{s + i});
    const bool real = n + 1 < matches.size();
    if (real) out.push_back(BlockChange::Same{s + h, s + g});
    p = h + 1;
    q = g + 1;
  }
  for (std::size_t l = 0; l < mid.end; ++l) {
    out.push_back(BlockChange::Same{older.size() - mid.end + l, newer.size() - mid.end + l});
  }
  return out;
}

std::vector<std::string_view> word_tokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  std::size_t at = 0;
  auto skip_white = [&] {
    while (at < text.size()) {
      std::size_t next = at;
      if (!text::is_white_space(text::decode(text, next))) break;
      at = next;
    }
  };
  skip_white();
  if (at > 0) tokens.push_back(text.substr(0, at));
  while (at < text.size()) {
    const std::size_t start = at;
    while (at < text.size()) {
      std::size_t next = at;
      if (text::is_white_space(text::decode(text, next))) break;
      at = next;
    }
    skip_white();
    tokens.push_back(text.substr(start, at - start));
  }
  return tokens;
}

void push_segment(std::vector<WordSegment>& segments, SegmentKind kind, std::string_view text) {
  if (!segments.empty() && segments.back().kind == kind) {
    segments.back().text.append(text);
  } else if (!text.empty()) {
    segments.push_back(WordSegment{kind, std::string(text)});
  }
}

WordDiff element_diff(std::string_view older, std::string_view newer) {
  WordDiff out;
  const auto a = word_tokens(older);
  const auto b = word_tokens(newer);
  if (!within(a.size(), b.size(), max_token_table)) {
    push_segment(out.old, SegmentKind::Removed, older);
    push_segment(out.new_, SegmentKind::Added, newer);
    return out;
  }
  auto matches = lcs_matches(a.size(), b.size(), [&](std::size_t i, std::size_t j) {
    return text::trim_end(a[i]) == text::trim_end(b[j]);
  });
  matches.emplace_back(a.size(), b.size());
  std::size_t p = 0;
  std::size_t q = 0;
  for (std::size_t n = 0; n < matches.size(); ++n) {
    const auto [h, g] = matches[n];
    for (std::size_t i = p; i < h; ++i) push_segment(out.old, SegmentKind::Removed, a[i]);
    for (std::size_t j = q; j < g; ++j) push_segment(out.new_, SegmentKind::Added, b[j]);
    if (n + 1 < matches.size()) {
      push_segment(out.old, SegmentKind::Same, a[h]);
      push_segment(out.new_, SegmentKind::Same, b[g]);
    }
    p = h + 1;
    q = g + 1;
  }
  return out;
}

// ---- printing -------------------------------------------------------------

std::ostream& operator<<(std::ostream& out, const ChangedBlocks& c) {
  out << "ChangedBlocks { changed: [";
  for (std::size_t i = 0; i < c.changed.size(); ++i) out << (i ? ", " : "") << c.changed[i];
  return out << "], removed: " << c.removed << " }";
}

std::ostream& operator<<(std::ostream& out, const BlockChange& c) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, BlockChange::Same>) {
          out << "Same(" << v.older << ", " << v.newer << ")";
        } else if constexpr (std::is_same_v<T, BlockChange::Changed>) {
          out << "Changed(" << v.older << ", " << v.newer << ")";
        } else if constexpr (std::is_same_v<T, BlockChange::Removed>) {
          out << "Removed(" << v.older << ")";
        } else {
          out << "Added(" << v.newer << ")";
        }
      },
      c.value);
  return out;
}

std::ostream& operator<<(std::ostream& out, SegmentKind kind) {
  switch (kind) {
    case SegmentKind::Same: return out << "Same";
    case SegmentKind::Removed: return out << "Removed";
    case SegmentKind::Added: return out << "Added";
  }
  return out << "SegmentKind(" << static_cast<int>(kind) << ")";
}

std::ostream& operator<<(std::ostream& out, const WordSegment& s) {
  return out << s.kind << "(\"" << s.text << "\")";
}

std::ostream& operator<<(std::ostream& out, const WordDiff& d) {
  out << "WordDiff { old: [";
  for (std::size_t i = 0; i < d.old.size(); ++i) out << (i ? ", " : "") << d.old[i];
  out << "], new: [";
  for (std::size_t i = 0; i < d.new_.size(); ++i) out << (i ? ", " : "") << d.new_[i];
  return out << "] }";
}

}  // namespace qirt::diff
