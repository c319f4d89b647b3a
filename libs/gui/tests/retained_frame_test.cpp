// The kept frame: after each change, drawing only what changed gives the
// pixels of the whole frame drawn afresh.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <sstream>

#include "fixture.hpp"
#include "qirt/gui/cairo/retained_frame.hpp"
#include "qirt/gui/canvas.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/image.hpp"
#include "qirt/gui/lazy.hpp"
#include "qirt/gui/scrollable.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/stack.hpp"
#include "qirt/gui/text_widget.hpp"

namespace qirt::gui {
namespace {

using testing::fonts;
using Msg = std::string;

// Pages are shown at half this size, 150 x 210, so at device scale 2 one raster pixel meets one
// device pixel. Bands have to end by row 420, as with_band checks no range.
constexpr uint32_t kPageWidth = 300, kPageHeight = 420;

// Fills an opaque page whose bytes change with the position, so a part drawn in the wrong place or
// left over shows as a difference. The values wrap at 256: at x = 40, y = 10 and seed 0 the bytes
// are 280 - 256 = 24, 30 and 40 ^ 10 = 34. The seed shifts just the first byte, which is enough to
// tell two pages apart.
std::shared_ptr<PageRaster> page_raster(uint8_t seed) {
  auto r = std::make_shared<PageRaster>();
  r->width = kPageWidth, r->height = kPageHeight;
  r->pixels.resize(size_t{kPageWidth} * kPageHeight * 4);
  for (uint32_t y = 0; y < kPageHeight; ++y)
    for (uint32_t x = 0; x < kPageWidth; ++x) {
      uint8_t* p = &r->pixels[(size_t{y} * kPageWidth + x) * 4];
      p[0] = static_cast<uint8_t>(x * 7 + seed), p[1] = static_cast<uint8_t>(y * 3), p[2] = static_cast<uint8_t>(x ^ y);
      p[3] = 255;
    }
  return r;
}

// A copy of the raster with rows [first, end) drawn again, as the band redraw
// does; the update may list more rows than changed (a band is drawn whole).
std::shared_ptr<PageRaster> with_band(const PageRaster& from, uint32_t first, uint32_t end, uint8_t ink,
                                      std::optional<std::pair<uint32_t, uint32_t>> listed = std::nullopt) {
  auto r = std::make_shared<PageRaster>(from);
  r->version = from.version + 1;
  for (uint32_t y = first; y < end; ++y)
    for (uint32_t x = 20; x < 200; ++x) {
      uint8_t* p = &r->pixels[(size_t{y} * kPageWidth + x) * 4];
      p[0] = p[1] = p[2] = ink;
    }
  // The copy carries the earlier entries along, so two bands added before one frame leave two
  // entries, each under its own version.
  r->updates.push_back({r->version, listed ? listed->first : first, listed ? listed->second : end});
  return r;
}

// State of the first program. A page is changed by putting a new raster in its pointer, so an
// untouched page keeps its pointer from frame to frame.
struct Scene {
  std::string typed = "Typed";
  bool caret = true;
  bool panel = false;
  bool popup = false;
  std::shared_ptr<PageRaster> first = page_raster(0), second = page_raster(90);
};

ContainerStyle shadowed(const Theme&) {
  ContainerStyle s;
  s.background = Background(Color::rgb8(250, 250, 246));
  s.border = Border{Color::rgb8(120, 120, 140), 1.5f, Radius(7)};
  // The shadow reaches past the container's bounds, so opening or closing it changes pixels
  // outside its box. At 0.3 alpha it would also come out darker if drawn a second time over pixels
  // that already hold it.
  s.shadow = Shadow{Color{0, 0, 0, 0.3f}, {2.5f, 3.5f}, 12};
  return s;
}

// Lays out a line of text with a caret, a scrollable of pages under it, an optional side panel and
// a popup pinned on top. Many sizes are fractions, so edges fall inside device pixels even at
// scale 2: the body's padding of 3.25 becomes 6.5.
Element view(const Scene& s) {
  std::vector<Element> pages;
  pages.push_back(page_image(1, s.first).width(Length::fixed(kPageWidth / 2.f)).height(Length::fixed(kPageHeight / 2.f)));
  pages.push_back(text("Between the pages, a line of text: منظر"));
  pages.push_back(page_image(2, s.second).width(Length::fixed(kPageWidth / 2.f)).height(Length::fixed(kPageHeight / 2.f)));
  pages.push_back(text("After the pages"));
  std::vector<Element> line;
  line.push_back(text(s.typed).size(15.5f));
  // The caret's 1.5 x 17 space stays when it is off and just the background goes, so a blink moves
  // nothing in the line.
  line.push_back(container(fixed_space(1.5f, 17)).style([on = s.caret](const Theme&) {
    ContainerStyle c;
    if (on) c.background = Background(Color::rgb8(20, 20, 30));
    return c;
  }));
  static const Image icon = [] {
    std::vector<uint8_t> px(16 * 16 * 4);
    for (size_t i = 0; i < px.size(); i += 4) px[i] = uint8_t(i), px[i + 1] = 90, px[i + 2] = uint8_t(255 - i), px[i + 3] = 200;
    return Image::from_rgba(16, 16, std::move(px));
  }();
  line.push_back(image(icon).width(Length::fixed(13.5f)).height(Length::fixed(13.5f)));
  std::vector<Element> main;
  main.push_back(container(row(std::move(line)).spacing(0.5f)).width(Length::fill()).style([](const Theme&) {
    ContainerStyle c;
    c.background = Background(Gradient{0.3f, {{0, Color::rgb8(240, 230, 250)}, {1, Color::rgb8(200, 230, 210)}}});
    return c;
  }));
  main.push_back(scrollable<Msg>(column(std::move(pages)).spacing(13.3f).padding(Padding::all(9.7f)))
                     .id(WidgetId("pages"))
                     .height(Length::fill()));
  std::vector<Element> body;
  body.push_back(container(column(std::move(main)).width(Length::fill()).height(Length::fill())).width(Length::fill()).height(Length::fill()).padding(3.25f));
  if (s.panel)
    body.push_back(container(column(text("Panel").size(18), text("Notes on the scene, wrapped over lines as a panel does.")))
                       .width(Length::fixed(131.5f))
                       .height(Length::fill())
                       .padding(8)
                       .style(shadowed));
  Element popup = fixed_space(0, 0);
  if (s.popup)
    popup = container(column(text("Cut"), text("Copy"), text("Paste"))).padding(6).width(Length::fixed(90)).style(shadowed);
  return stack(row(std::move(body)).width(Length::fill()).height(Length::fill()), pin(std::move(popup), Point{57.3f, 41.6f}));
}

std::unique_ptr<Headless> start(float device_scale) {
  Program<Scene, Msg> p;
  p.boot = [] { return std::pair{Scene{}, Task<Msg>::none()}; };
  p.update = [](Scene& s, const Msg& m) {
    if (m == "type") s.typed += "a";
    if (m == "urdu") s.typed += " سلام";
    if (m == "blink") s.caret = !s.caret;
    if (m == "panel") s.panel = !s.panel;
    if (m == "popup") s.popup = !s.popup;
    if (m == "band") s.first = with_band(*s.first, 100, 131, 30);
    if (m == "wide band") s.first = with_band(*s.first, 150, 158, 120, std::pair{60u, 260u});
    // Two versions pass within one message, so the next frame has to pick up both updates at once.
    // The second band runs to 420, the raster's full height.
    if (m == "band again") s.second = with_band(*with_band(*s.second, 10, 12, 200), 400, 420, 60);
    return Task<Msg>::none();
  };
  p.view = view;
  return Headless::start(p, fonts(), {{420, 300}, device_scale, {}});
}

// A description of where two frames differ, empty when they do not.
std::string difference(const Screenshot& a, const Screenshot& b) {
  if (a.width != b.width || a.height != b.height) return "sizes differ";
  size_t count = 0, first = 0;
  // Compares whole four-byte pixels and rests on the size check before it to index both buffers.
  // `first` is a pixel index, turned into a place by the width: index 1000 in a frame 420 wide is
  // (160, 2).
  for (size_t i = 0; i < a.rgba.size(); i += 4)
    if (std::memcmp(&a.rgba[i], &b.rgba[i], 4) != 0 && count++ == 0) first = i / 4;
  if (count == 0) return {};
  std::ostringstream out;
  out << count << " pixels differ, the first at (" << first % a.width << ", " << first / a.width << ")";
  return out.str();
}

// The frame the kept drawing gives, checked against the one drawn whole from nothing.
Screenshot expect_frame_drawn_whole(Headless& h, const std::string& step, float scale) {
  // The host's frame comes first, as it brings the kept pixels up to date. The whole one is then
  // drawn from the same runtime through a new cache, so a stale cache entry cannot be in both
  // pictures and go unnoticed.
  Screenshot partial = h.frame();
  CairoCache fresh;
  Screenshot whole = render_to_image(h.runtime(), fresh, scale);
  EXPECT_EQ(difference(partial, whole), "") << step << " at scale " << scale;
  return partial;
}

class RetainedFrames : public ::testing::TestWithParam<float> {};

// Plays the steps on one host, each from the frame the step before it left, so their order is part
// of the test. After a step the frame must match one drawn whole, and where `partial` is set the
// damage must also cover less than the window. A false `partial` asks for nothing more: drawing in
// part is allowed there.
TEST_P(RetainedFrames, DrawingWhatChangedGivesTheWholeFrame) {
  const float scale = GetParam();
  auto h = start(scale);
  h->frame();
  struct Step {
    std::string name;
    std::function<void(Headless&)> act;
    // Small enough to be drawn in part: at device scale 2 pages are copied pixel
    // for pixel, at scale 1 sampled from two raster pixels to one, evenly.
    bool partial;
  };
  auto message = [](const Msg& m) { return [m](Headless& host) { host.runtime().deliver(m); }; };
  auto wheel = [](float y) {
    return [y](Headless& host) {
      // The wheel acts where the pointer is, so the pointer goes over the pages first. Scrolling
      // by -37.3 and later by 37.3 brings them back to where they were.
      host.send(CursorMoved{{90, 150}});
      host.send(WheelScrolled{WheelScrolled::Unit::Pixels, 0, y});
    };
  };
  const std::vector<Step> steps = {
      {"a letter typed", message("type"), true},
      {"another letter", message("type"), true},
      {"an Urdu word typed: the line grows", message("urdu"), false},
      {"the caret blinks off", message("blink"), true},
      {"the caret blinks on", message("blink"), true},
      {"a band of a page redrawn", message("band"), true},
      {"two bands of the other page", message("band again"), true},
      {"a band listed wider than what changed", message("wide band"), true},
      {"nothing changed", [](Headless&) {}, true},
      {"scrolled a fraction", wheel(-37.3f), false},
      // Pages cut across device pixels are drawn whole.
      {"a band redrawn after the scroll", message("band"), false},
      {"scrolled back", wheel(37.3f), false},
      {"a panel opens", message("panel"), false},
      {"a letter with the panel open", message("type"), true},
      {"a popup opens over the panel", message("popup"), true},
      {"the caret blinks under the popup", message("blink"), true},
      {"the popup closes", message("popup"), true},
      {"the panel closes", message("panel"), false},
      {"the window grows", [](Headless& host) { host.send(WindowResized{{470, 333}}); }, false},
      {"a letter in the larger window", message("type"), true},
      {"the window shrinks", [](Headless& host) { host.send(WindowResized{{400, 290}}); }, false},
      {"a band after the resize", message("band"), true},
  };
  for (const Step& step : steps) {
    step.act(*h);
    const Screenshot partial = expect_frame_drawn_whole(*h, step.name, scale);
    // A full redraw counts at least `all` pixels and fails the strict comparison; at scale 2 the
    // first window has 840 * 600 = 504000. Overlapping boxes would be counted twice, which can
    // only make the check stricter.
    int64_t drawn = 0;
    for (const DeviceBox& b : h->retained_frame().last_damage()) drawn += b.area();
    const int64_t all = int64_t{partial.width} * partial.height;
    if (step.partial) {
      EXPECT_LT(drawn, all) << step.name << ": " << drawn << " of " << all << " pixels drawn";
    }
  }
}

// Covers the suite's test defined further down as well as the one above.
INSTANTIATE_TEST_SUITE_P(Scales, RetainedFrames, ::testing::Values(1.f, 2.f));

// A view of lazy parts, as the application's is: rows of buttons, a page, a
// line with a blinking caret, a part with a scrollable of its own; a popup
// over them, a theme of the state's.
struct Parts {
  std::vector<std::string> rows = {"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine", "Ten"};
  std::string typed = "Typed";
  float caret = 60;
  // `shown` and `dark` are not read by the view: they reach the frame through the program's
  // blink_shown and theme.
  bool shown = true, popup = false, dark = false;
  std::shared_ptr<PageRaster> page = page_raster(40);
};

// Hands the caret to fill_blinking whatever the blink's state; the program's blink_shown decides
// if it is seen. The colours come from the theme, so a change of theme alters this drawing though
// the state that keys its part is the same.
struct LineCaret {
  using State = int;
  float x;
  void draw(const State&, canvas::Frame& frame, const Theme& theme, Rectangle, Cursor) const {
    frame.fill_rectangle({4, 4, 8, 8}, theme.palette.primary);
    frame.fill_blinking({x, 2, 1.5f, 17}, theme.palette.text);
  }
  std::pair<EventStatus, std::optional<Msg>> update(State&, const Event&, Rectangle, Cursor) const { return {EventStatus::Ignored, {}}; }
  Interaction mouse_interaction(const State&, Rectangle, Cursor) const { return Interaction::None; }
};

// The lazy parts are keyed by the state they are built from and built anew when that key changes,
// so a letter typed touches the line's part and leaves the rows and the page kept. Whatever a
// builder reads has to come in through its key; a value taken from elsewhere would go stale.
Element parts_view(const Parts& s) {
  std::vector<Element> list;
  // The key is constant, yet the scroll offset inside can change: the frame has to follow that
  // without the part being rebuilt.
  list.push_back(lazy(0, [](int) -> Element {
    std::vector<Element> lines;
    for (int i = 0; i < 8; ++i) lines.push_back(text("A line of its own scrollable " + std::to_string(i)));
    return scrollable<Msg>(column(std::move(lines))).id(WidgetId("inner")).height(Length::fixed(50)).width(Length::fixed(200));
  }));
  for (const std::string& r : s.rows)
    list.push_back(lazy(r, [](const std::string& name) -> Element {
      return button<Msg>(text(name).size(13)).on_press(name).width(Length::fixed(140));
    }));
  list.push_back(lazy(std::pair{s.page, s.page->version}, [](const auto& page) -> Element {
    return page_image(5, page.first).width(Length::fixed(kPageWidth / 2.f)).height(Length::fixed(kPageHeight / 2.f));
  }));
  std::vector<Element> main;
  main.push_back(lazy(std::tuple{s.typed, s.caret}, [](const auto& line) -> Element {
    return stack(text(std::get<0>(line)).size(15), canvas_of<Msg>(LineCaret{std::get<1>(line)}).width(Length::fill()).height(Length::fixed(22)));
  }));
  main.push_back(scrollable<Msg>(column(std::move(list)).spacing(6).padding(Padding::all(5.5f)))
                     .id(WidgetId("list"))
                     .height(Length::fill()));
  Element popup = fixed_space(0, 0);
  if (s.popup)
    popup = container(column(text("Cut"), text("Copy"), text("Paste"))).padding(6).width(Length::fixed(90)).style(shadowed);
  return stack(column(std::move(main)).width(Length::fill()).height(Length::fill()), pin(std::move(popup), Point{167.3f, 61.6f}));
}

std::unique_ptr<Headless> start_parts(float device_scale) {
  Program<Parts, Msg> p;
  p.boot = [] { return std::pair{Parts{}, Task<Msg>::none()}; };
  p.update = [](Parts& s, const Msg& m) {
    if (m == "type") s.typed += "a", s.caret += 7, s.shown = true;
    if (m == "caret") s.caret -= 7, s.shown = true;
    if (m == "blink") s.shown = !s.shown;
    if (m == "popup") s.popup = !s.popup;
    if (m == "dark") s.dark = !s.dark;
    if (m == "band") s.page = with_band(*s.page, 30, 52, 10);
    // Index 2 is "Three" while no row has been removed, so the rename has to come before the
    // removal.
    if (m == "rename") s.rows[2] = "Three, renamed";
    if (m == "remove") s.rows.erase(s.rows.begin() + 1);
    return Task<Msg>::none();
  };
  p.view = parts_view;
  p.theme = [](const Parts& s) { return s.dark ? Theme::dark() : Theme::light(); };
  p.blink_shown = [](const Parts& s) { return s.shown; };
  return Headless::start(p, fonts(), {{380, 420}, device_scale, {}});
}

// Takes kept parts through edits, hovering, scrolling, a theme and new window sizes, and asks for
// the same picture as a whole drawing after each step. Where `little` is set, most of the drawing
// must also come from the last frame; the other steps are checked for the picture alone.
TEST_P(RetainedFrames, KeptPartsGiveTheWholeFrameAndListLittle) {
  const float scale = GetParam();
  auto h = start_parts(scale);
  h->frame();
  struct Step {
    std::string name;
    std::function<void(Headless&)> act;
    // Most of the frame's drawing is taken over from the last frame.
    bool little;
  };
  auto message = [](const Msg& m) { return [m](Headless& host) { host.runtime().deliver(m); }; };
  auto move_to = [](Point p) { return [p](Headless& host) { host.send(CursorMoved{p}); }; };
  // The point picks which scrollable moves: (60, 50) lies in the inner one, while x = 250 is past
  // its right edge at 5.5 + 200 = 205.5, so the outer list scrolls.
  auto wheel = [](Point at, float y) {
    return [at, y](Headless& host) {
      host.send(CursorMoved{at});
      host.send(WheelScrolled{WheelScrolled::Unit::Pixels, 0, y});
    };
  };
  const std::vector<Step> steps = {
      {"a letter typed", message("type"), true},
      {"another letter", message("type"), true},
      {"the caret moved back", message("caret"), true},
      {"the caret blinks off", message("blink"), true},
      {"a letter while it is off", message("type"), true},
      {"a band of the kept page redrawn", message("band"), true},
      {"the pointer over a kept row's button", move_to({40, 100}), false},
      {"a letter under the pointer", message("type"), false},
      {"pressed", [](Headless& host) { host.send(ButtonPressed{}); }, false},
      {"released", [](Headless& host) { host.send(ButtonReleased{}); }, false},
      {"the pointer away", [](Headless& host) { host.send(CursorLeft{}); }, false},
      {"a letter again", message("type"), true},
      {"a row rebuilt, the others kept", message("rename"), true},
      {"a popup opens over kept parts", message("popup"), true},
      {"a letter under the popup", message("type"), true},
      {"the popup closes", message("popup"), true},
      {"the kept part's own scrollable scrolled", wheel({60, 50}, -13.5f), false},
      {"a letter after that", message("type"), true},
      {"the list scrolled", wheel({250, 100}, -21.7f), false},
      {"a letter in the scrolled list", message("type"), true},
      {"a row removed", message("remove"), false},
      {"the theme changes", message("dark"), false},
      {"a letter in the dark", message("type"), true},
      {"the window grows", [](Headless& host) { host.send(WindowResized{{420, 350}}); }, false},
      {"a letter in the larger window", message("type"), true},
  };
  for (const Step& step : steps) {
    step.act(*h);
    expect_frame_drawn_whole(*h, step.name, scale);
    const RetainedFrame::Counts& c = h->retained_frame().last_counts();
    if (step.little) {
      // This holds when fewer items were listed than taken over: 10 listed and 30 taken give 20 <
      // 40, while 20 and 20 give 40 < 40 and fail.
      EXPECT_LT(c.listed * 2, c.listed + c.taken) << step.name << ": " << c.listed << " listed, " << c.taken << " taken";
    }
  }
}

TEST(RetainedFrame, AKeyListsAndDrawsOnlyTheChangedPart) {
  auto h = start_parts(2);
  h->frame();
  h->runtime().deliver(Msg("type"));
  h->frame();
  const RetainedFrame::Counts kept = h->retained_frame().last_counts();
  // The same key with every part listed again.
  auto again = start_parts(2);
  // Set before the first frame, so this host has no kept part to take over at any point.
  again->retained_frame().set_keep_parts(false);
  again->frame();
  again->runtime().deliver(Msg("type"));
  again->frame();
  const RetainedFrame::Counts all = again->retained_frame().last_counts();
  // Items are either listed or taken over, so the two counts of the first host must add up to the
  // full listing of the second.
  EXPECT_EQ(kept.listed + kept.taken, all.listed) << "the same drawing either way";
  EXPECT_EQ(all.taken, 0u);
  // The typed line's part (text, canvas) and what lies outside the parts.
  EXPECT_LE(kept.listed, 12u) << kept.listed << " of " << all.listed << " listed";
  EXPECT_EQ(kept.drawn, all.drawn);
  EXPECT_EQ(kept.pixels, all.pixels);
  // The bound is a strip 60 high across the window, 760 * 120 = 91200 device pixels out of 760 *
  // 840 = 638400.
  EXPECT_LT(kept.pixels, 380 * 2 * 60 * 2) << "only the typed line's strip";
  EXPECT_EQ(difference(h->frame(), again->frame()), "");
}

TEST(RetainedFrame, AnUnchangedFrameDrawsNothingAndBandsOnlyTheirRows) {
  auto h = start(2);
  h->frame();
  h->frame();
  EXPECT_TRUE(h->retained_frame().last_damage().empty());
  h->runtime().deliver(Msg("band"));
  h->frame();
  const auto& damage = h->retained_frame().last_damage();
  ASSERT_EQ(damage.size(), 1u);
  // Rows 100-131 of a raster at half size, at device scale 2: 31 device rows and the sampling margin.
  EXPECT_LE(damage[0].y1 - damage[0].y0, 31 + 4);
  // The band's own columns run from 20 to 199, but an update names rows alone, so the box may be
  // as wide as the page: 300 and a margin.
  EXPECT_LE(damage[0].x1 - damage[0].x0, int(kPageWidth) + 4);
  // A band listed as rows 60-260 of which only 150-158 changed: those rows only
  // (a page copied pixel for pixel needs no margin).
  h->runtime().deliver(Msg("wide band"));
  h->frame();
  ASSERT_EQ(h->retained_frame().last_damage().size(), 1u);
  EXPECT_EQ(h->retained_frame().last_damage()[0].y1 - h->retained_frame().last_damage()[0].y0, 8);
}

// A caret on a canvas over a gradient and a page, blinking by a blink
// subscription; "move" moves it and shows it, as a key does.
struct Blinking {
  bool shown = true;
  float x = 40;
};

struct CaretCanvas {
  using State = int;
  float x;
  void draw(const State&, canvas::Frame& frame, const Theme&, Rectangle, Cursor) const {
    frame.fill_rectangle({10, 10, 30, 8}, Color::rgb8(200, 120, 40));
    frame.fill_blinking({x, 12.5f, 1.5f, 21}, Color::rgb8(20, 20, 30));
  }
  std::pair<EventStatus, std::optional<Msg>> update(State&, const Event&, Rectangle, Cursor) const { return {EventStatus::Ignored, {}}; }
  Interaction mouse_interaction(const State&, Rectangle, Cursor) const { return Interaction::None; }
};

// `views` counts the views built. It is shared with the test, as the program is handed to the host
// and the view's lambda is out of reach after that.
std::unique_ptr<Headless> start_blinking(std::shared_ptr<int> views) {
  Program<Blinking, Msg> p;
  p.boot = [] { return std::pair{Blinking{}, Task<Msg>::none()}; };
  p.update = [](Blinking& s, const Msg& m) {
    if (m == "blink") s.shown = !s.shown;
    if (m == "move") s.x += 10, s.shown = true;
    return Task<Msg>::none();
  };
  p.view = [views](const Blinking& s) {
    ++*views;
    static const std::shared_ptr<PageRaster> page = page_raster(7);
    std::vector<Element> layers;
    layers.push_back(container(page_image(1, page).width(Length::fixed(kPageWidth / 2.f)).height(Length::fixed(kPageHeight / 2.f)))
                         .padding(5.5f));
    layers.push_back(canvas_of<Msg>(CaretCanvas{s.x}).width(Length::fixed(150)).height(Length::fixed(60)));
    return Element(Stack(std::move(layers)));
  };
  p.subscription = [](const Blinking&) { return subscription::blink<Msg>(std::chrono::milliseconds(500), "blink"); };
  p.blink_shown = [](const Blinking& s) { return s.shown; };
  return Headless::start(p, fonts(), {{300, 260}, 2, {}});
}

// The frame of the runtime drawn whole on a fresh surface.
Screenshot drawn_whole(Headless& h, float device_scale) {
  // Neither the cache nor the frame has drawn before, so nothing the host has kept can reach this
  // picture.
  CairoCache cache;
  RetainedFrame fresh;
  fresh.set_partial(false);
  fresh.draw(h.runtime(), cache, device_scale);
  return fresh.screenshot(device_scale);
}

// Follows one caret through off, on, moved and off again. An advance of 500 ms is one period of
// the blink subscription, so it gives one tick. The count of views is taken after the first frame
// and must stand still through the ticks, and go up by one for the move.
TEST(RetainedFrame, ABlinkDrawsOnlyTheBlinkingMarksAndBuildsNoView) {
  auto views = std::make_shared<int>(0);
  auto h = start_blinking(views);
  const Screenshot shown = h->frame();
  const int built = *views;
  h->advance(std::chrono::milliseconds(500));
  EXPECT_EQ(h->state<Blinking>().shown, false) << "the tick went through the update";
  EXPECT_EQ(h->pending_redraw().kind, RedrawRequest::Kind::NextFrame) << "and asked for a frame";
  const Screenshot hidden = h->frame();
  EXPECT_EQ(*views, built) << "a blink builds no view";
  const auto damage = h->retained_frame().last_damage();
  ASSERT_EQ(damage.size(), 1u);
  // The caret's 1.5 × 21 at device scale 2, and the margin of a canvas's drawing.
  EXPECT_LE(damage[0].area(), (3 + 6) * (42 + 6));
  EXPECT_EQ(difference(hidden, drawn_whole(*h, 2)), "") << "the blink gives the frame drawn whole";
  EXPECT_NE(difference(hidden, shown), "") << "the caret went";
  // (40.5, 20) is inside the caret, which spans 40 to 41.5 across and 12.5 to 33.5 down, and below
  // the steady box, which ends at 18. The caret's red is 20 / 255, about 0.08, so a value below
  // 0.2 means caret and one above it the page.
  EXPECT_LT(Headless::pixel(shown, 40.5f, 20).r, 0.2f);
  EXPECT_GT(Headless::pixel(hidden, 40.5f, 20).r, 0.2f);

  h->advance(std::chrono::milliseconds(500));
  EXPECT_EQ(difference(h->frame(), shown), "") << "and came back";
  EXPECT_EQ(*views, built);

  h->runtime().deliver(Msg("move"));
  EXPECT_EQ(*views, built + 1) << "any other message builds the view";
  const Screenshot moved = h->frame();
  EXPECT_LT(Headless::pixel(moved, 50.5f, 20).r, 0.2f);
  EXPECT_GT(Headless::pixel(moved, 40.5f, 20).r, 0.2f);
  // The move had set `shown`, so this tick hides the caret, and it must go from x = 50 and not
  // from the old place.
  h->advance(std::chrono::milliseconds(500));
  EXPECT_EQ(difference(h->frame(), drawn_whole(*h, 2)), "") << "the blink after a change blinks the new caret";
  EXPECT_GT(Headless::pixel(drawn_whole(*h, 2), 50.5f, 20).r, 0.2f);
}

TEST(RetainedFrame, ItemsDrawnInAnotherOrderRedrawTheWhole) {
  // Two overlapping boxes that swap places in the drawing order: neither
  // changed, yet the pixels where they overlap did.
  bool swapped = false;
  // Captures `swapped` by reference, so one function gives both drawing orders. The boxes share
  // the square from 30 to 50, which takes the colour of whichever is drawn last.
  auto paint = [&](WidgetRenderer& r) {
    Quad a{{10, 10, 40, 40}, {}, {}}, b{{30, 30, 40, 40}, {}, {}};
    Background red(Color::rgb8(200, 0, 0)), blue(Color::rgb8(0, 0, 200));
    if (swapped) {
      r.fill_quad(b, blue), r.fill_quad(a, red);
    } else {
      r.fill_quad(a, red), r.fill_quad(b, blue);
    }
  };
  CairoCache cache;
  RetainedFrame frame;
  frame.draw(100, 100, 1, cache, paint);
  swapped = true;
  frame.draw(100, 100, 1, cache, paint);
  // Just 20 * 20 = 400 pixels differ, but neither box changed by itself, so the new order is
  // answered with the whole frame as a single box.
  ASSERT_EQ(frame.last_damage().size(), 1u);
  EXPECT_EQ(frame.last_damage()[0], (DeviceBox{0, 0, 100, 100}));
}

}  // namespace
}  // namespace qirt::gui
