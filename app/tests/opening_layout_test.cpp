// The launch lays out only the first screen's pages and the rest once the
// window is first drawn: what the writer ends up with must be what a whole
// typeset gives, and nothing typed or scrolled in between may be lost.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/files/prefs_file.hpp"
#include "app/panels/footer.hpp"
#include "app/shell/boot.hpp"
#include "app/shell/startup.hpp"
#include "app/shell/update.hpp"
#include "app/state/geometry.hpp"
#include "app/state/messages/input.hpp"
#include "app/state/messages/pages_view.hpp"
#include "app/state/messages/typing.hpp"
#include "app/state/opening_layout.hpp"
#include "app/state/raster_cache.hpp"
#include "app/view/view.hpp"
#include "qirt/gui/headless.hpp"
#include "qirt/layout/page_labels.hpp"
#include "support/boot_options.hpp"
#include "support/fixture.hpp"

namespace qirt {
namespace {

// Some 40 pages: scenes of action and speeches, English or with Urdu dialogue.
std::string long_screenplay(bool urdu) {
  std::string text = "Title: The Long Night\nAuthor: A. Writer\n\n";
  for (int scene = 0; scene < 70; ++scene) {
    text += "INT. ROOM " + std::to_string(scene) + " - NIGHT\n\n";
    text += "The lamp flickers while the rain keeps on against the window, and nobody speaks for a while.\n\n";
    for (int speech = 0; speech < 4; ++speech) {
      text += speech % 2 ? "ZARA\n" : "AHMED\n";
      if (speech == 1) text += "(quietly)\n";
      text += urdu ? "چائے ٹھنڈی ہو گئی، پھر سے بناتے ہیں۔\n\n" : "We wait until the rain stops, then we go down to the river.\n\n";
    }
  }
  return text;
}

// Every page's items with the text they draw, and the page of every block:
// two layouts of one script compared by what they show.
std::string pages_shown(const TypesetScript& ts, std::size_t pages) {
  std::ostringstream out;
  for (std::size_t p = 0; p < pages && p < ts.pages.size(); ++p) {
    const Page& page = ts.pages[p];
    out << "page " << p << ' ' << Page::label_text(page) << '\n';
    for (const DisplayItem& item : page.items) {
      out << int(item.kind) << ' ' << item.index << ' ' << item.first_line << '-' << item.end_line << ' ' << item.x
          << ',' << item.y << ' ' << (item.layout < ts.layouts.size() ? ts.layouts[item.layout]->text : "?") << '\n';
    }
  }
  return out.str();
}

std::string whole_layout(const App& app) {
  std::ostringstream out;
  out << pages_shown(app.layout, app.layout.pages.size());
  for (std::uint64_t p : app.layout.block_pages) out << p << ' ';
  return out.str();
}

struct OpeningLayoutTest : ::testing::Test {
  testing::TempFolder folder{"qirt-opening"};
  testing::ManualClock clock;

