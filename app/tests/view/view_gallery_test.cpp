// The builders together in a settings panel, in both interface languages:
// every text's ink stays inside its clip, and with QIRT_VIEW_PNG set to a
// folder the frames are written there to be looked at.

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/ui/pickers.hpp"
#include "app/view/button_content.hpp"
#include "app/view/chooser.hpp"
#include "app/view/icons.hpp"
#include "app/view/pieces.hpp"
#include "app/view/segments.hpp"
#include "app/view/settings_rows.hpp"
#include "app/view/sheets.hpp"
#include "app/view/side_panel.hpp"
#include "app/view/switches.hpp"
#include "app/view/tooltip.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "view_harness.hpp"

namespace qirt::view {
namespace {

// Puts many builders into one panel so that a single draw covers them all. The presses carry a
// placeholder message, since nothing here is clicked.
gui::Element gallery(bool urdu) {
  const bool rtl = urdu;
  // Returns one of two string literals, which live for the whole program, so builders may hold the
  // pointer without a lifetime concern.
  auto t = [urdu](const char* en, const char* ur) { return urdu ? ur : en; };
  const ByteOptions scopes{{0, t("This script", "یہ اسکرپٹ")}, {1, t("Preferences", "ترجیحات")}};
  const ui::BytePicks looks{{0, t("Auto", "خودکار")}, {1, t("Light", "روشن")}, {2, t("Dark", "گہرا")},
                            {3, t("Sepia", "کاغذی")}};
  // Rows are gathered in vectors first because a settings group takes its rows as one moved list;
  // the vectors are not used again after that.
  std::vector<gui::Element> look;
  look.push_back(setting_row(rtl, t("Appearance", "انداز"), ui::appearance_picker(rtl, looks, 1)));
  look.push_back(setting_row(rtl, t("Dark page in the dark theme", "گہرے انداز میں گہرا صفحہ"), toggle_dark_page(true)));
  look.push_back(setting_row(rtl, t("Increase contrast", "زیادہ واضح رنگ"), toggle_contrast(false)));
  std::vector<gui::Element> keyboard;
  keyboard.push_back(setting_row(rtl, t("Urdu phonetic keyboard", "اردو صوتی کی بورڈ"), toggle_phonetic_keyboard(true)));
  keyboard.push_back(settings_link_row(rtl, t("Keyboard shortcuts", "کی بورڈ شارٹ کٹ"), ctrl_hint("/"),
                                       Message(MessageTag::CloseOverlays)));
  // The icon, shortcut and press are set on this value before `button_content` reads it in the
  // column below; anything set later would not reach the button.
  ButtonContent primary = ButtonContent::make(rtl, ButtonTone::Primary, t("New script", "نیا اسکرپٹ"));
  primary.icon = icons::plus();
  primary.shortcut = ctrl_hint("N");
  primary.press(Message(MessageTag::CloseOverlays));

  // Title, sizes and fixed rows have to be in place before the panel is moved into the chain that
  // ends in `view()`. After that move `p` must not be used.
  SidePanel p = SidePanel::make(rtl);
  p.title = t("Settings", "ترتیبات");
  p.width = 420;
  p.scroll_height = 640;
  p.fixed_rows.push_back(settings_scope_segments(rtl, scopes, 1));
  gui::Flex body = gui::column(settings_group(rtl, t("Look", "ظاہری شکل"), std::move(look)),
                               settings_group(rtl, t("Keyboard", "کی بورڈ"), std::move(keyboard)),
                               share_bar(rtl, 0.35f, 4, BarTone::Accent),
                               rail_button(rtl, icons::plus(), t("New script", "نیا اسکرپٹ"), ctrl_hint("N"), true,
                                           Message(MessageTag::CloseOverlays)),
                               button_content(primary), back_to_pages_button(urdu, Message(MessageTag::CloseOverlays)));
  body.spacing(18.0f).width(gui::Length::fill());
  // Each call hands the panel on to the next, and only the closing `view()` turns it into an
  // element. The body is moved in as the scrolled part's content, so its spacing and width are set
  // beforehand.
  gui::Element panel = std::move(p).back_link(t("Back", "واپس"), Message(MessageTag::CloseOverlays))
                           .push_element(std::move(body))
                           .footer(gui::row(sheet_header(rtl, t("Start from", "آغاز"), t("Pick a template", "سانچہ چنیں"),
                                                         Message(MessageTag::CloseOverlays))))
                           .view();
  return inset_block(rtl, std::nullopt, 16, std::move(panel));
}

gui::Element chooser(bool urdu) {
  std::vector<TemplateKind> kinds;
  // The kinds are made from the numbers 0 up to the count, so the enum has to stay without gaps.
  // The count must also fit in 8 bits: at 256 the counter would wrap to 0 and the loop would not
  // end.
  for (std::uint8_t k = 0; k < kTemplateCount; ++k) kinds.push_back(static_cast<TemplateKind>(k));
  gui::Flex sheet = gui::column(sheet_header(urdu, urdu ? "نیا اسکرپٹ" : "New script",
                                             urdu ? "شروع کرنے کے لیے ایک انداز چنیں۔" : "Choose a starting point.",
                                             Message(MessageTag::CloseOverlays)),
                                template_rows(kinds, 3, chooser_sizes(899, urdu, 3)));
  // A fixed 620 leaves 80 of the 700 px frame free, so the sheet's edges can be seen in the
  // picture.
  sheet.spacing(16.0f).padding(20.0f).width(gui::Length::fixed(620));
  return modal_sheet(std::move(sheet), 40, 640);
}

TEST(Gallery, TextInkStaysInsideItsClipInBothLanguages) {
  for (bool urdu : {false, true}) {
    // Must come before the harness, which lays out its text on construction, and must last through
    // the rendering below so that the pictures use the same language.
    testing::InterfaceLanguage language(urdu);
    testing::ViewHarness h([urdu] { return gallery(urdu); }, {700, 720});
    gui::RecordingRenderer r = h.draw();
    // Keeps the loop from passing on an empty or nearly empty drawing, where there would be little
    // or no ink to compare.
    EXPECT_GT(r.paragraphs().size(), 15u);
    for (const gui::RecordedParagraph& p : r.paragraphs()) {
      // Ink may pass each edge by half a pixel to allow for rounding: with a clip from 0 to 100,
      // ink from -0.5 to 100.5 still passes.
      EXPECT_GE(p.ink.x, p.clip.x - 0.5f) << p.text;
      EXPECT_LE(p.ink.right(), p.clip.right() + 0.5f) << p.text;
      EXPECT_GE(p.ink.y, p.clip.y - 0.5f) << p.text;
      EXPECT_LE(p.ink.bottom(), p.clip.bottom() + 0.5f) << p.text;
    }
    // Without the variable `getenv` gives null and no picture is made. The checks above do not
    // stop the test when they fail, so the frames are still written and can show what went wrong.
    if (const char* dir = std::getenv("QIRT_VIEW_PNG")) {
      // Renders through a separate headless host with its own text system, not from the recording
      // checked above. The folder comes from the variable, and each language has its own file
      // name.
      testing::render([urdu] { return gallery(urdu); }, {700, 720},
                      std::filesystem::path(dir) / (urdu ? "gallery-ur.png" : "gallery-en.png"));
      testing::render([urdu] { return chooser(urdu); }, {700, 720},
                      std::filesystem::path(dir) / (urdu ? "chooser-ur.png" : "chooser-en.png"));
    }
  }
}

}  // namespace
}  // namespace qirt::view
