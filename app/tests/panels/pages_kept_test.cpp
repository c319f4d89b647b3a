// The pages' boxes are kept from one view pass to the next while what each
// shows is unchanged. After every edit in the real window the kept tree draws
// exactly what a tree built from nothing over the same state draws: every
// page image (which raster, at which version, where), every overlay's marks
// and caret, every quad and paragraph.

#include <gtest/gtest.h>

#include <sstream>

#include "app/state/messages/appearance.hpp"
#include "app/state/messages/comments.hpp"
#include "app/state/messages/pages_view.hpp"
#include "app/state/messages/structure.hpp"
#include "app/state/messages/typing.hpp"
#include "qirt/editor/caret.hpp"
#include "qirt/gui/operation.hpp"
#include "qirt/gui/renderer.hpp"
#include "../support/program_window.hpp"

namespace qirt {
namespace {

using gui::NamedKey;

// Everything a frame draws, in window coordinates, pages and canvases included.
class EverythingDrawn final : public gui::WidgetRenderer {
 public:
  // Each call becomes a line of text, so two drawings can be compared as strings and the first
  // difference shown. The bounds go through at(), which turns them into window coordinates.
  void fill_quad(const gui::Quad& quad, const gui::Background&) override {
    out_ << "quad " << at(quad.bounds) << '\n';
  }
  void fill_paragraph(const gui::Paragraph&, gui::Point origin, gui::Color color, const gui::Rectangle&) override {
    out_ << "text " << origin.x + offset_.x << ',' << origin.y + offset_.y << ' ' << color.r << ',' << color.a << '\n';
  }
  void draw_image(const gui::Image&, const gui::Rectangle& bounds, float) override { out_ << "image " << at(bounds) << '\n'; }
  void draw_svg(const gui::SvgHandle&, std::optional<gui::Color>, const gui::Rectangle& bounds) override {
    out_ << "svg " << at(bounds) << '\n';
  }
  // The frame's origin is moved into window coordinates, while its commands keep the frame's own.
  // The blink flag is written as well, so a mark that differs only in blinking still counts as a
  // difference.
  void draw_frame(const gui::canvas::Frame& frame, gui::Point origin) override {
    out_ << "frame " << origin.x + offset_.x << ',' << origin.y + offset_.y << ' ' << frame.size().width << 'x'
         << frame.size().height << '\n';
    for (const gui::canvas::DrawCommand& c : frame.commands())
      out_ << "  " << int(c.kind) << ' ' << c.rectangle.x << ',' << c.rectangle.y << ' ' << c.rectangle.width << 'x'
           << c.rectangle.height << ' ' << c.path.commands().size() << ' ' << c.color.r << ',' << c.color.g << ','
           << c.color.b << ',' << c.color.a << ' ' << c.blinks << '\n';
  }
  void draw_page(uint64_t key, const std::shared_ptr<const gui::PageRaster>& raster,
                 const gui::Rectangle& bounds) override {
    // The raster's address is written along with its version, so both trees must draw the very
    // same raster and not just an equal one. A page with no raster yet is written with version 0.
    out_ << "page " << key << ' ' << raster.get() << " v" << (raster ? raster->version : 0) << ' ' << at(bounds) << '\n';
  }
  void push_clip(const gui::Rectangle& bounds) override { out_ << "clip " << at(bounds) << '\n'; }
  void pop_clip() override { out_ << "unclip\n"; }
  // Translations nest: the offset is the sum of those now open, and the stack remembers each one
  // so that popping can take it off again. After -100 and then 20 the offset is -80, and one pop
  // brings it back to -100.
  void push_translation(gui::Vector v) override {
    translations_.push_back(v);
    offset_ = offset_ + v;
  }
  void pop_translation() override {
    // Needs a matching push before it, since back() on an empty vector is undefined.
    offset_ = offset_ - translations_.back();
    translations_.pop_back();
  }
  float scale_factor() const override { return 1; }
  std::string text() const { return out_.str(); }

