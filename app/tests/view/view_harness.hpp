#pragma once
// Shows one builder's element the way the window does, over the shipped
// fonts: layout, events that collect the messages it sends, a recorded draw,
// the inspection pass, and a rendered frame for pixel checks and PNGs.

#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "../ui_support/fonts.hpp"
#include "app/state/message.hpp"
#include "app/ui/theme.hpp"
#include "app/ui/script_text.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/headless.hpp"
#include "qirt/gui/operation.hpp"
#include "qirt/gui/recording.hpp"
#include "qirt/gui/task.hpp"
#include "qirt/gui/user_interface.hpp"

namespace qirt::testing {

// The interface language for as long as it lives.
struct InterfaceLanguage {
  explicit InterfaceLanguage(bool urdu) { theme::set_interface_language(urdu ? theme::kUrduInterface : 0); }
  ~InterfaceLanguage() { theme::set_interface_language(0); }
};

class ViewHarness {
 public:
  explicit ViewHarness(std::function<gui::Element()> build, gui::Size window = {600, 400})
      : build_(std::move(build)), window_(window), ui_(fonts_.system()) {
    ui_.rebuild(build_());
    ui_.relayout(window_);
  }

  void move(gui::Point p) { send(gui::CursorMoved{p}); }
  void press() { send(gui::ButtonPressed{gui::MouseButton::Left}); }
  void release() { send(gui::ButtonReleased{gui::MouseButton::Left}); }
  void click(gui::Point p) { move(p), press(), release(); }
  void send(const gui::Event& e) {
    if (const auto* m = std::get_if<gui::CursorMoved>(&e)) pointer_ = m->position;
    gui::Shell shell;
    ui_.update(e, gui::Cursor::at(pointer_), clipboard_, shell);
    for (std::any& m : shell.messages()) messages.push_back(std::any_cast<Message>(m));
    ui_.rebuild(build_());  // a new view pass, as after every event
    ui_.relayout(window_);
  }

  // Runs a task's widget operations (a scroll, a focus) on this view, as the
  // window would after its next layout; what it emits is collected.
  void run(const gui::Task<Message>& task) {
    struct Context final : gui::TaskContext {
      gui::UserInterface& ui;
      explicit Context(gui::UserInterface& u) : ui(u) {}
      gui::Poster poster() override {
        return [](std::function<void()> f) { f(); };
      }
      void execute(std::function<void()> work) override { work(); }
      void operate(std::function<std::unique_ptr<gui::Operation>()> make, std::function<void(std::any)> done) override {
        std::unique_ptr<gui::Operation> operation = make();
        done(ui.operate(*operation));
      }
      gui::Platform& platform() override { throw std::logic_error("no platform in a view harness"); }
    } context(ui_);
    task.start(context, [this](Message m) { messages.push_back(std::move(m)); }, [] {});
    ui_.relayout(window_);
  }

  // A view pass with no event, as after a message from elsewhere (a timer).
  void rebuild() {
    ui_.rebuild(build_());
    ui_.relayout(window_);
  }

  gui::RecordingRenderer draw() {
    gui::RecordingRenderer r(window_);
    ui_.draw(r, theme::toolkit_theme(), gui::TextStyle{theme::current_palette().text}, gui::Cursor::at(pointer_));
    return r;
  }
  std::vector<gui::InspectedWidget> inspect() {
    gui::Element root = build_();
    gui::Tree tree = gui::Tree::of(root.widget());
    gui::Node node = root->layout(tree, fonts_.system(), gui::Limits(gui::Size{}, window_));
    return gui::inspect(root, tree, node, fonts_.system());
  }
  // The first widget of `kind` in depth-first order; fails the test when none.
  gui::InspectedWidget first(const std::string& kind) {
    for (const gui::InspectedWidget& w : inspect())
      if (w.kind == kind) return w;
    ADD_FAILURE() << "no " << kind;
    return {};
  }
  // The ids of the widgets that take the keyboard focus, in tree order.
  std::vector<std::string> focusable_ids() {
    struct Collector final : gui::Operation {
      std::vector<std::string> ids;
      void focusable(gui::Focusable&, const gui::WidgetId* id) override {
        if (id) ids.push_back(id->name);
      }
    } collector;
    gui::Element root = build_();
    gui::Tree tree = gui::Tree::of(root.widget());
    gui::Node node = root->layout(tree, fonts_.system(), gui::Limits(gui::Size{}, window_));
    root->operate(tree, gui::Layout(node), fonts_.system(), collector);
    return collector.ids;
  }
  // The pointer's shape over `p`.
  gui::Interaction interaction_at(gui::Point p) const { return ui_.mouse_interaction(gui::Cursor::at(p)); }
  const gui::Node& layout() const { return ui_.layout(); }
  bool has_overlay() const { return ui_.has_overlay(); }
  gui::Rectangle overlay_bounds() const { return ui_.overlay_bounds(); }

  std::vector<Message> messages;