  std::filesystem::path write(const std::string& name, const std::string& text) {
    auto path = folder.path / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  main::BootOptions options(const std::filesystem::path& script, bool opening_first) {
    main::BootOptions o = testing::boot_options(folder.path, clock);
    o.prefs_path = folder.path / "cfg" / "prefs.txt";
    o.args = {script.string()};
    o.opening_first = opening_first;
    return o;
  }
  std::unique_ptr<gui::Headless> start(main::BootOptions o) {
    auto host = gui::Headless::start(main::program(std::move(o)), main::toolkit_settings(QIRT_FONTS_DIR),
                                     gui::HeadlessSettings{{1360, 880}, 1});
    EXPECT_TRUE(host) << host.error().text;
    auto h = std::move(host.value());
    h->pump();
    return h;
  }
};

TEST_F(OpeningLayoutTest, TheRestArrivesAfterTheFirstFrameAsAWholeTypesetSetsIt) {
  for (bool urdu : {false, true}) {
    const auto script = write(urdu ? "urdu.fountain" : "english.fountain", long_screenplay(urdu));
    auto whole_host = start(options(script, false));
    (void)whole_host->frame();
    whole_host->pump();
    const App& whole = whole_host->state<App>();
    ASSERT_FALSE(main::layout_pending(whole));
    ASSERT_GT(whole.layout.pages.size(), 30u);

    auto host = start(options(script, true));
    const App& app = host->state<App>();
    ASSERT_TRUE(main::layout_pending(app)) << "only the opening is laid out before the window is drawn";
    const OpeningLayout opening = *app.opening_layout;
    EXPECT_LT(app.layout.pages.size(), whole.layout.pages.size() / 2);
    EXPECT_GE(opening.final_pages, 4u) << "the first screen's pages and two past them";
    EXPECT_EQ(pages_shown(app.layout, opening.final_pages), pages_shown(whole.layout, opening.final_pages));
    for (std::size_t b = 0; b < opening.final_blocks; ++b)
      ASSERT_EQ(app.layout.block_pages[b], whole.layout.block_pages[b]) << "block " << b;
    // What needs the whole script waits, and says so.
    const std::string status = view::sidebar_status_text(app);
    EXPECT_NE(status.find(main::pending_figure), std::string::npos) << status;
    EXPECT_EQ(status.find("min"), std::string::npos) << "no minutes from a part of the script: " << status;
    // Nor is a page past the screen drawn before the first frame.
    for (std::size_t p = 0; p < app.pages.size(); ++p) {
      if (!main::page_on_screen(app, p)) {
        EXPECT_FALSE(app.pages[p].raster) << "page " << p;
      }
    }
    EXPECT_TRUE(app.pages.front().raster) << "the title page on screen";
    // Messages of the window's own start leave the rest for the first frame.
    host->runtime().deliver(Message(msg::WindowResized{1360, 880}));
    host->pump();
    EXPECT_TRUE(main::layout_pending(app));
    // So does the caret's blink, which draws no view of its own.
    clock.advance(std::chrono::milliseconds(530));
    host->advance(std::chrono::milliseconds(530));
    EXPECT_FALSE(app.caret_shown) << "the caret blinked";
    EXPECT_TRUE(main::layout_pending(app));

    (void)host->frame();
    host->pump();
    ASSERT_FALSE(main::layout_pending(app)) << "the first frame drawn, the rest is laid out";
    EXPECT_EQ(whole_layout(app), whole_layout(whole));
    EXPECT_EQ(app.scene_tops, whole.scene_tops);
    EXPECT_EQ(view::sidebar_status_text(app), view::sidebar_status_text(whole));
    EXPECT_EQ(view::sidebar_progress(app), view::sidebar_progress(whole));
    const main::PageRange drawn =
        main::visible_pages(app.scroll_y, app.viewport_height, main::page_stride(app), app.pages.size());
    for (std::size_t p = drawn.first; p <= drawn.last; ++p) EXPECT_TRUE(app.pages[p].raster) << "page " << p;
  }
}

// The scenes past the opening's settled pages wait for their pages and
// lengths (the scene list shows them pending), and have them once the rest
// is laid out; those before have theirs from the start.
TEST_F(OpeningLayoutTest, TheScenesPastTheOpeningWaitForTheirPages) {
  const auto script = write("long.fountain", long_screenplay(false));
  auto host = start(options(script, true));
  const App& app = host->state<App>();
  ASSERT_TRUE(main::layout_pending(app));
  const std::vector<SceneRef> scenes = app.editor.script.scenes();
  std::size_t waiting = 0;
  for (const SceneRef& scene : scenes) {
    const bool settled = main::block_placed_final(app, scene.index);
    if (!settled) ++waiting;
    EXPECT_EQ(settled, scene.index < app.opening_layout->final_blocks) << "scene at block " << scene.index;
  }
  EXPECT_GT(waiting, scenes.size() / 2) << "most of 70 scenes lie past an opening of about nine pages";
  (void)host->frame();
  host->pump();
  ASSERT_FALSE(main::layout_pending(app));
  for (const SceneRef& scene : scenes) EXPECT_TRUE(main::block_placed_final(app, scene.index));
}

// Keys and a scroll before the rest is laid out: each lands on the whole
// script's pages, as in a window that was never short of them.
TEST_F(OpeningLayoutTest, TypingAndScrollingBeforeTheRestLoseNothing) {
  const auto script = write("long.fountain", long_screenplay(false));
  auto host = start(options(script, true));
  auto whole_host = start(options(script, false));
  const App& app = host->state<App>();
  const App& whole = whole_host->state<App>();
  ASSERT_TRUE(main::layout_pending(app));
  const TextPos caret = app.editor.caret;
  for (const char* c : {"a", "b", "c"}) {
    host->runtime().deliver(Message(msg::TypedText{c}));
    whole_host->runtime().deliver(Message(msg::TypedText{c}));
  }
  host->pump();
  whole_host->pump();
  EXPECT_FALSE(main::layout_pending(app)) << "the first key needs the whole layout";
  EXPECT_EQ(app.editor.script.blocks[caret.block].text, whole.editor.script.blocks[caret.block].text);
  EXPECT_EQ(app.editor.caret, whole.editor.caret);
  EXPECT_EQ(whole_layout(app), whole_layout(whole));

  // A scroll to the last page before the first frame, in a second start.
  auto again = start(options(script, true));
  const App& second = again->state<App>();
  ASSERT_TRUE(main::layout_pending(second));
  gui::Viewport v;
  v.absolute = {0, main::page_top(whole, whole.layout.pages.size() - 1)};
  v.bounds = {0, 0, 1071, 836};
  v.content_bounds = {0, 0, 1071, main::page_top(whole, whole.layout.pages.size())};
  again->runtime().deliver(Message(msg::PagesScrolled{v}));
  again->pump();
  ASSERT_FALSE(main::layout_pending(second));
  ASSERT_EQ(second.pages.size(), whole.layout.pages.size());
  EXPECT_TRUE(second.pages.back().raster) << "the last page is drawn where the scroll went";
}

// A file reopened at its reading place deep in the script: the opening
// reaches the place, and the view scrolls where a whole typeset puts it.
TEST_F(OpeningLayoutTest, AReadingPlaceFarDownIsLaidOutBeforeTheFirstFrame) {
  const auto script = write("long.fountain", long_screenplay(false));
  Prefs p;
  ReadingPlace place;
  place.path = script.string();
  place.block = 500;
  place.fraction = 0.4f;
  p.place = {place};
  p.recent = {script.string()};
  ASSERT_TRUE(prefs::save_prefs(folder.path / "cfg" / "prefs.txt", p).ok());

  auto [whole, t] = main::boot(options(script, false));
  auto [app, task] = main::boot(options(script, true));
  EXPECT_EQ(app.editor.caret, whole.editor.caret);
  EXPECT_EQ(app.editor.caret.block, 500u);
  EXPECT_TRUE(main::block_placed_final(app, 500));
  EXPECT_FLOAT_EQ(app.scroll_y, whole.scroll_y);
  const std::size_t page = main::current_page(app);
  ASSERT_LT(page + 2, app.layout.pages.size());
  EXPECT_EQ(pages_shown(app.layout, page + 2), pages_shown(whole.layout, page + 2));
}

}  // namespace
}  // namespace qirt