 private:
  std::string at(const gui::Rectangle& r) const {
    std::ostringstream s;
    s << r.x + offset_.x << ',' << r.y + offset_.y << ' ' << r.width << 'x' << r.height;
    return s.str();
  }
  std::ostringstream out_;
  gui::Vector offset_;
  std::vector<gui::Vector> translations_;
};

std::string drawn(gui::UserInterface& ui, const App& app) {
  EverythingDrawn r;
  // The pointer is put outside the window for both trees, so a hover left over from an earlier
  // step cannot make them differ.
  ui.draw(r, main::theme(app), gui::TextStyle{theme::current_palette().text}, gui::Cursor::at({-1, -1}));
  return r.text();
}

// Where the scrollables with an id stand, which their widget state holds.
struct ScrollOffsets final : gui::Operation {
  std::vector<std::pair<gui::WidgetId, float>> offsets;
  void scrollable(gui::ScrollableState&, const gui::WidgetId* id, const gui::Rectangle&, const gui::Rectangle&,
                  gui::Vector translation) override {
    // A scrollable without an id is passed over, because the id is the only way to find its
    // counterpart in the other tree.
    if (id) offsets.emplace_back(*id, translation.y);
  }
};

// The window's tree as kept against one built from nothing over its state;
// the first line that differs, when one does.
::testing::AssertionResult draws_as_fresh(testing::ProgramWindow& w, gui::Size size) {
  gui::Runtime& runtime = w.host().runtime();
  const std::string kept = drawn(runtime.ui(), w.app());
  gui::UserInterface fresh(runtime.text());
  // Built from the same App and the same text service as the kept tree, so a difference can only
  // come from what the kept tree held on to.
  fresh.rebuild(view::view(w.app()));
  fresh.relayout(size);
  ScrollOffsets scrolled;
  (void)runtime.ui().operate(scrolled);
  // A new tree starts unscrolled, and these offsets live in the widgets, so they are copied across
  // before drawing. Otherwise a scrolled window would differ without any box being stale.
  for (const auto& [id, y] : scrolled.offsets) (void)fresh.operate(*gui::operation::scroll_to(id, {std::nullopt, y}));
  const std::string built = drawn(fresh, w.app());
  if (kept == built) return ::testing::AssertionSuccess();
  std::istringstream a(kept), b(built);
  std::string la, lb;
  // The empty body is intended: the loop stops at the first pair of lines that differ and leaves
  // them in la and lb for the message.
  while (std::getline(a, la) && std::getline(b, lb) && la == lb) {
  }
  return ::testing::AssertionFailure() << "kept: " << la << "\nfresh: " << lb;
}

std::string scenes_script() {
  std::string text;
  // Six scenes of 24 lines make 144 action paragraphs, enough for the four pages the test asks
  // for.
  for (int s = 0; s < 6; ++s) {
    text += "INT. ROOM " + std::to_string(s) + " - DAY\n\n";
    for (int i = 0; i < 24; ++i) text += "Scene " + std::to_string(s) + " line " + std::to_string(i) + " goes on.\n\n";
  }
  return text;
}

std::size_t pages_of(const App& app) { return app.layout.pages.size(); }

TEST(PagesKeptBoxes, DrawWhatAFreshTreeDrawsAfterEachEdit) {
  // Not const, and captured by reference in the steps: the resize step changes it, and the
  // comparison then lays the fresh tree out at the new size.
  gui::Size size{1360, 880};
  testing::ProgramWindow w([](App& app) {
    main::install_opened_document(app, fountain::parse(scenes_script()), std::nullopt, std::nullopt);
  }, size);
  // With several pages, an edit on one leaves others unchanged whose boxes can be kept, which is
  // the case under test.
  ASSERT_GE(pages_of(w.app()), 4u);
  ASSERT_TRUE(draws_as_fresh(w, size)) << "opened";
  const auto deliver = [&](Message m) { w.deliver(std::move(m)); };

  const auto scroll_down = [&] {
    const float before = w.app().scroll_y;
    // The pointer has to be over the pages first, since the wheel acts on what is under it.
    w.move({700, 500});
    for (int i = 0; i < 12; ++i) w.host().send(gui::WheelScrolled{gui::WheelScrolled::Unit::Lines, 0, -6});
    w.host().pump();
    // Makes sure the window really scrolled, as the steps after this one rely on being far from
    // the top.
    EXPECT_GT(w.app().scroll_y, before + 1000);
  };
  struct Step {
    const char* what;
    std::function<void()> act;
  };
  // The steps run on one window and build on each other, so their order matters: each undo reverts
  // the step before it, and the zoom of 0.8 cancels the earlier 1.25. A new step in between
  // changes what the later ones start from.
  const Step steps[] = {
      {"typing", [&] { w.type("Typed words"); }},
      {"Enter until a page is added",
       [&] {
         const std::size_t before = pages_of(w.app());
         // Stops as soon as the page count changes. The limit of 80 keeps the test from running
         // forever if it does not, and the check below then fails.
         for (int i = 0; i < 80 && pages_of(w.app()) == before; ++i) w.named(NamedKey::Enter);
         EXPECT_GT(pages_of(w.app()), before);
       }},
      {"undo", [&] { w.ctrl('z'); }},
      {"the caret moved", [&] { w.named(NamedKey::ArrowLeft); }},
      {"a selection", [&] { w.named(NamedKey::ArrowLeft, gui::Modifiers{.shift = true}); }},
      {"the selection grown", [&] { w.named(NamedKey::ArrowLeft, gui::Modifiers{.shift = true}); }},
      {"the selection gone", [&] { w.named(NamedKey::ArrowRight); }},
      {"a scene deleted", [&] { deliver(msg::DeleteScene{1}); }},
      {"undo of the deletion", [&] { w.ctrl('z'); }},
      {"a comment added",
       [&] {
         // The composer must be open before it can take text, and the text must be there before it
         // is submitted; closing the overlays brings the pages back into plain view.
         deliver(msg::OpenComments{std::nullopt});
         deliver(msg::CommentEdited{gui::TextEdit(gui::edit::Insert{'x'})});
         deliver(MessageTag::SubmitComment);
         deliver(MessageTag::CloseOverlays);
       }},
      {"the night page", [&] { deliver(msg::SetDarkPage{true}); }},
      {"typing on the night page", [&] { w.type("ab"); }},
      {"the day page", [&] { deliver(msg::SetDarkPage{false}); }},
      {"zoomed in", [&] { deliver(msg::ZoomBy{1.25f}); }},
      {"scrolled down zoomed", scroll_down},
      {"typing zoomed", [&] { w.type("cd"); }},
      {"zoomed back", [&] { deliver(msg::ZoomBy{0.8f}); }},
      {"scrolled down", scroll_down},
      {"typing scrolled away", [&] { w.type("e"); }},
      {"a smaller window",
       [&] {
         // Set before the event is sent, so that the window and the fresh tree agree on the size.
         size = {1000, 700};
         w.host().send(gui::WindowResized{size});
         w.host().pump();
       }},
      {"typing in the smaller window", [&] { w.type("f"); }},
  };
  for (const Step& s : steps) {
    s.act();
    // Compared after every step and without stopping at a failure, so the report names each step
    // that left something stale.
    EXPECT_TRUE(draws_as_fresh(w, size)) << s.what;
  }
}

}  // namespace
}  // namespace qirt