 private:
  ShippedFonts fonts_;
  std::function<gui::Element()> build_;
  gui::Size window_;
  gui::UserInterface ui_;
  gui::MemoryClipboard clipboard_;
  gui::Point pointer_{-1, -1};
};

// Two colours equal to within float rounding.
inline bool same_colour(gui::Color a, gui::Color b) {
  return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f &&
         std::abs(a.a - b.a) < 1e-4f;
}

// The element in a box exactly `width` wide, as a screen's column gives it.
inline gui::Element sized(gui::Element e, float width) {
  gui::Container c(std::move(e));
  c.width(gui::Length::fixed(width));
  return c;
}

// The first recorded paragraph whose text holds `text` (Urdu texts gain a leading mark).
// Whether two views draw alike: every paragraph, quad and icon the same.
inline bool same_drawing(const gui::RecordingRenderer& a, const gui::RecordingRenderer& b) {
  return a.paragraphs() == b.paragraphs() && a.quads() == b.quads() && a.svgs() == b.svgs();
}

inline const gui::RecordedParagraph* paragraph_with(const gui::RecordingRenderer& r, std::string_view text) {
  for (const gui::RecordedParagraph& p : r.paragraphs())
    if (p.text.find(text) != std::string::npos) return &p;
  return nullptr;
}

// A view kept from pass to pass, and whether it draws what the same view
// built afresh draws: parts kept while their facts are equal must not lag.
class KeptView {
 public:
  KeptView(std::function<gui::Element()> build, gui::Size window) : build_(build), window_(window), kept_(build, window) {}
  // A view pass after an edit, then the kept view against a fresh one.
  ::testing::AssertionResult matches_fresh() {
    kept_.rebuild();
    ViewHarness fresh(build_, window_);
    const gui::RecordingRenderer a = kept_.draw(), b = fresh.draw();
    if (same_drawing(a, b)) return ::testing::AssertionSuccess();
    auto result = ::testing::AssertionFailure() << "kept:";
    for (const gui::RecordedParagraph& p : a.paragraphs()) result << " \"" << p.text << "\"";
    result << "\nfresh:";
    for (const gui::RecordedParagraph& p : b.paragraphs()) result << " \"" << p.text << "\"";
    return result;
  }
  bool shows(std::string_view text) {
    const gui::RecordingRenderer r = kept_.draw();
    return paragraph_with(r, text) != nullptr;
  }

 private:
  std::function<gui::Element()> build_;
  gui::Size window_;
  ViewHarness kept_;
};

// Whether the paragraph's whole pages stand left of its eighths, as laid out
// from its recorded text: the digit before the en space against the one after.
inline bool whole_pages_first(const gui::RecordedParagraph& p) {
  gui::ParagraphSpec spec = gui::ParagraphSpec::plain(p.text, p.font, p.size);
  if (!p.spans.empty()) spec.spans = p.spans;
  spec.wrapping = gui::Wrapping::None;
  const auto laid = gui::TextSystem::current()->layout(spec);
  const std::size_t space = p.text.find("\u2002");
  if (space == std::string::npos || space == 0) return false;
  std::size_t whole = space - 1;  // the last digit's first byte
  while (whole > 0 && (static_cast<unsigned char>(p.text[whole]) & 0xC0) == 0x80) --whole;
  const auto x_of = [&](std::size_t byte) {
    for (const gui::Cluster& c : laid->first_line_clusters())
      if (c.start <= byte && byte < c.end) return c.x;
    return -1.0f;
  };
  return x_of(whole) >= 0 && x_of(whole) < x_of(space + 3);
}

// A frame of the element rendered by the headless host; with `png`, also written there.
// `blink_shown`, when given, is the blink phase the frame shows (as the program's).
inline gui::Screenshot render(std::function<gui::Element()> build, gui::Size window,
                              const std::filesystem::path& png = {}, std::function<bool()> blink_shown = {}) {
  gui::Program<int, Message> program;
  program.boot = [] { return std::pair{0, gui::Task<Message>::none()}; };
  program.update = [](int&, Message) { return gui::Task<Message>::none(); };
  program.view = [build](const int&) { return build(); };
  if (blink_shown) program.blink_shown = [blink_shown](const int&) { return blink_shown(); };
  program.theme = [](const int&) { return theme::toolkit_theme(); };
  gui::TextSettings settings;
  settings.font_dirs = {QIRT_FONTS_DIR, std::string(QIRT_FONTS_DIR) + "/ui"};
  settings.language = ui::interface_shaping_language;
  auto text = gui::TextSystem::create(settings);
  EXPECT_TRUE(text);
  auto host = gui::Headless::start(std::move(program), text.value(), gui::HeadlessSettings{window, 1});
  gui::Screenshot shot = host->frame();
  if (!png.empty()) {
    EXPECT_TRUE(gui::write_png(shot, png));
  }
  return shot;
}

}  // namespace qirt::testing
