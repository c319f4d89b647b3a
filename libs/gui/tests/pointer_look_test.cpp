// The pointer's look follows the widgets under it: worked out again after a
// rebuild, a pointer event, an operation or an event a widget took, and not
// for an event that changed nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "app.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/scrollable.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/text_widget.hpp"

namespace qirt::gui {
namespace {

using namespace testing;

// A fixed-size leaf that counts how often it is asked for the pointer's look.
class Asked : public Widget {
 public:
  explicit Asked(std::shared_ptr<int> count) : count_(std::move(count)) {}
  Sizing size() const override { return {Length::fixed(10), Length::fixed(10)}; }
  EventKinds reads() const override { return EventKinds::none(); }
  Node layout(Tree&, TextSystem&, const Limits&) override { return Node(Size{10, 10}); }
  void draw(const Tree&, WidgetRenderer&, const Theme&, const TextStyle&, Layout, Cursor, const Rectangle&) const override {}
  Interaction mouse_interaction(const Tree&, Layout, Cursor, const Rectangle&) const override {
    ++*count_;
    return Interaction::None;
  }

 private:
  std::shared_ptr<int> count_;
};

// A list whose top row is a button once "show" came: the pointer rests on it.
AppSpec pointer_app(std::shared_ptr<int> asked) {
  AppSpec spec;
  spec.view = [asked](const AppState& s) -> Element {
    const bool shown = std::count(s.log.begin(), s.log.end(), "show") > 0;
    auto rows = column();
    if (shown) rows.push(button<Msg>(text("top")).on_press("top").width(Length::fixed(100)).height(Length::fixed(40)));
    else rows.push(fixed_space(100, 40));
    for (int i = 0; i < 10; ++i) rows.push(fixed_space(100, 50));
    return column(Asked(asked), scrollable<Msg>(std::move(rows)).id(WidgetId{"list"}).height(Length::fixed(200)))
        .width(Length::fill());
  };
  spec.subscription = [](const AppState&) {
    return subscription::listen<Msg>([](const Event& e, EventStatus) -> std::optional<Msg> {
      if (const auto* k = std::get_if<KeyPressed>(&e); k && k->text == "s") return Msg("show");
      return std::nullopt;
    });
  };
  spec.react = [](AppState&, const Msg& m) {
    if (m == "down") return task::scroll_to<Msg>(WidgetId{"list"}, AbsoluteOffset{std::nullopt, 100.f});
    return Task<Msg>::none();
  };
  return spec;
}

KeyPressed key(const char* text) {
  KeyPressed k;
  k.key = Key::character(text);
  k.text = text;
  return k;
}

KeyReleased key_up(const char* text) {
  KeyReleased k;
  k.key = Key::character(text);
  return k;
}

TEST(PointerLook, FollowsTheTreeUnderThePointerAndIsNotAskedForWhatChangedNothing) {
  auto asked = std::make_shared<int>(0);
  auto h = launch(pointer_app(asked));
  h->send(move(20, 30));  // over the list's top row
  EXPECT_EQ(h->runtime().interaction(), Interaction::None);

  int before = *asked;
  h->send(key("s"));  // the key's message puts a button under the pointer
  EXPECT_EQ(h->runtime().interaction(), Interaction::Pointer);
  EXPECT_EQ(*asked, before + 1);  // once, after the rebuild

  before = *asked;
  h->send(key_up("s"));  // taken by no one, answered by no one
  h->frame();
  EXPECT_EQ(*asked, before);
  EXPECT_EQ(h->runtime().interaction(), Interaction::Pointer);

  h->runtime().deliver(Msg("down"));  // the list scrolls the button away from the pointer
  EXPECT_EQ(h->runtime().interaction(), Interaction::None);
  h->send(move(20, 31));
  EXPECT_EQ(h->runtime().interaction(), Interaction::None);
}

}  // namespace
}  // namespace qirt::gui
