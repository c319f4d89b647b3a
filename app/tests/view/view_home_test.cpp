// The home screen's grids and cards as drawn: columns at their set widths in
// both languages, the hover "More" button and the menu, and the miniatures.
// With QIRT_VIEW_PNG set the frames are written there.

#include <cstdlib>
#include <set>

#include "app/files/home_page.hpp"
#include "app/files/home_view.hpp"
#include "app/state/messages/open_home.hpp"
#include "app/tests/support/fixture.hpp"
#include "qirt/gui/flex.hpp"
#include "view_harness.hpp"

namespace qirt {
namespace {

// Makes a readable card with a title page. Episodes stay unset unless given, and a given count
// makes the card a serial.
home::RecentCard titled(const std::string& path, const std::string& title, std::optional<std::uint64_t> episodes = {}) {
  home::RecentCard c;
  c.path = path;
  c.name = title;
  c.content = home::card_content::Titled{title, "written by", "Sana Mir"};
  c.words = 1234;
  c.episodes = episodes;
  c.paper = Paper::A4;
  return c;
}

// Makes a card that has no title and shows the script's first lines instead. An Urdu heading among
// English lines puts both scripts in one miniature.
home::RecentCard opening(const std::string& path) {
  home::RecentCard c;
  c.path = path;
  c.name = "draft";
  c.content = home::card_content::Opening{{{BlockKind::SceneHeading, "INT. TEA STALL - NIGHT"},
                                           {BlockKind::Action, "Ahmed pours tea for the last customer of the night."},
                                           {BlockKind::Character, "AHMED"},
                                           {BlockKind::Dialogue, "One more cup."},
                                           {BlockKind::SceneHeading, "اندرونی۔ چائے خانہ۔ رات"}}};
  c.words = 80;
  return c;
}

// The order matters to the tests below: rain.qirt comes first, so clicks and hovers near the
// grid's reading start must name it. The letter card gets no content, which is how a file that
// can't be read is represented.
std::vector<home::RecentCard> five_cards() {
  home::RecentCard unreadable;
  unreadable.path = "/scripts/letter.docx";
  unreadable.name = "letter";
  return {titled("/scripts/rain.qirt", "Rain"), opening("/scripts/draft.fountain"),
          titled("/scripts/drama.qirt", "بارش", 3), unreadable, titled("/scripts/notes.txt", "Notes")};
}

// The x of every card button's left edge, in drawing order.
std::vector<float> card_lefts(testing::ViewHarness& h) {
  // The height limit keeps whole cards and leaves out lower buttons. A card drawn at 250 or less
  // would vanish from the list, so the callers check the count before they use the positions.
  std::vector<float> xs;
  for (const auto& w : h.inspect())
    if (w.kind == "Button" && w.bounds.height > 250) xs.push_back(w.bounds.x);
  return xs;
}

TEST(HomeGrid, ColumnsAndMirroringAtTheGivenWidths) {
  for (const bool urdu : {false, true}) {
    testing::InterfaceLanguage language(urdu);
    testing::ManualClock clock;
    App app = testing::plain_app(clock);
    app.ui_urdu = urdu;
    app.home = home::HomeState{five_cards(), std::nullopt, std::nullopt};
    for (const float width : {180.0f, 196.0f, 424.0f, 620.0f}) {
      // The width is both the argument of the view and the width of the window, so the grid fills
      // the window exactly. Cards are over 250 high, so five in one column need more than 1250,
      // which the window's 1800 leaves room for.
      auto build = [&] { return home::view_recent_grid(app, *app.home->cards, width); };
      testing::ViewHarness h(build, {width, 1800});
      const auto lefts = card_lefts(h);
      ASSERT_EQ(lefts.size(), 5u) << width;
      const std::size_t columns = home::card_columns(width);
      // Cards of one column share the same left edge, so the number of distinct edges is the
      // number of columns. This can show at most five columns, as there are five cards.
      EXPECT_EQ(std::set<float>(lefts.begin(), lefts.end()).size(), columns) << width;
      // The first card stands at the reading start of the first row.
      h.click({urdu ? width - 30 : 30.0f, 100});
      // The click lies 30 in from the reading side: at width 620 that is x 30 in English and 590
      // in Urdu. Both must reach the same first card, which proves that the order is mirrored and
      // not just the alignment.
      ASSERT_FALSE(h.messages.empty()) << width;
      EXPECT_EQ(h.messages.back(), Message(msg::OpenRecent{msg::FileChoice{"/scripts/rain.qirt", 0}})) << width << urdu;
      if (const char* dir = std::getenv("QIRT_VIEW_PNG"))
        testing::render(build, {width, 1200},
                        std::filesystem::path(dir) / ("home-" + std::to_string(int(width)) + (urdu ? "-ur.png" : "-en.png")));
    }
  }
}

TEST(HomeGrid, HoverShowsMoreAndTheMenuOffersWhatTheCardAllows) {
  testing::ManualClock clock;
  App app = testing::plain_app(clock);
  auto cards = five_cards();
  app.home = home::HomeState{cards, std::nullopt, std::nullopt};
  auto build = [&] { return home::view_recent_grid(app, *app.home->cards, 620); };
  // The harness collects messages and does not apply them to the app here. The hover therefore
  // yields a message to compare, and the hovered card and the open menu are set by hand further
  // down.
  testing::ViewHarness h(build, {620, 900});
  h.move({100, 100});
  ASSERT_FALSE(h.messages.empty());
  EXPECT_EQ(h.messages.back(), Message(msg::HoverRecentCard{msg::FileChoice{"/scripts/rain.qirt", 0}}));
  app.home->hovered = "/scripts/rain.qirt";
  app.home->menu = "/scripts/letter.docx";
  // A second harness is made after the state has changed, so the view is built anew with the
  // hovered card and the menu in place. The hover is on one card and the menu on another, so the
  // two states are shown side by side.
  testing::ViewHarness open(build, {620, 900});
  const auto r = open.draw();
  EXPECT_TRUE(testing::paragraph_with(r, "Remove from Recent"));
  EXPECT_TRUE(testing::paragraph_with(r, "Show in Folder"));
  EXPECT_FALSE(testing::paragraph_with(r, "Duplicate")) << "an unreadable card cannot be duplicated";
  EXPECT_TRUE(testing::paragraph_with(r, "Can’t be read"));
  if (const char* dir = std::getenv("QIRT_VIEW_PNG"))
    testing::render(build, {620, 900}, std::filesystem::path(dir) / "home-menu.png");
}

TEST(HomeGrid, PlaceholdersAndTheEmptyNotice) {
  testing::ViewHarness rows([] { return home::view_card_rows(false, 3, 424); }, {424, 900});
  std::size_t boxes = 0;
  // Counts tall containers, so a second container of full height around or inside a placeholder
  // would be counted too and break the expected three.
  for (const auto& w : rows.inspect())
    if (w.kind == "Container" && w.bounds.height > 250) ++boxes;
  EXPECT_EQ(boxes, 3u);
  testing::ViewHarness none([] { return home::view_no_recent(false); }, {424, 300});
  EXPECT_TRUE(testing::paragraph_with(none.draw(), "No scripts yet"));
}

// The outer boxes of the grid's cells (a loaded card's button or a
// placeholder's container), in drawing order.
std::vector<gui::Rectangle> cell_boxes(testing::ViewHarness& h, const std::string& kind) {
  std::vector<gui::Rectangle> boxes;
  for (const auto& w : h.inspect())
    if (w.kind == kind && w.bounds.height > 250) boxes.push_back(w.bounds);
  return boxes;
}

// While the cards load, each recent file holds a blank card of a loaded
// card's outer size, and a short last row keeps the cards' width.
TEST(HomeGrid, PlaceholdersTakeTheShapeOfLoadedCards) {
  // With no recent files there are no blanks at all, rather than a row of empty cards.
  EXPECT_TRUE(home::placeholder_cards(0).empty());
  EXPECT_EQ(home::placeholder_cards(3).size(), 3u);
  testing::ManualClock clock;
  App app = testing::plain_app(clock);
  const auto cards = five_cards();
  for (const bool urdu : {false, true}) {
    testing::InterfaceLanguage language(urdu);
    app.ui_urdu = urdu;
    // Both grids are built for five cards at the same width, and their boxes are then compared
    // pair by pair. If they differed by more than half a unit, the cards would visibly jump when
    // loading ends.
    testing::ViewHarness loading([&] { return home::view_card_rows(urdu, 5, 620); }, {620, 900});
    testing::ViewHarness loaded([&] { return home::view_recent_grid(app, cards, 620); }, {620, 900});
    const auto blanks = cell_boxes(loading, "Container");
    const auto real = cell_boxes(loaded, "Button");
    ASSERT_EQ(blanks.size(), 5u) << urdu;
    ASSERT_EQ(real.size(), 5u) << urdu;
    for (std::size_t i = 0; i < 5; ++i) {
      EXPECT_NEAR(blanks[i].width, real[i].width, 0.5f) << i << urdu;
      EXPECT_NEAR(blanks[i].height, real[i].height, 0.5f) << i << urdu;
      EXPECT_NEAR(blanks[i].x, real[i].x, 0.5f) << i << urdu;
      EXPECT_NEAR(blanks[i].y, real[i].y, 0.5f) << i << urdu;
    }
    // Blank 4 is the last one and its row is not full. If the row shared out its whole width among
    // the cards it has, this one would come out wider than the first.
    EXPECT_NEAR(blanks[4].width, blanks[0].width, 0.5f) << "the short last row keeps the width";
    if (const char* dir = std::getenv("QIRT_VIEW_PNG"))
      testing::render([&] { return home::view_card_rows(urdu, 5, 620); }, {620, 700},
                      std::filesystem::path(dir) / (urdu ? "home-loading-ur.png" : "home-loading-en.png"));
  }
}

// The cards keep the list's order, and every card of one pass reads the same clock.
TEST(HomeGrid, CardViewsKeepTheOrderAndShareTheClock) {
  testing::ManualClock clock;
  App app = testing::plain_app(clock);
  // A fixed time is passed in, so the ages do not depend on when the test runs. The stamps lie 60,
  // 7200 and 86400 seconds before it, which read as 1 minute, 2 hours and 1 day.
  const std::int64_t now = 1'800'000'000;
  auto cards = five_cards();
  // Keeps the first three cards: a titled one, one with opening lines and a serial. The order is
  // thus checked across different kinds of content.
  cards.resize(3);
  cards[0].stamp = now - 60;
  cards[1].stamp = now - 7200;
  cards[2].stamp = now - 86400;
  auto build = [&] {
    gui::Flex column = gui::column(home::collect_card_views(cards, app, now));
    column.width(gui::Length::fixed(300));
    return gui::Element(std::move(column));
  };
  EXPECT_TRUE(home::collect_card_views({}, app, now).empty());
  testing::ViewHarness h(build, {300, 1000});
  const auto r = h.draw();
  EXPECT_TRUE(testing::paragraph_with(r, "1 min ago"));
  EXPECT_TRUE(testing::paragraph_with(r, "2 hours ago"));
  EXPECT_TRUE(testing::paragraph_with(r, "1 day ago"));
  const auto boxes = cell_boxes(h, "Button");
  ASSERT_EQ(boxes.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    // Clearing first keeps a message from the click before from passing for this one. The last
    // message is compared, not the count, so others that come with the click do no harm.
    h.messages.clear();
    h.click({150, boxes[i].y + 100});
    ASSERT_FALSE(h.messages.empty()) << i;
    EXPECT_EQ(h.messages.back(), Message(msg::OpenRecent{msg::FileChoice{cards[i].path, 0}})) << i;
  }
}

TEST(HomeMiniature, SheetsFollowThePaperAndASerialShowsTwo) {
  // The card is copied into the builder, and the bounds of the laid-out page are returned by
  // value, so nothing refers to the harness once it is gone.
  auto size_of = [](const home::RecentCard& card) {
    testing::ViewHarness h([card] { return home::card_page(false, card); }, {300, 300});
    return h.layout().bounds();
  };
  // A4 is 210 by 297, so a sheet 124 wide is 124 * 297 / 210 = 175.37 high. A change to the
  // sheet's width has to be carried into all the sizes here.
  const auto a4 = size_of(titled("/a.qirt", "Rain"));
  EXPECT_NEAR(a4.width, 124, 0.5f);
  EXPECT_NEAR(a4.height, 175.37f, 0.5f);
  // The second sheet shows by 5 past the first in each direction: 124 + 5 = 129 wide and 175.37 +
  // 5 = 180.37 high.
  const auto serial = size_of(titled("/b.qirt", "Rain", 2));
  EXPECT_NEAR(serial.width, 129, 0.5f);
  EXPECT_NEAR(serial.height, 180.37f, 0.5f);
}

// The opening lines are laid out at the miniature's own scale: each line's
// text stands below the one before it, with the indent of its kind, in
// English and in Urdu (the Urdu lines from the right).
TEST(HomeMiniature, OpeningLinesStackAtTheirIndentsWithoutMeeting) {
  // The width left for text on a sheet 124 wide, with a margin of 0.13 on both sides: 124 * (1 -
  // 0.26) = 91.76.
  constexpr float width = 91.76f;
  // Indent and fraction are shares of that text width. Dialogue starts at 0.17 * 91.76 = 15.6 and
  // may reach (0.17 + 0.62) * 91.76 = 72.5, measured from the side where reading starts.
  struct Line {
    BlockKind kind;
    const char* english;
    const char* urdu;
    float indent, fraction;
  };
  const Line lines[] = {
      {BlockKind::SceneHeading, "INT. TEA STALL - NIGHT", "اندرونی۔ چائے خانہ۔ رات", 0, 1.0f},
      {BlockKind::Action, "Ahmed pours tea for the last customer of the night.", "زارا بینچ پر بیٹھی ٹرین کا انتظار کر رہی ہے۔", 0, 1.0f},
      {BlockKind::Character, "AHMED", "زارا", 0.38f, 0.6f},
      {BlockKind::Parenthetical, "(quietly)", "(آہستہ سے)", 0.28f, 0.5f},
      {BlockKind::Dialogue, "One more cup, and then we close for the night.", "میں کل آؤں گی، وعدہ ہے۔", 0.17f, 0.62f},
      {BlockKind::Transition, "CUT TO:", "کٹ ٹو:", 0.62f, 0.38f},
  };
  for (const bool urdu : {false, true})
    for (const UrduFace face : {UrduFace::Gulzar, UrduFace::NotoNastaliq}) {
      SCOPED_TRACE(std::string(urdu ? "Urdu " : "English ") + (face == UrduFace::NotoNastaliq ? "Nastaliq" : "Gulzar"));
      home::RecentCard card;
      card.path = "/scripts/tea.qirt";
      // The paper changes with the language, so both sheet shapes are covered. The face is set for
      // English as well, where the lines themselves hold no Urdu.
      card.paper = urdu ? Paper::A4 : Paper::UsLetter;
      card.urdu_face = face;
      std::vector<home::PreviewLine> preview;
      for (const Line& l : lines) preview.push_back({l.kind, urdu ? l.urdu : l.english});
      card.content = home::card_content::Opening{preview};
      testing::ViewHarness h([&] { return home::card_page(urdu, card); }, {200, 400});
      const gui::RecordingRenderer r = h.draw();
      // One paragraph is recorded per line, even for a line that falls past the sheet's end. The
      // loop relies on this, as it pairs paragraph i with lines[i].
      ASSERT_EQ(r.paragraphs().size(), std::size(lines));
      const float side = 0.13f * home::kSheetWidth;
      for (std::size_t i = 0; i < std::size(lines); ++i) {
        const gui::RecordedParagraph& p = r.paragraphs()[i];
        if (p.ink.y >= p.clip.bottom()) continue;  // below the sheet's end
        if (i > 0) {
          EXPECT_GE(p.ink.y, r.paragraphs()[i - 1].ink.bottom() - 0.5f) << "line " << i << " meets the one above";
        }
        // Each line stays in its kind's box: from its indent on its starting side, at most its width.
        const float start = (urdu ? home::kSheetWidth - p.ink.right() : p.ink.x) - side;
        // In Urdu the distance is taken from the sheet's right edge: ink that ends at 100 starts
        // 124 - 100 - 16.12 = 7.88 into the text. The 2 units of slack allow for ink that does not
        // fill its box exactly.
        EXPECT_GE(start, lines[i].indent * width - 2) << i;
        EXPECT_LE(start + p.ink.width, (lines[i].indent + lines[i].fraction) * width + 2) << i;
      }
      // The last line must be fully visible with Gulzar. With Noto Nastaliq it is not required,
      // and the loop passes over lines that start below the clip.
      if (face == UrduFace::Gulzar) {
        EXPECT_LE(r.paragraphs().back().ink.bottom(), r.paragraphs().back().clip.bottom()) << "all six lines show";
      }
    }
}

}  // namespace
}  // namespace qirt
