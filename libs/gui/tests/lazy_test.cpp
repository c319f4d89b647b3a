// A lazy part: built once while its dependency is equal, its widgets pressed,
// scrolled and focused as before, its layout reused where it moves, also to
// another place among its siblings as a list scrolls.
#include <algorithm>
#include <any>
#include <chrono>
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/lazy.hpp"
#include "qirt/gui/scrollable.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/text_widget.hpp"

namespace qirt::gui {
namespace {

using namespace testing;
using ::testing::ElementsAre;

struct Counts {
  int builds = 0;
  int layouts = 0;
};

struct ProbeState final : Focusable {
  bool focused = false;
  bool is_focused() const override { return focused; }
  void focus() override { focused = true; }
  void unfocus() override { focused = false; }
};

// A focusable 100 x 20 leaf that counts its layouts.
class Probe : public Widget {
 public:
  explicit Probe(std::shared_ptr<Counts> counts, std::string id = "field")
      : counts_(std::move(counts)), id_(std::move(id)) {}
  Sizing size() const override { return {Length::fixed(100), Length::fixed(20)}; }
  Tag tag() const override { return Tag::of<ProbeState>(); }
  std::any state() const override { return ProbeState{}; }
  Node layout(Tree&, TextSystem&, const Limits&) override {
    ++counts_->layouts;
    return Node(Size{100, 20});
  }
  void draw(const Tree&, WidgetRenderer&, const Theme&, const TextStyle&, Layout, Cursor, const Rectangle&) const override {}
  void operate(Tree& tree, Layout, TextSystem&, Operation& op) override { op.focusable(tree.state_as<ProbeState>(), &id_); }

