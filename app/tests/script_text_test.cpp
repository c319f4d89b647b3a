/*
 * Checks how a string and a nominal size become a face, a real size, a line height and invisible
 * direction or spacing marks, judged by the letters in the string and the interface language.
 * Uniform text gets one setting, while mixed text is split into runs that become spans, each with
 * its own face and size. Right-to-left text can also be broken into lines by estimated letter
 * widths. The last tests lay out finished labels with real fonts and measure where the lines end.
 * The interface language is global state, so a test that sets it must leave it at English for the
 * next one.
 */
#include "app/ui/script_text.hpp"

#include <gtest/gtest.h>

#include "app/ui/theme.hpp"
#include "qirt/gui/text_widget.hpp"
#include "ui_support/fonts.hpp"

namespace qirt {
namespace {

using gui::Font;
using ui::TextSetting;

class ScriptText : public ::testing::Test {
 protected:
  void urdu_interface(bool on) { theme::set_interface_language(on ? 1 : 0); }
  // Runs even when a failed ASSERT leaves a test early, so an Urdu interface cannot leak into the
  // tests that follow.
  void TearDown() override { urdu_interface(false); }
};

// The faces the tests expect. There is no semibold Arabic one, because Arabic letters keep this
// face in strong text too.
const Font kFigtree = ui::figtree();
const Font kSemibold = ui::figtree(Font::Weight::Semibold);
const Font kArabic = ui::noto_sans_arabic();

TEST_F(ScriptText, TextPicksFaceSizeAndMarksByScript) {
  struct Case {
    bool urdu_ui;
    const char* text;
    float size;
    TextSetting want;
  };
  // Arabic script is set larger than asked: 12 becomes 14, 13 becomes 14.5 and 15 becomes 17. Text
  // with letters also gets a thin space in front and a line height of 1.75, while figures alone
  // get 1.4 and no space. Latin text keeps its size, at 1.3.
  const Case cases[] = {
      {true, "Scenes", 14, {"Scenes", kFigtree, 14, 1.3f}},
      {false, "منظر", 12, {"\u2009منظر", kArabic, 14.0f, 1.75f}},
      {false, "منظر", 13, {"\u2009منظر", kArabic, 14.5f, 1.75f}},
      {false, "۴۲٪", 12, {"۴۲٪", kArabic, 14.0f, 1.4f}},
      {false, "۴۲٪", 15, {"۴۲٪", kArabic, 17.0f, 1.4f}},
      // Under Urdu the mark comes first, so the digit test fails.
      {true, "۴۲٪", 12, {"\u200F۴۲٪", kFigtree, 12.0f, 1.3f}},
      // The first strong character decides: a Western digit is not strong.
      {false, "3 منظر", 12, {"\u20093 منظر", kArabic, 14.0f, 1.75f}},
      // Left to right with Arabic letters in it, under Urdu: the mark, then Latin setting.
      {true, "INT. گھر", 12, {"\u200FINT. گھر", kFigtree, 12.0f, 1.3f}},
      {false, "INT. گھر", 12, {"INT. گھر", kFigtree, 12.0f, 1.3f}},
      {false, "", 12, {"", kFigtree, 12.0f, 1.3f}},
      {false, "12, 000", 12, {"12, 000", kFigtree, 12.0f, 1.3f}},
  };
  for (const Case& c : cases) {
    // Set for each case, because the same text can come out differently: the Urdu percentage at 12
    // is Arabic at 14 in one language and Latin at 12 in the other.
    urdu_interface(c.urdu_ui);
    EXPECT_EQ(ui::text_setting(c.text, c.size), c.want) << c.text << " urdu ui " << c.urdu_ui;
  }
}

TEST_F(ScriptText, StrongTextIsSemiboldOnlyLeftToRight) {
  EXPECT_EQ(ui::strong_setting("Save", 13), (TextSetting{"Save", kSemibold, 13, 1.3f}));
  // Arabic letters get the same setting as plain text would, without extra weight.
  EXPECT_EQ(ui::strong_setting("محفوظ", 13), (TextSetting{"\u2009محفوظ", kArabic, 14.5f, 1.75f}));
  // Urdu figures alone take the semibold Latin face but keep the enlarged size and the 1.4 line
  // height. In plain text the same figures are set in the Arabic face.
  EXPECT_EQ(ui::strong_setting("۱۲", 12), (TextSetting{"۱۲", kSemibold, 14.0f, 1.4f}));
}

TEST_F(ScriptText, ScriptRunsKeepNeutralsWithTheEarlierRun) {
  using R = std::vector<ui::ScriptRun>;
  // The comma and space have no earlier run to join, so they go with the first letters that
  // follow.
  EXPECT_EQ(ui::script_runs(", Ali", 12, kFigtree), (R{{", Ali", kFigtree, 12}}));
  // The point and space stay with INT, the dash and its spaces with the Urdu word, and DAY starts
  // a third run. Only the Arabic run is enlarged, from 13 to 14.5.
  EXPECT_EQ(ui::script_runs("INT. گھر – DAY", 13, kSemibold),
            (R{{"INT. ", kSemibold, 13}, {"گھر – ", kArabic, 14.5f}, {"DAY", kSemibold, 13}}));
  // With no letter to decide, the neutrals form one run in the face and size passed in.
  EXPECT_EQ(ui::script_runs("  ", 12, kFigtree), (R{{"  ", kFigtree, 12}}));
  EXPECT_EQ(ui::script_runs("", 12, kFigtree), R{});
  // Digits are letters of the other script.
  EXPECT_EQ(ui::script_runs("منظر 12", 12, kFigtree), (R{{"منظر ", kArabic, 14}, {"12", kFigtree, 12}}));
}

TEST_F(ScriptText, BoldMixedLabelHasTwoSpansAndNoThinSpace) {
  const auto m = ui::mixed_setting("INT. گھر", 12, gui::Color::black, kSemibold);
  ASSERT_EQ(m.spans.size(), 2u);
  // The spans joined together give the label back unchanged. No thin space is added, because the
  // label opens with a Latin letter.
  EXPECT_EQ(m.spans[0].text, "INT. ");
  EXPECT_EQ(m.spans[0].font, kSemibold);
  EXPECT_EQ(m.spans[1].text, "گھر");
  // The semibold face passed in applies to the Latin span only.
  EXPECT_EQ(m.spans[1].font, kArabic);
  EXPECT_EQ(m.spans[1].color, gui::Color::black);
  // One Arabic span is enough to give the whole label the taller line height.
  EXPECT_EQ(m.line_height, 1.75f);
  const auto urdu_first = ui::mixed_setting("گھر INT.", 12, std::nullopt, kFigtree);
  // Here the label opens with an Arabic letter, so the thin space goes in front of the first span.
  EXPECT_EQ(urdu_first.spans[0].text, "\u2009گھر ");
  EXPECT_EQ(ui::mixed_setting("Ali", 12, std::nullopt, kFigtree).line_height, 1.3f);
}

// The Arabic face has no ASCII digits, so a label such as a scene's length under an Urdu heading in the
// English interface sets its figures in the Latin face, not in whatever face the fallback picks.
TEST_F(ScriptText, AsciiFiguresAmongArabicLettersTakeTheLatinFace) {
  EXPECT_TRUE(ui::is_mixed("دن ۲ · 2/8"));
  // Urdu figures count as Arabic letters and the dot and slash as neutral, so nothing in this
  // label belongs to the Latin face.
  EXPECT_FALSE(ui::is_mixed("دن ۲ · ۲/۸"));
  EXPECT_FALSE(ui::is_mixed("1 2/8"));
  const auto m = ui::mixed_setting("منظر 2/8", 12, std::nullopt, kFigtree);
  // The slash is neutral and stays with the 2 before it, so the whole fraction is one Latin span.
  ASSERT_EQ(m.spans.size(), 2u);
  EXPECT_EQ(m.spans[0].font, kArabic);
  EXPECT_EQ(m.spans[1].text, "2/8");
  EXPECT_EQ(m.spans[1].font, kFigtree);
}

TEST_F(ScriptText, ScriptFaceTextInThePageFaces) {
  // Going by the results in this test, the three flags stand for bold, for Noto Nastaliq in place
  // of Gulzar, and for breaking the lines beforehand to the width given last.
  const auto nastaliq = ui::script_face_setting("اندرونی۔ گھر", 13, gui::Color::black, false, true, false, 200);
  ASSERT_EQ(nastaliq.spans.size(), 1u);
  EXPECT_EQ(nastaliq.spans[0].font, Font::with_family("Noto Nastaliq Urdu"));
  // Page faces grow more than the interface's Arabic face: 13 becomes 16 here, and Gulzar goes
  // from 12 to 15 below.
  EXPECT_EQ(nastaliq.spans[0].size, 16.0f);
  EXPECT_EQ(nastaliq.spans[0].text, "\u2009اندرونی۔ گھر");
  EXPECT_EQ(nastaliq.line_height, 2.3f);
  const auto gulzar = ui::script_face_setting("INT. گھر", 12, gui::Color::black, true, false, false, 200);
  ASSERT_EQ(gulzar.spans.size(), 2u);
  // Bold reaches the Latin span only. The Gulzar span is compared with the plain family.
  Font courier_bold = Font::with_family("Courier Prime");
  courier_bold.weight = Font::Weight::Bold;
  EXPECT_EQ(gulzar.spans[0].font, courier_bold);
  EXPECT_EQ(gulzar.spans[1].font, Font::with_family("Gulzar"));
  EXPECT_EQ(gulzar.spans[1].size, 15.0f);
  EXPECT_EQ(gulzar.line_height, 1.75f);
  EXPECT_EQ(ui::script_face_setting("INT. HOUSE", 12, gui::Color::black, false, false, false, 200).line_height, 1.25f);
  // Pre-broken only when right to left with Latin letters.
  const auto broken = ui::script_face_setting("گھر گھر گھر INT", 12, gui::Color::black, false, false, true, 40);
  // A width of 40 is too narrow for the three Urdu words, so a line break already falls inside the
  // first span.
  EXPECT_NE(broken.spans[0].text.find('\n'), std::string::npos);
}

TEST_F(ScriptText, WrappedRightToLeftLines) {
  // A word with no space in it is kept whole even when it is far wider than the limit. The line
  // still gets its right-to-left mark.
  EXPECT_EQ(ui::wrap_rtl_lines("بہتلمبالفظجسمیںکوئیوقفہنہیں", 10, 12), "\u200Fبہتلمبالفظجسمیںکوئیوقفہنہیں");
  // Size 12: an Arabic letter counts 14 * 0.42 = 5.88, a space 4.704, a Latin letter 7.44.
  EXPECT_EQ(ui::wrap_rtl_lines("آپ کا  نام", 40, 12), "\u200Fآپ کا\n\u200Fنام");
  // A line break in the text is kept, and every line gets its own mark, so the all-Latin one also
  // reads from the right.
  EXPECT_EQ(ui::wrap_rtl_lines("آپ\nAli Khan", 1000, 12), "\u200Fآپ\n\u200FAli Khan");
  EXPECT_EQ(ui::wrap_rtl_lines("", 100, 12), "");
  // Marks of zero width count nothing.
  EXPECT_EQ(ui::wrap_rtl_lines("مَ مَ", 17, 12), "\u200Fمَ مَ");
}

TEST_F(ScriptText, NudgeOffsets) {
  // Empty text gets the same offset as figures alone.
  EXPECT_EQ(ui::nudge_offset(""), (gui::Vector{0, -1.5f}));
  EXPECT_EQ(ui::nudge_offset("۱۲"), (gui::Vector{0, -1.5f}));
  EXPECT_EQ(ui::nudge_offset("منظر"), (gui::Vector{0, -1.0f}));
  // The percent sign means the text is no longer figures alone, and it has no letters, so neither
  // offset applies.
  EXPECT_EQ(ui::nudge_offset("۱۲٪"), std::nullopt);
  EXPECT_EQ(ui::nudge_offset("Auto"), std::nullopt);
  gui::Element wrapped = ui::nudge_text("منظر", ui::text("منظر", 12));
  // Casting a pointer gives null for another widget type, so a missing wrapper shows up as a
  // failed check and not as an exception.
  auto* nudge = dynamic_cast<ui::NudgeWrapper*>(&wrapped.widget());
  ASSERT_NE(nudge, nullptr);
  EXPECT_EQ(nudge->offset(), (gui::Vector{0, -1.0f}));
  gui::Element plain = ui::nudge_element("Auto", ui::text("Auto", 12));
  // Text without an offset comes back as it was, with no wrapper around it.
  EXPECT_EQ(dynamic_cast<ui::NudgeWrapper*>(&plain.widget()), nullptr);
}

TEST_F(ScriptText, LetterClasses) {
  EXPECT_TRUE(ui::is_script_letter(U'7'));
  EXPECT_TRUE(ui::is_script_letter(U'é'));
  EXPECT_TRUE(ui::is_script_letter(0x00B2));   // superscript two, numeric
  EXPECT_FALSE(ui::is_script_letter(0x00A9));  // ©
  EXPECT_FALSE(ui::is_script_letter(U'-'));
  // The Urdu digit four counts as an Arabic letter. That is why a label with only Urdu figures
  // among its Urdu words is not mixed.
  EXPECT_TRUE(ui::is_arabic_letter(0x06F4));
  // The narrower of two classes: this letter is a script letter above but not a Latin one here.
  EXPECT_FALSE(ui::is_latin_letter(U'é'));
  EXPECT_TRUE(ui::starts_with_arabic_letter("، گھر Ali"));
  // The Western digit comes first and is a letter of the other class, so the Urdu word after it no
  // longer matters.
  EXPECT_FALSE(ui::starts_with_arabic_letter("12 گھر"));
}

TEST_F(ScriptText, LabelFigtreeBreaksRightToLeftTextWithLatinFirst) {
  gui::Element rtl_latin = ui::label_figtree("آپ کا نام Ali Khan ہے", 12, gui::Color::black, 60);
  EXPECT_NE(dynamic_cast<gui::RichText*>(&rtl_latin.widget()), nullptr);
  gui::Element ltr_mixed = ui::label_figtree("INT. گھر", 12, gui::Color::black, 60);
  EXPECT_NE(dynamic_cast<gui::RichText*>(&ltr_mixed.widget()), nullptr);
  gui::Element urdu = ui::label_figtree("آپ کا نام", 12, gui::Color::black, 60);
  // Checked as well as the cast to Text, because a RichText also passes as a Text: the next test
  // casts a mixed label that way.
  EXPECT_EQ(dynamic_cast<gui::RichText*>(&urdu.widget()), nullptr);
  EXPECT_NE(dynamic_cast<gui::Text*>(&urdu.widget()), nullptr);
}

// A wrapped right-to-left label ends every line at its right edge, the
// short last one too, with or without Latin words in it; left-to-right text
// keeps its lines at the left.
TEST_F(ScriptText, LabelFigtreeAlignsTheLinesByTheTextsDirection) {
  // Line ends are measured from real glyph widths, so the test needs the actual fonts.
  testing::ShippedFonts fonts;
  struct Case {
    const char* text;
    bool right;
  };
  const Case cases[] = {
      {"آپ کی کلید Google AI Studio میں بنتی ہے اور یہاں رہتی ہے", true},
      {"آپ کی کلید یہاں رہتی ہے اور کسی کو نہیں دکھائی جاتی", true},
      {"Your key stays on this computer and is never shown", false},
  };
  for (const Case& c : cases) {
    gui::Element label = ui::label_figtree(c.text, 13, gui::Color::black, 150);
    gui::Tree tree = gui::Tree::of(label.widget());
    // The paragraph read below is there only once layout has run. The limits allow any size up to
    // 150 by 1000, narrow enough to make these texts wrap.
    const gui::Node node = label->layout(tree, fonts.system(), gui::Limits(gui::Size{}, gui::Size{150, 1000}));
    const auto* text = dynamic_cast<const gui::Text*>(&label.widget());
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->paragraph(), nullptr);
    const std::vector<gui::VisualLine> lines = text->paragraph()->lines();
    // A single line could not show how the short last line is aligned.
    ASSERT_GE(lines.size(), 2u) << c.text;
    // A line's place in the label is the paragraph's offset plus its own x. In a label 150 wide, a
    // line of 60 that ends at the right must start at 90, give or take 1.
    const float width = node.bounds().width, offset = text->paragraph()->box_offset_x(width);
    for (const gui::VisualLine& line : lines) {
      if (c.right) EXPECT_NEAR(offset + line.x + line.width, width, 1.0f) << c.text;
      else EXPECT_NEAR(offset + line.x, 0.0f, 1.0f) << c.text;
    }
  }
}

// A message of the Urdu interface that opens with a Latin name reads right to
// left, its lines (the short last one too) ending at the right; the same text
// of the script keeps its own direction, and the English interface its own.
TEST_F(ScriptText, MessagesReadInTheInterfacesDirection) {
  testing::ShippedFonts fonts;
  const std::string message = "monsoon.fountain محفوظ ہو گیا اور اب یہ فائل ہر جگہ ویسی ہی کھلے گی";
  struct Case {
    bool urdu_interface, message;
    bool right;
  };
  // Only a message under the Urdu interface reads from the right. The text opens with a Latin
  // name, so the other two cases go by that and read from the left.
  const Case cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
  for (const Case& c : cases) {
    // Has to come before the label is made, since the message's direction depends on it.
    theme::set_interface_language(c.urdu_interface ? theme::kUrduInterface : 0);
    gui::Element label = c.message ? ui::message_label(message, 13, gui::Color::black, 150)
                                   : ui::label_figtree(message, 13, gui::Color::black, 150);
    gui::Tree tree = gui::Tree::of(label.widget());
    const gui::Node node = label->layout(tree, fonts.system(), gui::Limits(gui::Size{}, gui::Size{150, 1000}));
    const auto* text = dynamic_cast<const gui::Text*>(&label.widget());
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->paragraph(), nullptr);
    // Compares the paragraph's own direction, not just where its lines end, so text merely pushed
    // to the right would not pass.
    EXPECT_EQ(text->paragraph()->direction() == gui::Direction::RightToLeft, c.right) << c.urdu_interface;
    const std::vector<gui::VisualLine> lines = text->paragraph()->lines();
    ASSERT_GE(lines.size(), 2u);
    const float width = node.bounds().width, offset = text->paragraph()->box_offset_x(width);
    if (c.right) {
      for (const gui::VisualLine& line : lines) EXPECT_NEAR(offset + line.x + line.width, width, 1.0f);
    }
  }
  theme::set_interface_language(0);
}

}  // namespace
}  // namespace qirt
