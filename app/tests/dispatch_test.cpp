/*
 * Checks how the shell's update treats messages, and the helper that wraps an index into a list.
 * Update must note the time of input for some messages and not for others, and must ignore a
 * message number that has no entry in its table.
 */
#include <gtest/gtest.h>

#include "app/shell/update.hpp"
#include "app/state/messages/input.hpp"
#include "support/fixture.hpp"

namespace qirt {
namespace {

TEST(WrapIndex, EuclideanRemainder) {
  struct Case {
    std::int32_t index, count, expected;
  };
  // The remainder operator of C++ keeps the sign, so -6 % 5 is -1, which is no valid index; the
  // wrapped result is 4.
  for (const Case& c : {Case{-1, 5, 4}, Case{5, 5, 0}, Case{0, 5, 0}, Case{4, 5, 4}, Case{-6, 5, 4},
                        Case{12, 5, 2}, Case{-1, 1, 0}}) {
    EXPECT_EQ(main::wrap_index(c.index, c.count), c.expected) << c.index << " mod " << c.count;
  }
}

TEST(Dispatch, InputStampOnlyForKeysAndPagePointer) {
  testing::ManualClock clock;
  App app = testing::plain_app(clock);
  const gui::ClockInstant start = app.last_input;
  struct Case {
    Message message;
    bool stamps;
  };
  const Case cases[] = {
      {msg::KeyPressed{}, true},
      {msg::PagePressed{}, true},
      {msg::PageDragged{}, true},
      {msg::PageDoubleClicked{}, true},
      {msg::PageTripleClicked{}, true},
      {msg::PageRightClicked{}, false},
      {Message(MessageTag::ToastTick), false},
      {Message(MessageTag::ReadAloud), false},
      {Message(MessageTag::AiKeyChanged), false},
  };
  for (const Case& c : cases) {
    app.caret_shown = false;
    app.last_input = start;
    // Moves the time on before each message, so that an untouched last_input cannot equal the
    // current time and pass for a fresh stamp.
    clock.advance(std::chrono::seconds(1));
    (void)main::update(app, c.message);
    EXPECT_EQ(app.caret_shown, c.stamps) << c.message;
    EXPECT_EQ(app.last_input == clock.function()(), c.stamps) << c.message;
  }
}

TEST(Dispatch, NumberPastTheTableDoesNothing) {
  testing::ManualClock clock;
  App app = testing::plain_app(clock);
  // The count itself is the first number past the last tag, so this catches a bound that is off by
  // one.
  EXPECT_TRUE(main::update(app, Message(static_cast<MessageTag>(message_tag_count))).is_none());
  EXPECT_TRUE(main::update(app, Message(static_cast<MessageTag>(0xffff))).is_none());
}

}  // namespace
}  // namespace qirt