 private:
  std::shared_ptr<Counts> counts_;
  WidgetId id_;
};

struct Part {
  int variant = 0;
  bool operator==(const Part&) const = default;
};

int moves(const AppState& s) { return static_cast<int>(std::count(s.log.begin(), s.log.end(), "move")); }

// Where the part's top is: every "move" sends it between the window's top and bottom (the part is 160 high).
float part_top(const AppState& s) { return moves(s) % 2 ? 140.f : 0.f; }

// A button (40 high), the probe (20) and a 100-px list of ten 50-px rows, built from the state's variant.
AppSpec lazy_app(std::shared_ptr<Counts> counts) {
  AppSpec spec;
  spec.view = [counts](const AppState& s) -> Element {
    Element part = lazy(Part{s.variant}, [counts](const Part& p) -> Element {
      ++counts->builds;
      auto rows = column();
      for (int i = 0; i < 10; ++i) rows.push(fixed_space(100, 50));
      return column(button<Msg>(text("in")).on_press("in " + std::to_string(p.variant))
                        .width(Length::fixed(100)).height(Length::fixed(40)),
                    Probe(counts),
                    scrollable<Msg>(std::move(rows)).id(WidgetId{"list"}).height(Length::fixed(100)).on_scroll([](Viewport v) {
                      return "scroll " + std::to_string(static_cast<int>(v.absolute.y));
                    }))
          .width(Length::fixed(120));
    });
    return container(std::move(part))
        .width(Length::fill())
        .height(Length::fill())
        .align_y(part_top(s) > 0 ? Alignment::End : Alignment::Start);
  };
  spec.react = [](AppState& s, const Msg& m) {
    auto report = task::operate_with<Msg>([] { return operation::find_focused(); }, [](std::any out) {
      auto id = std::any_cast<std::optional<WidgetId>>(out);
      return "focused " + (id ? id->name : std::string("none"));
    });
    if (m == "next") ++s.variant;
    if (m == "focus") return task::focus<Msg>(WidgetId{"field"}).chain(report);
    if (m == "report") return report;
    return Task<Msg>::none();
  };
  return spec;
}

const AppState& state_of(Headless& h) { return h.state<AppState>(); }

TEST(Lazy, BuiltOnceWhileTheDependencyIsEqualAndAgainWhenItChanges) {
  auto counts = std::make_shared<Counts>();
  auto h = launch(lazy_app(counts));
  EXPECT_EQ(counts->builds, 1);
  for (const char* m : {"a", "move", "b"}) h->runtime().deliver(Msg(m));
  EXPECT_EQ(counts->builds, 1);
  h->runtime().deliver(Msg("next"));
  EXPECT_EQ(counts->builds, 2);
  h->runtime().deliver(Msg("c"));
  EXPECT_EQ(counts->builds, 2);
}

TEST(Lazy, ItsButtonsPressWhereverItMovedAndSendTheirCurrentMessage) {
  auto counts = std::make_shared<Counts>();
  auto h = launch(lazy_app(counts));
  const auto click = [&] {
    float y = part_top(state_of(*h)) + 10;
    h->send({move(10, y), press(), release()});
  };
  click();
  h->runtime().deliver(Msg("move"));
  click();
  h->runtime().deliver(Msg("next"));
  click();
  h->runtime().deliver(Msg("move"));
  click();
  EXPECT_THAT(log_of(*h), ElementsAre("in 0", "move", "in 0", "next", "in 1", "move", "in 1"));
  EXPECT_EQ(counts->builds, 2);
}

TEST(Lazy, ScrollOffsetAndFocusSurviveKeptAndRebuiltPasses) {
  auto counts = std::make_shared<Counts>();
  auto h = launch(lazy_app(counts));
  h->send({move(10, 100), WheelScrolled{WheelScrolled::Unit::Lines, 0, -1}});
  h->runtime().deliver(Msg("focus"));
  h->runtime().deliver(Msg("a"));     // kept
  h->runtime().deliver(Msg("next"));  // built again and diffed
  h->runtime().deliver(Msg("report"));
  h->send(WheelScrolled{WheelScrolled::Unit::Lines, 0, -1});
  EXPECT_THAT(log_of(*h), ElementsAre("scroll 60", "focus", "focused field", "a", "next", "report", "focused field",
                                      "scroll 120"));
  EXPECT_EQ(counts->builds, 2);
}

TEST(Lazy, LayoutIsReusedUnderTheSameLimitsAndMovesWithItsPlace) {
  auto counts = std::make_shared<Counts>();
  auto h = launch(lazy_app(counts));
  const auto part_y = [&] { return h->runtime().ui().layout().children.at(0).position.y; };
  const int first = counts->layouts;
  EXPECT_EQ(first, 1);
  h->runtime().deliver(Msg("move"));
  EXPECT_EQ(counts->layouts, first);
  EXPECT_FLOAT_EQ(part_y(), 140);
  h->send({move(10, 150), press(), release()});  // pressed where it is now
  EXPECT_EQ(log_of(*h).back(), "in 0");
  h->runtime().deliver(Msg("move"));
  EXPECT_FLOAT_EQ(part_y(), 0);
  const int kept = counts->layouts;
  h->send(WindowResized{Size{400, 400}});  // other limits: laid out again
  EXPECT_EQ(counts->layouts, kept + 1);
  h->runtime().deliver(Msg("next"));  // a new build is laid out afresh
  EXPECT_EQ(counts->layouts, kept + 2);
}

// A 50 x 20 leaf that reads keys and answers each with `answer` alone,
// leaving the key to others.
class Answering final : public Widget {
 public:
  explicit Answering(std::function<void(Shell&)> answer) : answer_(std::move(answer)) {}
  Sizing size() const override { return {Length::fixed(50), Length::fixed(20)}; }
  EventKinds reads() const override { return EventKinds::of({EventKind::Keyboard}); }
  Node layout(Tree&, TextSystem&, const Limits&) override { return Node(Size{50, 20}); }
  void draw(const Tree&, WidgetRenderer&, const Theme&, const TextStyle&, Layout, Cursor, const Rectangle&) const override {}
  EventStatus update(Tree&, const Event&, Layout, Cursor, TextSystem&, Clipboard&, Shell& shell,
                     const Rectangle&) override {
    answer_(shell);
    return EventStatus::Ignored;
  }

