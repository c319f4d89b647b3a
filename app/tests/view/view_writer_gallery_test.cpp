// The screens of a bilingual script with long headings, as the writer sees
// them: the sidebar's scene rows (marks, a hovered row's buttons), the board's
// cards, the comparison, the alternates panel, the template chooser and the
// home cards' miniatures, in both interface languages and the three looks.
// With QIRT_VIEW_PNG set each window is written there
// ("writer-{name}-{en|ur}-{look}.png") to be looked at.

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/files/home_cards.hpp"
#include "app/reports/comparison.hpp"
#include "app/files/install_document.hpp"
#include "app/view/view.hpp"
#include "../support/fixture.hpp"
#include "view_harness.hpp"

namespace qirt::view {
namespace {

using K = BlockKind;

// The list is taken by value, so its texts can be moved into the blocks. Whatever else a Block
// holds keeps its default.
Script script_of(std::vector<std::pair<BlockKind, std::string>> lines) {
  Script s;
  for (auto& [kind, text] : lines) s.blocks.push_back(Block{kind, std::move(text)});
  return s;
}

// The open script, and the version it is compared with: a word changed in
// English and in Urdu, a line cut, a line added.
Script current_script() {
  // Positions matter: earlier_script() edits blocks 1, 4, 10, 12 and 13 by number, so a line added
  // or removed above them means new numbers there. The 18 lines listed here take 0 to 17, the
  // repeated ones below 18 to 43.
  Script s = script_of({
      {K::SceneHeading, "INT. AHMED'S TEA STALL BESIDE THE OLD GRAND TRUNK ROAD - NIGHT"},
      {K::Action, "Ahmed pours tea for the last customer of the night while the radio plays an old song about the "
                  "monsoon, the rain that never came to the village, and the boy who waited for it by the well."},
      {K::Character, "AHMED"},
      {K::Parenthetical, "(quietly)"},
      {K::Dialogue, "One more cup, and then we close."},
      {K::Transition, "CUT TO:"},
      {K::SceneHeading, "اندرونی۔ پرانے ریلوے اسٹیشن کا انتظار گاہ۔ رات"},
      {K::Action, "زارا بینچ پر بیٹھی ٹرین کا انتظار کر رہی ہے۔ پلیٹ فارم پر کوئی نہیں، صرف ایک پرانی گھڑی جو "
                  "ہر گھنٹے بجتی ہے اور ایک چائے والا جو سو رہا ہے۔"},
      {K::Character, "زارا"},
      {K::Parenthetical, "(آہستہ سے)"},
      {K::Dialogue, "میں کل آؤں گی۔"},
      {K::SceneHeading, "EXT. ROAD - DAWN"},
      {K::Action, "The road is empty. A bus comes round the bend, slows, and does not stop."},
      {K::Action, "The driver looks back once, and the dust settles on the tea stall's tin roof."},
      {K::Character, "AHMED"},
      {K::Dialogue, "Wait! You forgot your umbrella, and your ticket, and the letter your mother gave you."},
      {K::Character, "ZARA"},
      {K::Dialogue, "Let it go. All of it. The letter too."},
  });
  // The road scene runs over a page and a half, so its length reads in eighths after a whole page.
  for (int i = 0; i < 26; ++i)
    s.blocks.push_back(Block{K::Action, "They walk on beside the canal, past the brick kiln and the shuttered school."});
  return s;
}

// Starts as a copy of current_script(), so the two differ just where the lines below edit them.
Script earlier_script() {
  Script s = current_script();
  s.blocks[1].text = "Ahmed serves tea for the last customer of the night while the radio plays an old song about "
                     "the monsoon, the rain that never came to the village, and the boy who waited for it by the well.";
  s.blocks[4].text = "One more cup.";
  s.blocks[10].text = "میں آج آؤں گی۔";
  // Erased before the insertion: 13 is the driver's look back, and a line put in at 12 first would
  // push it to 14. Afterwards the dog stands at 12, the empty road at 13, and the count is 44
  // again.
  s.blocks.erase(s.blocks.begin() + 13);
  s.blocks.insert(s.blocks.begin() + 12, Block{K::Action, "A dog barks somewhere far away."});
  return s;
}

// Gives the first block whose text begins with these words, or 0 when none does. That 0 looks the
// same as a match in the opening heading, so ask for words the script has: "One more cup" gives 4,
// the dialogue.
std::size_t block_with(const App& app, std::string_view start) {
  const auto& blocks = app.editor.script.blocks;
  for (std::size_t i = 0; i < blocks.size(); ++i)
    if (blocks[i].text.starts_with(start)) return i;
  return 0;
}

// The name and the word count are fixed, so two cards differ in path, lines and paper.
home::RecentCard opening_card(std::string path, std::vector<home::PreviewLine> lines, Paper paper) {
  home::RecentCard c;
  c.path = std::move(path);
  c.name = "draft";
  c.content = home::card_content::Opening{std::move(lines)};
  c.words = 420;
  c.paper = paper;
  return c;
}

// The same six kinds of block in the same order, once in English on US Letter and once in Urdu on
// A4, so the miniatures can be compared line by line.
std::vector<home::RecentCard> home_cards() {
  return {opening_card("/scripts/tea.fountain",
                       {{BlockKind::SceneHeading, "INT. TEA STALL - NIGHT"},
                        {BlockKind::Action, "Ahmed pours tea for the last customer of the night."},
                        {BlockKind::Character, "AHMED"},
                        {BlockKind::Parenthetical, "(quietly)"},
                        {BlockKind::Dialogue, "One more cup, and then we close for the night."},
                        {BlockKind::Transition, "CUT TO:"}},
                       Paper::UsLetter),
          opening_card("/scripts/station.qirt",
                       {{BlockKind::SceneHeading, "اندرونی۔ ریلوے اسٹیشن۔ رات"},
                        {BlockKind::Action, "زارا بینچ پر بیٹھی ٹرین کا انتظار کر رہی ہے۔"},
                        {BlockKind::Character, "زارا"},
                        {BlockKind::Parenthetical, "(آہستہ سے)"},
                        {BlockKind::Dialogue, "میں کل آؤں گی، وعدہ ہے۔"},
                        {BlockKind::Transition, "کٹ ٹو:"}},
                       Paper::A4)};
}

// The opener is a plain function pointer, so the lambdas in the table can capture nothing: what
// they need comes from the App or the functions above. The name goes into the failure text and the
// picture's file name.
struct Screen {
  const char* name;
  void (*open)(App&);
};

// Apart from the comparison, which goes through open_comparison(), these open their screen by
// writing the App's fields directly, with no message sent.
const Screen kScreens[] = {
    {"scenes", [](App& a) { a.hovered_scene_row = 2; }},
    {"board", [](App& a) { a.board_scope = 0; }},
    {"comparison",
     [](App& a) { compare::open_comparison(a, "First draft", 7, 1000, earlier_script()); }},
    {"alternates",
     [](App& a) {
       // Searches the open blocks, so the script must be installed by now. The same index takes
       // the alternates and names the block the panel is for; the block's own text stays as it
       // was.
       const std::size_t b = block_with(a, "One more cup");
       a.editor.script.blocks[b].alternates = {{"Just one more cup, then home.", {}},
                                               {"یہ آخری پیالی ہے، پھر ہم بند کریں گے۔", {}}};
       a.alternates_block = b;
     }},
    {"chooser", [](App& a) { a.starting_points_open = true; }},
    {"home", [](App& a) { a.home = home::HomeState{home_cards(), std::nullopt, std::nullopt}; }},
};

TEST(WriterGallery, LongBilingualScreensInBothLanguagesAndEveryLook) {
  const gui::Size window{1360, 880};
  // Six screens, two languages and three looks make 36 windows. The App is built anew for each, so
  // a panel opened for one cannot still stand in the next.
  for (const Screen& screen : kScreens)
    for (bool urdu : {false, true})
      for (std::uint8_t look : {std::uint8_t{1}, std::uint8_t{2}, std::uint8_t{3}}) {
        // Declared ahead of the harness, so it lives through both the drawing and the picture. The
        // App has its own ui_urdu, set below to the same value.
        testing::InterfaceLanguage language(urdu);
        testing::ManualClock clock;
        App app = testing::plain_app(clock);
        // Comes before the marks and before screen.open(), which both work on the blocks of the
        // installed script.
        main::install_opened_document(app, current_script(), std::nullopt, std::nullopt);
        auto& blocks = app.editor.script.blocks;
        blocks[0].bookmark = true;
        blocks[0].note = "Ahmed is tired; the song matters later.";
        blocks[0].story_day = 2;
        app.ui_urdu = urdu;
        app.appearance = look;
        app.pending_window_size = WindowSize{window.width, window.height};
        screen.open(app);
        testing::ViewHarness h([&] { return view::view(app); }, window);
        // A low bar: it shows that the screen drew some text. How the text is placed is left to
        // whoever looks at the pictures.
        EXPECT_GT(h.draw().paragraphs().size(), 5u) << screen.name;
        // Without the variable the test ends at the check above. The look is a uint8_t, which
        // to_string takes as an int, so the name ends in a digit: "writer-board-ur-2.png".
        if (const char* dir = std::getenv("QIRT_VIEW_PNG"))
          testing::render([&] { return view::view(app); }, window,
                          std::filesystem::path(dir) / (std::string("writer-") + screen.name + (urdu ? "-ur-" : "-en-") +
                                                        std::to_string(look) + ".png"));
      }
}

}  // namespace
}  // namespace qirt::view
