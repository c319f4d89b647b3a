/*
 * Checks two helpers: one reports whether any of several texts contains an Arabic-script
 * character, the other ties a field's edits to a message that also carries two fixed numbers.
 */
#include <gtest/gtest.h>

#include "app/state/messages/typing.hpp"
#include "app/ui/small_helpers.hpp"
#include "widget_harness.hpp"

namespace qirt {
namespace {

TEST(AnyArabicScript, AnyTextWithOneArabicScriptCharacter) {
  struct Case {
    std::optional<std::string_view> first;
    std::vector<std::string> texts;
    bool expected;
  };
  // The optional first text counts like the others, and one matching character anywhere is enough.
  const std::vector<Case> cases = {
      {std::nullopt, {}, false},
      {"AMNA 12", {"Amna", "a.b, c!"}, false},
      {"AMNA", {"Amna", "آمنہ"}, true},
      {"ﷲ", {}, true},         // U+FDF2, presentation forms count
      {std::nullopt, {"ۍ"}, true},  // U+06CD
      {std::nullopt, {"ݐ"}, true},  // U+0750
  };
  for (const auto& c : cases) EXPECT_EQ(ui::any_arabic_script(c.first, c.texts), c.expected) << c.texts.size();
}

TEST(KeywordField, EachEditSendsTheTermAndSide) {
  TextField f = field::make("INT.", "");
  field::on_input_with(f, 1, 3);
  gui::Tree tree = gui::Tree::of(f);
  const gui::Node node = f.layout(tree, *testing::shipped_fonts(), gui::Limits({0, 0}, {300, 100}));
  gui::Shell shell;
  gui::MemoryClipboard clipboard;
  auto& st = tree.state_as<TextFieldState>();
  // Focus is set directly in the state because no press is sent, and the key must reach a focused
  // field.
  st.focus_now(shell.now());
  f.update(tree, testing::key_text("ا"), gui::Layout(node), gui::Cursor::unavailable(), *testing::shipped_fonts(),
           clipboard, shell, {});
  ASSERT_EQ(shell.messages().size(), 1u);
  // The shell stores messages untyped; the cast throws if the field published another type.
  EXPECT_EQ(std::any_cast<Message>(shell.messages()[0]), Message(msg::KeywordEdited{"ا", 1, 3}));
}

}  // namespace
}  // namespace qirt