 private:
  std::function<void(Shell&)> answer_;
};

// A key changes how a part looks only when one of its widgets answers it:
// each way of answering alone moves the part's revision, and no answer keeps it.
TEST(Lazy, AKeyMovesThePartsRevisionWhenAWidgetAnswersItInAnyWay) {
  const Rectangle caret{10, 10, 2, 16};
  const struct {
    const char* name;
    std::function<void(Shell&)> answer;
    bool moves;
  } cases[] = {
      {"no answer", [](Shell&) {}, false},
      {"a message", [](Shell& s) { s.publish(Msg("typed")); }, true},
      {"a message of any type", [](Shell& s) { s.publish_any(std::any(7)); }, true},
      {"the key captured", [](Shell& s) { s.capture_event(); }, true},
      {"a frame asked for", [](Shell& s) { s.request_redraw(); }, true},
      {"a frame asked for later", [](Shell& s) { s.request_redraw_at(s.now() + std::chrono::milliseconds(500)); }, true},
      {"a new layout asked for", [](Shell& s) { s.invalidate_layout(); }, true},
      {"the input method asked for", [caret](Shell& s) { s.request_input_method(InputMethodRequest::enabled_at(caret)); }, true},
      {"the input method asked for behind a field",
       [caret](Shell& s) { s.request_input_method_fallback(InputMethodRequest::enabled_at(caret)); }, true},
  };
  const std::shared_ptr<TextSystem> text = fonts();
  for (const auto& c : cases) {
    UserInterface ui(*text);
    MemoryClipboard clipboard;
    ui.rebuild(lazy(Part{}, [&c](const Part&) { return column(Answering(c.answer), fixed_space(50, 20)); }));
    ui.relayout({400, 300});
    const auto revision = [&] { return ui.tree().state_as<std::shared_ptr<Lazy::Kept>>()->revision; };
    const uint64_t before = revision();
    // Offered to the part alone: the window's own answer to some (a new layout) moves it too.
    Shell shell;
    ui.root()->update(ui.tree(), KeyPressed{Key::character("a"), 'a', {}, "a", false}, Layout(ui.layout()),
                      Cursor::at({10, 10}), *text, clipboard, shell, Rectangle{0, 0, 400, 300});
    EXPECT_EQ(revision() != before, c.moves) << c.name;
  }
}

struct Row {
  int index = 0;
  int edits = 0;
  bool operator==(const Row&) const = default;
};

// A list that builds only rows `variant` to `variant` + 4 below a space as
// tall as the rows above them, as the scene list does: "down" and "up" scroll
// it by a row, so each row's part stands at another place among the column's
// children; "edit" changes row 3. Each row is 40 high: row i's button is at
// y = 40 i + 10 wherever the list stands.
AppSpec row_list_app(std::shared_ptr<Counts> counts) {
  AppSpec spec;
  spec.view = [counts](const AppState& s) -> Element {
    const int edits = static_cast<int>(std::count(s.log.begin(), s.log.end(), "edit"));
    auto rows = column();
    if (s.variant > 0) rows.push(fixed_space(100, 40.f * static_cast<float>(s.variant)));
    for (int i = s.variant; i < s.variant + 5; ++i)
      rows.push(lazy(Row{i, i == 3 ? edits : 0}, [counts](const Row& r) -> Element {
        ++counts->builds;
        const std::string n = std::to_string(r.index);
        return column(button<Msg>(text("row " + n)).on_press("press " + n + "." + std::to_string(r.edits))
                          .width(Length::fixed(100)).height(Length::fixed(20)),
                      Probe(counts, "field " + n));
      }));
    return rows;
  };
  spec.react = [](AppState& s, const Msg& m) {
    if (m == "down") ++s.variant;
    if (m == "up") --s.variant;
    if (m.starts_with("focus ")) return task::focus<Msg>(WidgetId{"field " + m.substr(6)});
    if (m == "report")
      return task::operate_with<Msg>([] { return operation::find_focused(); }, [](std::any out) {
        auto id = std::any_cast<std::optional<WidgetId>>(out);
        return "focused " + (id ? id->name : std::string("none"));
      });
    return Task<Msg>::none();
  };
  return spec;
}

TEST(Lazy, RowsThatMoveAmongTheirSiblingsAreKeptAndOnlyNewOnesBuilt) {
  auto counts = std::make_shared<Counts>();
  auto h = launch(row_list_app(counts));
  EXPECT_EQ(counts->builds, 5);
  EXPECT_EQ(counts->layouts, 5);
  const struct {
    const char* message;
    int builds;  // each scroll by a row builds the one row that came in
  } steps[] = {{"down", 6}, {"down", 7}, {"up", 8}, {"edit", 9}, {"up", 10}, {"down", 11}};
  for (const auto& step : steps) {
    h->runtime().deliver(Msg(step.message));
    EXPECT_EQ(counts->builds, step.builds) << step.message;
    EXPECT_EQ(counts->layouts, step.builds) << step.message;  // a kept row keeps its layout too
  }
}

TEST(Lazy, AMovedRowKeepsItsFocusAndPressesAsItselfWhereItNowStands) {
  auto counts = std::make_shared<Counts>();
  auto h = launch(row_list_app(counts));
  const auto click_row = [&](int i) { h->send({move(10, 40.f * static_cast<float>(i) + 10), press(), release()}); };
  h->runtime().deliver(Msg("focus 2"));
  for (const char* m : {"down", "down", "report"}) h->runtime().deliver(Msg(m));
  click_row(3);
  h->runtime().deliver(Msg("edit"));  // row 3 built again in its place
  click_row(3);
  for (const char* m : {"up", "report"}) h->runtime().deliver(Msg(m));
  click_row(2);
  EXPECT_THAT(log_of(*h), ElementsAre("focus 2", "down", "down", "report", "focused field 2", "press 3.0", "edit",
                                      "press 3.1", "up", "report", "focused field 2", "press 2.0"));
}

}  // namespace
}  // namespace qirt::gui
