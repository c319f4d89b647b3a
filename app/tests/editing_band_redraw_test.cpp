// After each edit only the rows of the lines that changed are drawn again; a
// page image the window holds takes those whose pixels changed where it lies,
// each listed, and the page images on screen must still be exactly what
// drawing the pages afresh gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "app/editing/after_edit.hpp"
#include "app/shell/update.hpp"
#include "app/state/messages/input.hpp"
#include "app/state/messages/editing.hpp"
#include "app/state/messages/pages_view.hpp"
#include "app/state/document.hpp"
#include "app/state/geometry.hpp"
#include "app/state/raster_cache.hpp"
#include "editing_fixture.hpp"
#include "support/program_window.hpp"
#include "qirt/editor/caret.hpp"
#include "qirt/editor/structure.hpp"
#include "qirt/render/render.hpp"

namespace qirt {
namespace {

using namespace testing;

std::string mixed_script() {
  std::string text = "INT. HOUSE - DAY\n\n";
  for (int i = 0; i < 120; ++i) {
    text += "Line number " + std::to_string(i) + " of the action, long enough to wrap once it grows a little.\n\n";
    if (i % 7 == 3) text += "ZARA\nیہ مکالمہ نمبر " + std::to_string(i) + " ہے، اور یہ ذرا لمبا ہے۔\n\n";
    if (i % 25 == 24) text += "EXT. STREET - NIGHT\n\n";
  }
  // A paragraph over several bands, whose last line alone changes when a
  // letter is typed at its end.
  text += "EXT. FIELD - DAY\n\n";
  for (int i = 0; i < 30; ++i) text += "The wind runs over the long grass of the field. ";
  text += "Still.\n\nTHE END\n";
  return text;
}

struct Edit {
  const char* name;
  std::function<void(Editor&)> apply;
};

// The pages on screen (with `ahead`, every page of the range drawn), each
// compared with a page drawn from scratch.
void expect_screen_drawn_afresh(const App& app, const char* step, bool ahead = false) {
  const main::PageRange range =
      main::visible_pages(app.scroll_y, app.viewport_height, main::page_stride(app), app.pages.size());
  ASSERT_LE(range.first, range.last) << step;
  const float scale = main::raster_scale(app);
  for (std::size_t p = range.first; p <= range.last; ++p) {
    if (!ahead && !main::page_on_screen(app, p)) continue;
    const PageEntry& entry = app.pages[p];
    ASSERT_TRUE(entry.raster) << step << ", page " << p;
    for (bool dirty : entry.dirty_bands) EXPECT_FALSE(dirty) << step << ", page " << p;
    ASSERT_EQ(entry.raster->format, gui::RasterFormat::CairoArgb32) << "the format the window draws from";
    auto fresh = render::render_page(app.renderer, app.layout, p, scale, PixelLayout::CairoArgb32);
    ASSERT_TRUE(fresh.ok()) << step;
    ASSERT_EQ(entry.raster->width, fresh->width) << step;
    ASSERT_EQ(entry.raster->height, fresh->height) << step;
    EXPECT_TRUE(entry.raster->pixels == fresh->pixels) << step << ": page " << p << " differs from a fresh drawing";
  }
}

// The pages view's viewport, `height` high and scrolled to `y`, as the window reports it.
gui::Viewport pages_viewport(const App& app, float height, float y) {
  gui::Viewport v;
  v.bounds = gui::Rectangle{0, 0, app.window_width, height};
  v.content_bounds = gui::Rectangle{0, 0, app.window_width, main::page_top(app, app.pages.size())};
  v.absolute.y = y;
  return v;
}

// A holder of `held`, a copy of an earlier version of page `p`'s image (what
// the window showed), that takes from the page's image now only the rows its
// updates list since comes out with that image's pixels: the rows listed as
// changed are all that changed. Whether the image now follows `held`.
bool expect_rows_listed_bring_up_to_date(const App& app, std::size_t p, const gui::PageRaster& held,
                                         const char* step) {
  if (p >= app.pages.size() || !app.pages[p].raster) return false;
  const gui::PageRaster& now = *app.pages[p].raster;
  if (now.width != held.width || now.height != held.height || held.version < now.oldest_version ||
      held.version >= now.version)
    return false;
  std::vector<std::uint8_t> pixels = held.pixels;
  const std::size_t row = std::size_t(now.width) * 4;
  for (const gui::BandUpdate& u : now.updates)
    if (u.version > held.version)
      std::copy_n(now.pixels.begin() + std::ptrdiff_t(u.first_row * row), (u.end_row - u.first_row) * row,
                  pixels.begin() + std::ptrdiff_t(u.first_row * row));
  EXPECT_TRUE(pixels == now.pixels) << step << ": page " << p << "'s rows listed since the image shown miss a change";
  return true;
}

// What the window holds of the pages drawn: the images themselves (shared, as
// the view and the window's page surfaces share them) and a copy of each as it
// was shown.
struct Shown {
  std::vector<std::shared_ptr<const gui::PageRaster>> held;
  std::vector<gui::PageRaster> as_shown;
  explicit Shown(const App& app) {
    for (const PageEntry& entry : app.pages) {
      held.push_back(entry.raster);
      as_shown.push_back(entry.raster ? *entry.raster : gui::PageRaster{});
    }
  }
  // Each page held is still the page's image, written where it lies (no key
  // copies a page), and its rows listed since it was shown bring the copy up
  // to date, the rows found changed listed as such. How many pages changed.
  int expect_followed(const App& app, const char* step) const {
    int followed = 0;
    for (std::size_t i = 0; i < held.size() && i < app.pages.size(); ++i) {
      if (!held[i] || app.pages[i].raster != held[i]) continue;
      for (const gui::BandUpdate& u : held[i]->updates)
        if (u.version > as_shown[i].version) {
          EXPECT_TRUE(u.exact || u.end_row - u.first_row > main::strip_rows)
              << step << ", page " << i << ": rows found changed, or more than a strip drawn where they lie";
        }
      followed += expect_rows_listed_bring_up_to_date(app, i, as_shown[i], step);
    }
    return followed;
  }
};

TEST(BandRedraw, PagesOnScreenAfterEachEditEqualPagesDrawnAfresh) {
  ManualClock clock;
  App app = app_with_script(clock, mixed_script());
  ASSERT_GT(app.layout.pages.size(), 6u);
  app.viewport_height = 900;
  const std::size_t action = 9;  // an action line on the first page
  ASSERT_EQ(app.editor.script.blocks[action].kind, BlockKind::Action);
  std::size_t urdu = 0;
  for (std::size_t i = 0; i < app.editor.script.blocks.size() && !urdu; ++i)
    if (app.editor.script.blocks[i].kind == BlockKind::Dialogue) urdu = i;
  std::size_t paragraph = 0;
  for (std::size_t i = 0; i < app.editor.script.blocks.size(); ++i)
    if (app.editor.script.blocks[i].text.size() > 1000) paragraph = i;
  ASSERT_GT(paragraph, 0u);
  const std::vector<Edit> edits = {
      {"a letter typed", [&](Editor& e) { editor::move_caret_to(e, action, 4, false), editor::type_text(e, "x"); }},
      {"letters until the line wraps", [&](Editor& e) { editor::type_text(e, " and then some more words here"); }},
      {"an Urdu word", [&](Editor& e) { editor::move_caret_to(e, urdu, 6, false), editor::type_text(e, "سلام "); }},
      {"a block split", [&](Editor& e) { editor::move_caret_to(e, action, 10, false), editor::split_block(e); }},
      {"two blocks joined", [&](Editor& e) { editor::delete_backward(e); }},
      {"lines pasted", [&](Editor& e) { editor::insert_lines(e, "one\ntwo\nthree"); }},
      {"blocks deleted across pages",
       [&](Editor& e) { editor::set_selection(e, action + 2, 3, action + 60, 2), editor::delete_selection(e); }},
      {"undone", [&](Editor& e) { editor::undo(e); }},
      {"a kind changed", [&](Editor& e) { editor::move_caret_to(e, action, 0, false), editor::set_kind(e, BlockKind::Character); }},
      {"a letter far down", [&](Editor& e) { editor::move_caret_to(e, e.script.blocks.size() - 3, 2, false), editor::type_text(e, "z"); }},
      {"undone again", [&](Editor& e) { editor::undo(e); }},
      {"a letter at the end of a long paragraph",
       [&](Editor& e) { editor::move_caret_to(e, paragraph, e.script.blocks[paragraph].text.size(), false), editor::type_text(e, "q"); }},
  };
  // What the window holds while the next edit is drawn.
  int followed = 0;
  for (const Edit& edit : edits) {
    const Shown shown(app);
    const editing::EditMark before = editing::mark(app);
    edit.apply(app.editor);
    (void)editing::after_edit(app, before);
    expect_screen_drawn_afresh(app, edit.name);
    followed += shown.expect_followed(app, edit.name);
    // The pages below the screen catch up when the writer pauses, after an
    // edit or two.
    if (&edit - edits.data() == 4 || &edit == &edits.back()) {
      main::draw_pages_ahead(app);
      expect_screen_drawn_afresh(app, edit.name, true);
    }
  }
  EXPECT_GT(followed, 8) << "most edits bring a page shown up to date by its rows";
}

// Rows of page `p` drawn since `version` (the updates a page no one else
// holds lists are the rows drawn, as drawn).
std::uint32_t rows_drawn_since(const App& app, std::size_t p, std::uint64_t version) {
  std::uint32_t rows = 0;
  if (p < app.pages.size() && app.pages[p].raster)
    for (const gui::BandUpdate& u : app.pages[p].raster->updates)
      if (u.version > version) rows += u.end_row - u.first_row;
  return rows;
}

// Within a dirty band only the rows of the lines an edit changed are drawn
// again, the rest of the band's pixels kept: the pages come out exactly as
// drawn afresh, with revision marks and scene numbers on, whether the image
// is drawn where it lies or, held by the window, compared first; and an
// edit of one line draws that line's rows, less than a band.
TEST(BandRedraw, AnEditDrawsOnlyTheRowsOfTheLinesItChanged) {
  struct Case {
    const char* name;
    std::function<void(Editor&)> apply;
    bool one_line;  // draws less than a band's rows on the page edited
  };
  for (const bool held : {false, true}) {
    ManualClock clock;
    App app = app_with_script(clock, mixed_script());
    app.editor.script.settings.scene_numbers = true;
    app.editor.script.settings.revision = 1;
    app.editor.script.settings.mark_revisions = true;
    main::retypeset(app);
    app.viewport_height = 900;
    main::render_visible_pages(app);
    const auto& blocks = app.editor.script.blocks;
    const std::size_t action = 9;
    std::size_t urdu = 0, heading = 0;
    for (std::size_t i = 0; i < blocks.size() && !urdu; ++i)
      if (blocks[i].kind == BlockKind::Dialogue) urdu = i;
    for (std::size_t i = 1; i < blocks.size() && !heading; ++i)
      if (blocks[i].kind == BlockKind::SceneHeading) heading = i;
    ASSERT_EQ(blocks[action].kind, BlockKind::Action);
    ASSERT_GT(urdu, 0u);
    ASSERT_GT(heading, 0u);
    auto replaced = [](Editor& e, std::size_t b, const std::function<void(Block&)>& change) {
      Block block = e.script.blocks[b];
      change(block);
      editor::replace_blocks(e, b, b + 1, {block}, b, 0, EditKind::Structure);
    };
    const std::vector<Case> cases = {
        {"a letter typed in an English line",
         [&](Editor& e) { editor::move_caret_to(e, action, 4, false), editor::type_text(e, "x"); }, true},
        {"a letter typed in an Urdu line",
         [&](Editor& e) { editor::move_caret_to(e, urdu, 6, false), editor::type_text(e, "س"); }, true},
        {"a word made bold",
         [&](Editor& e) {
           editor::select_range_in_block(e, action, 0, 4);
           editor::toggle_emphasis(e, Emphasis{true, false, false});
         },
         true},
        {"a scene numbered by hand", [&](Editor& e) { replaced(e, heading, [](Block& b) { b.scene_number = "1A"; }); },
         false},
        {"a note on a block", [&](Editor& e) { structure::set_scene_note(e, action, "Slower here."); }, false},
        {"words until the line wraps into the next",
         [&](Editor& e) {
           editor::move_caret_to(e, action, e.script.blocks[action].text.size(), false);
           editor::type_text(e, " and on and on until the words need a second line of their own");
         },
         false},
        {"a block deleted, the lines below moving up",
         [&](Editor& e) {
           editor::set_selection(e, action + 2, 0, action + 4, 0);
           editor::delete_selection(e);
         },
         false},
        {"a page break moved", [&](Editor& e) { replaced(e, action + 6, [](Block& b) { b.page_break_before = true; }); },
         false},
        {"undone", [&](Editor& e) { editor::undo(e); }, false},
        {"a letter typed after it all",
         [&](Editor& e) { editor::move_caret_to(e, action, 2, false), editor::type_text(e, "y"); }, true},
    };
    for (const Case& c : cases) {
      const std::uint64_t version = app.pages[0].raster ? app.pages[0].raster->version : 0;
      std::optional<Shown> shown;
      if (held) shown.emplace(app);
      const editing::EditMark before = editing::mark(app);
      c.apply(app.editor);
      (void)editing::after_edit(app, before);
      expect_screen_drawn_afresh(app, c.name);
      if (shown) shown->expect_followed(app, c.name);
      if (!held && c.one_line) {
        const std::uint32_t rows = rows_drawn_since(app, 0, version);
        EXPECT_GT(rows, 0u) << c.name;
        EXPECT_LT(rows, main::band_rows(app.pages[0].raster->height)[0].end) << c.name << ": a line's rows, not its bands'";
      }
    }
  }
}

// Only the pages on screen are in the view, so only they are shared while an
// edit draws. The pages drawn below the screen keep their images as they were
// while the writer types, take the edits' rows where they lie when the writer
// pauses, with no compare, and show the right pixels once scrolled to, or
// scrolled to before the pause.
TEST(BandRedraw, PagesBelowTheScreenTakeTheirBandsInPlaceAndShowRightWhenScrolledTo) {
  ManualClock clock;
  App app = app_with_script(clock, mixed_script());
  app.viewport_height = 900;
  main::render_visible_pages(app);
  const main::PageRange range =
      main::visible_pages(app.scroll_y, app.viewport_height, main::page_stride(app), app.pages.size());
  ASSERT_GE(range.last, 2u);
  ASSERT_TRUE(main::page_on_screen(app, 0));
  ASSERT_FALSE(main::page_on_screen(app, 1)) << "a page 900 pixels high shows one page";
  const std::shared_ptr<const gui::PageRaster> shown = app.pages[0].raster;  // as the view holds it
  const gui::PageRaster as_shown = *shown;
  std::vector<const gui::PageRaster*> below;
  for (std::size_t p = 1; p <= range.last; ++p) below.push_back(app.pages[p].raster.get());

  // Words enough to wrap the line: every page after it takes a line from the
  // one before; and a second edit on top.
  auto edit = [&](std::size_t at, const char* words) {
    const editing::EditMark before = editing::mark(app);
    editor::move_caret_to(app.editor, 9, at, false);
    editor::type_text(app.editor, words);
    (void)editing::after_edit(app, before);
  };
  edit(4, " and then the words run on until the line wraps over to a second line at least");
  edit(2, " and more words again, enough to wrap the line once more over to the next line");

  EXPECT_EQ(app.pages[0].raster, shown) << "the page on screen written where it lies";
  EXPECT_TRUE(expect_rows_listed_bring_up_to_date(app, 0, as_shown, "typed on the first page"));
  expect_screen_drawn_afresh(app, "typed on the first page");
  for (std::size_t p = 1; p <= range.last; ++p) {
    EXPECT_EQ(app.pages[p].raster.get(), below[p - 1]) << "page " << p;
    EXPECT_TRUE(app.pages[p].raster->updates.empty()) << "page " << p << " not drawn while typing";
  }
  main::draw_pages_ahead(app);
  for (std::size_t p = 1; p <= range.last; ++p) {
    EXPECT_EQ(app.pages[p].raster.get(), below[p - 1]) << "page " << p << " drawn where it lies";
    EXPECT_FALSE(app.pages[p].raster->updates.empty()) << "page " << p << " changed";
    for (const gui::BandUpdate& u : app.pages[p].raster->updates) EXPECT_FALSE(u.exact) << "page " << p << ": listed as drawn";
  }
  expect_screen_drawn_afresh(app, "after the pause", true);
  app.scroll_y = main::page_top(app, 1);
  main::render_visible_pages(app);
  EXPECT_TRUE(main::page_on_screen(app, 1));
  expect_screen_drawn_afresh(app, "scrolled to the second page");

  // Scrolled to before any pause: the page comes on screen with the edits' rows.
  edit(3, " and a last long run of words to wrap the line over to the next one again");
  app.scroll_y = main::page_top(app, 2);
  main::render_visible_pages(app);
  ASSERT_TRUE(main::page_on_screen(app, 2));
  expect_screen_drawn_afresh(app, "scrolled to the third page while typing");
}

// Keys draw a page on screen where it lies, before a pause and after it, two
// keys to a frame or one: the image shown is never copied, each key lists the
// rows of its line that changed, and the page stays what drawing it afresh gives.
TEST(BandRedraw, KeysWriteThePageShownWhereItLiesBeforeAndAfterAPause) {
  using namespace std::chrono_literals;
  ManualClock clock;
  App app = app_with_script(clock, mixed_script());
  app.viewport_height = 900;
  main::render_visible_pages(app);
  editor::move_caret_to(app.editor, 9, 4, false);
  const std::shared_ptr<const gui::PageRaster> shown = app.pages[0].raster;  // as the view holds it
  auto type = [&](const char* letter) {
    msg::KeyPressed key;
    key.text = letter;
    key.key = gui::Key::character(letter);
    const Shown before(app);
    (void)main::update(app, key);
    EXPECT_EQ(app.pages[0].raster, shown) << letter << ": the page shown was copied";
    EXPECT_EQ(before.expect_followed(app, letter), 1) << letter;
    expect_screen_drawn_afresh(app, letter);
  };
  type("x");
  type("y");
  // A letter changes some rows of one line: those alone are listed.
  const gui::PageRaster& now = *app.pages[0].raster;
  std::uint32_t rows = 0;
  for (const gui::BandUpdate& u : now.updates)
    if (u.version == now.version) rows += u.end_row - u.first_row;
  EXPECT_GT(rows, 0u);
  EXPECT_LT(rows, main::band_rows(now.height)[0].end / 2) << "a line's rows, not its band's";
  clock.advance(1400ms);
  (void)main::update(app, MessageTag::CaretBlink);
  EXPECT_FALSE(main::let_row_strip_go()) << "a pause lets the strip go";
  type("z");
  EXPECT_NE(app.editor.script.blocks[9].text.find("xyz"), std::string::npos);
}

// Through the update, as the window sends them: while the writer types, the
// pages off the screen keep their images (each wrapped line moves every line
// below it) and those on it are exactly what drawing them afresh gives; a page
// scrolled onto the screen before the pause is drawn up to date as it comes,
// and once the writer pauses every page drawn is.
TEST(BandRedraw, PagesOffTheScreenTakeTheEditsWhenShownOrAtThePause) {
  using namespace std::chrono_literals;
  using namespace editing_fixture;
  ManualClock clock;
  App app = app_with_script(clock, mixed_script());
  app.viewport_height = 900;
  auto scroll_to = [&](float y) {
    gui::Viewport v;
    v.bounds = gui::Rectangle{0, 0, app.window_width, app.viewport_height};
    v.content_bounds = gui::Rectangle{0, 0, app.window_width, main::page_top(app, app.pages.size())};
    v.absolute.y = y;
    (void)main::update(app, msg::PagesScrolled{v});
  };
  scroll_to(0);
  const std::size_t action = 9;  // an action line on the first page
  ASSERT_EQ(app.editor.script.blocks[action].kind, BlockKind::Action);
  auto type = [&](const std::string& words) {
    for (std::size_t i = 0; i < words.size(); ++i) (void)main::update(app, letter(words.substr(i, 1)));
  };
  auto pause = [&] {
    clock.advance(1100ms);
    (void)main::update(app, MessageTag::CaretBlink);
  };
  struct Step {
    const char* name;
    std::function<void()> apply;
    bool pages_below_wait;  // the pages off the screen keep the edit for later
  };
  const std::vector<Step> steps = {
      {"a wrap into the next line",
       [&] {
         editor::move_caret_to(app.editor, action, app.editor.script.blocks[action].text.size(), false);
         type(" and on and on until the words need a second line");
       },
       true},
      {"several wraps before a pause",
       [&] { type(" and more words again, enough to wrap the line once more, and then once more after that"); }, true},
      {"scrolled to the page below before the pause", [&] { scroll_to(main::page_top(app, 1) + 40); }, false},
      {"scrolled back", [&] { scroll_to(0); }, false},
      {"a block deleted",
       [&] {
         editor::set_selection(app.editor, action + 2, 0, action + 4, 0);
         (void)main::update(app, named(gui::NamedKey::Delete));
       },
       true},
      {"undone", [&] { (void)main::update(app, letter("z", ctrl)); }, true},
      {"lines pasted", [&] { (void)main::update(app, msg::PasteText{std::string("one\ntwo\nthree\nfour")}); }, true},
      {"the pause", pause, false},
      {"scrolled to the pages below after the pause", [&] { scroll_to(main::page_top(app, 2)); }, false},
      {"zoomed", [&] { (void)main::update(app, msg::ZoomBy{1.1f}); }, false},
      {"a wrap after the zoom", [&] { type(" with a few more words typed to wrap the line over once again"); }, false},
      {"the pause after it", pause, false},
  };
  bool waited = false;
  for (const Step& step : steps) {
    std::vector<std::pair<std::size_t, std::uint64_t>> below;  // the pages off the screen, their versions
    const main::PageRange range =
        main::visible_pages(app.scroll_y, app.viewport_height, main::page_stride(app), app.pages.size());
    for (std::size_t p = range.first; p <= range.last && p < app.pages.size(); ++p)
      if (app.pages[p].raster && !main::page_on_screen(app, p)) below.emplace_back(p, app.pages[p].raster->version);
    step.apply();
    const bool paused = std::string_view(step.name).starts_with("the pause");
    expect_screen_drawn_afresh(app, step.name, paused);
    if (step.pages_below_wait) {
      ASSERT_FALSE(below.empty()) << step.name;
      for (auto [p, version] : below) {
        ASSERT_TRUE(app.pages[p].raster) << step.name << ", page " << p;
        EXPECT_EQ(app.pages[p].raster->version, version) << step.name << ": page " << p << " drawn while typing";
        waited = waited || std::any_of(app.pages[p].dirty_bands.begin(), app.pages[p].dirty_bands.end(),
                                       [](bool d) { return d; });
      }
    }
  }
  EXPECT_TRUE(waited) << "some edit moved the pages below the screen";
}

// Each way a writer brings the page below onto the screen while it still
// keeps a wrap's rows, through the update as the window sends it: the page
// comes on screen drawn up to date.
TEST(BandRedraw, EachWayThePageBelowComesOnScreenShowsTheEditsRows) {
  using namespace editing_fixture;
  const std::size_t action = 9;  // an action line on the first page
  const struct {
    const char* name;
    std::function<void(App&)> bring;
  } ways[] = {
      {"scrolled to", [](App& app) { (void)main::update(app, msg::PagesScrolled{pages_viewport(app, 900, main::page_top(app, 1) + 40)}); }},
      {"the window made taller", [](App& app) { (void)main::update(app, msg::PagesScrolled{pages_viewport(app, 1700, 0)}); }},
      {"a page down", [](App& app) { (void)main::update(app, named(gui::NamedKey::PageDown)); }},
      {"the caret moved down line by line",
       [](App& app) {
         for (int i = 0; i < 400 && !main::page_on_screen(app, 1); ++i)
           (void)main::update(app, named(gui::NamedKey::ArrowDown));
       }},
      {"typewriter scrolling turned on at the page's foot",
       [](App& app) {
         editor::move_caret_to(app.editor, action + 30, 0, false);
         (void)main::update(app, MessageTag::ToggleTypewriter);
       }},
      {"the next scene gone to", [](App& app) { (void)main::update(app, msg::GoToScene{1}); }},
  };
  for (const auto& way : ways) {
    ManualClock clock;
    App app = app_with_script(clock, mixed_script());
    (void)main::update(app, msg::PagesScrolled{pages_viewport(app, 900, 0)});
    ASSERT_EQ(app.editor.script.blocks[action].kind, BlockKind::Action);
    editor::move_caret_to(app.editor, action, app.editor.script.blocks[action].text.size(), false);
    for (char c : std::string(" and on and on until the words need a second line"))
      (void)main::update(app, letter(std::string(1, c)));
    ASSERT_FALSE(main::page_on_screen(app, 1)) << way.name;
    const PageEntry& below = app.pages[1];
    ASSERT_TRUE(below.raster && std::any_of(below.dirty_bands.begin(), below.dirty_bands.end(), [](bool d) { return d; }))
        << way.name << ": the page below keeps the wrap's rows";
    way.bring(app);
    ASSERT_TRUE(main::page_on_screen(app, 1)) << way.name;
    expect_screen_drawn_afresh(app, way.name);
  }
}

// The window tells the pages how tall they show before anything scrolls them:
// in a window taller than the view's first guess, the top of the second page
// is on screen from the start and takes a typed wrap's rows at once.
TEST(BandRedraw, PagesShownBeforeAnyScrollTakeTheEditsAtOnce) {
  for (const gui::Size size : {gui::Size{1360, 880}, gui::Size{1360, 1800}, gui::Size{1100, 620}}) {
    ProgramWindow window(
        [](App& app) {
          main::install_opened_document(app, fountain::parse(mixed_script()), std::nullopt, std::nullopt);
          const Block& action = app.editor.script.blocks[9];  // on the first page
          ASSERT_EQ(action.kind, BlockKind::Action);
          editor::move_caret_to(app.editor, 9, action.text.size(), false);
        },
        size);
    const std::optional<gui::InspectedWidget> pages = window.find("pages");
    ASSERT_TRUE(pages) << size;
    const App& app = window.app();
    EXPECT_EQ(app.viewport_height, pages->visible.height) << size << ": the height the app works with";
    ASSERT_EQ(app.scroll_y, 0.0f) << size;
    window.type(" and on and on until the words need a second line and then a third one too");
    const App& typed = window.app();
    const float scale = main::raster_scale(typed);
    std::size_t checked = 0;
    for (std::size_t p = 0; p < typed.pages.size() && main::page_top(typed, p) < pages->visible.height; ++p, ++checked) {
      const PageEntry& entry = typed.pages[p];
      ASSERT_TRUE(entry.raster) << size << ", page " << p;
      for (bool dirty : entry.dirty_bands) EXPECT_FALSE(dirty) << size << ", page " << p << " waits with rows to draw";
      auto fresh = render::render_page(typed.renderer, typed.layout, p, scale, PixelLayout::CairoArgb32);
      ASSERT_TRUE(fresh.ok()) << size;
      EXPECT_TRUE(entry.raster->pixels == fresh->pixels) << size << ": page " << p << " differs from a fresh drawing";
    }
    EXPECT_GE(checked, size.height > 1200 ? 2u : 1u) << size;
  }
}

TEST(BandRedraw, KeptPageSignaturesFollowItemsMovedOverTheSameLayouts) {
  // Signatures kept from the last call must be what a thread that kept
  // nothing works out, whatever moved while the layouts stayed the same.
  ManualClock clock;
  const App app = app_with_script(clock, mixed_script());
  auto afresh = [](const TypesetScript& ts) {
    std::vector<BandSignatures> out;
    std::thread([&] { out = main::band_signatures(ts); }).join();
    return out;
  };
  struct Move {
    const char* name;
    std::function<void(TypesetScript&)> apply;
  };
  const Move moves[] = {
      {"as laid out", [](TypesetScript&) {}},
      {"an item moved down", [](TypesetScript& ts) { ts.pages[0].items[3].y += 30; }},
      {"an item moved across", [](TypesetScript& ts) { ts.pages[1].items[2].x += 4; }},
      {"an item's last line dropped", [](TypesetScript& ts) { ts.pages[1].items[0].end_line -= 1; }},
      {"two items swapped",
       [](TypesetScript& ts) { std::swap(ts.pages[2].items[1].layout, ts.pages[2].items[2].layout); }},
      {"a taller page", [](TypesetScript& ts) { ts.page_height += 40; }},
  };
  TypesetScript ts = app.layout;
  ASSERT_GT(ts.pages.size(), 3u);
  for (const Move& move : moves) {
    move.apply(ts);
    const std::vector<BandSignatures> kept = main::band_signatures(ts);
    EXPECT_EQ(kept, afresh(ts)) << move.name;
  }
}

}  // namespace
}  // namespace qirt
