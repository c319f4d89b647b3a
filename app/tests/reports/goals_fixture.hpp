#pragma once
// What the tally, sprint and goals tests share: a fixed day, scripts of a
// given number of words, and a wall clock the test sets by hand.

#include <cstdint>
#include <memory>
#include <string>

#include "app/state/sprint.hpp"
#include "qirt/core/model.hpp"

namespace qirt::testing {

// 2025-03-07 00:00 UTC, and its day number.
inline constexpr std::int64_t march_7 = 20154 * 86400;
inline constexpr std::int64_t march_7_day = 20154;

// One action block of `words` words.
inline Script words_script(std::size_t words) {
  Script script;
  std::string text;
  for (std::size_t i = 0; i < words; ++i) text += i ? " word" : "word";
  script.blocks.push_back(Block{BlockKind::Action, text});
  return script;
}

// A wall clock at `now` seconds in a zone `offset` seconds from UTC, both movable.
struct Wall {
  std::shared_ptr<std::int64_t> now = std::make_shared<std::int64_t>(march_7 + 10 * 3600);
  std::shared_ptr<std::int64_t> offset = std::make_shared<std::int64_t>(0);
  WallClock clock() const {
    return {[now = now] { return *now; }, [offset = offset] { return *offset; }};
  }
};

}  // namespace qirt::testing
