/*
 * Builds editors in a known state and checks them after scripted edits. `block` and the mark
 * helpers feed `editor_with`, which places the caret and ties the editor's time to a
 * `ManualClock`, so timing in tests depends only on `advance_ms`. `run_steps` then applies each
 * `Step` in turn to the same editor, so every expected state builds on the steps before it.
 */
#pragma once
// Shared fixtures of the editor tests: a clock the test moves by hand, and
// short ways to build blocks and editors.

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qirt/editor/editor.hpp"

namespace qirt::testing {

struct ManualClock {
  Instant now{100, 0};
  void advance_ms(std::uint64_t ms) {
    // Whole seconds and leftover nanoseconds are added apart, and the carry keeps `nanos` below
    // one billion. Two advances of 1499 ms from {100, 0} give {101, 499000000}, then {102,
    // 998000000}.
    const std::uint64_t nanos = now.nanos + (ms % 1000) * 1'000'000;
    now.seconds += ms / 1000 + nanos / 1'000'000'000;
    now.nanos = static_cast<std::uint32_t>(nanos % 1'000'000'000);
  }
};

inline Block block(BlockKind kind, std::string text, std::vector<Mark> marks = {}) {
  Block b = Block::make(kind, std::move(text));
  b.marks = std::move(marks);
  return b;
}
inline Block action(std::string text) { return block(BlockKind::Action, std::move(text)); }

inline Mark bold(std::size_t start, std::size_t end) { return {start, end, {true, false, false}}; }
inline Mark italic(std::size_t start, std::size_t end) { return {start, end, {false, true, false}}; }
inline Mark underline(std::size_t start, std::size_t end) { return {start, end, {false, false, true}}; }

// An editor over the blocks, stamped by `clock`, with the caret at `caret`.
inline Editor editor_with(std::vector<Block> blocks, ManualClock& clock, TextPos caret = {}) {
  Script s;
  s.blocks = std::move(blocks);
  Editor e(std::move(s));
  // The clock is captured by reference, so later advances reach the editor and the clock must
  // outlive it.
  e.clock = [&clock] { return clock.now; };
  editor::move_caret(e, caret, false);
  return e;
}
inline void select(Editor& e, TextPos anchor, TextPos caret) {
  // The first move collapses the selection at `anchor`; the second extends it from there, so the
  // order matters.
  editor::move_caret(e, anchor, false);
  editor::move_caret(e, caret, true);
}

inline std::vector<std::string> texts(const Editor& e) {
  std::vector<std::string> out;
  for (const Block& b : e.script.blocks) out.push_back(b.text);
  return out;
}
inline std::vector<BlockKind> kinds(const Editor& e) {
  std::vector<BlockKind> out;
  for (const Block& b : e.script.blocks) out.push_back(b.kind);
  return out;
}

// One step of an edit sequence and the state expected after it.
struct Step {
  std::string name;
  std::function<void(Editor&, ManualClock&)> act;
  std::vector<std::string> texts;
  TextPos caret;
  std::size_t undo = 0;
  std::size_t redo = 0;
  std::optional<std::vector<std::vector<Mark>>> marks = std::nullopt;  // per block, when checked
};

inline void run_steps(Editor& e, ManualClock& clock, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    step.act(e, clock);
    EXPECT_EQ(texts(e), step.texts) << step.name;
    EXPECT_EQ(e.caret, step.caret) << step.name;
    // Anchor and caret must agree, so a step that leaves a selection open cannot be checked here.
    EXPECT_EQ(e.anchor, step.caret) << step.name;
    EXPECT_EQ(e.history.undo.size(), step.undo) << step.name;
    EXPECT_EQ(e.history.redo.size(), step.redo) << step.name;
    if (step.marks) {
      std::vector<std::vector<Mark>> marks;
      for (const Block& b : e.script.blocks) marks.push_back(b.marks);
      EXPECT_EQ(marks, *step.marks) << step.name;
    }
  }
}

}  // namespace qirt::testing
