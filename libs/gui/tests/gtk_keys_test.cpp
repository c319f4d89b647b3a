/*
 * Checks how GTK key values, hardware keycodes and modifier state turn into the toolkit's key
 * events: the key itself, the Latin letter of its position, and the text it types. Built only
 * where GTK is available.
 */
#include <gtest/gtest.h>

#if defined(QIRT_GUI_HAS_GTK)

#include <gdk/gdk.h>

#include "qirt/gui/gtk/gtk_keys.hpp"

namespace qirt::gui {
namespace {

// The Latin letter follows the keycode, not the layout: code 39 gives 's' for both the Latin and
// the Urdu key value, so shortcuts work under either. Control suppresses the text but leaves key
// and letter in place.
TEST(GtkKeys, KeyvalsKeycodesAndStateBecomeToolkitKeys) {
  struct Case {
    const char* name;
    unsigned keyval, keycode, state;
    // Passed apart from the state, because AltGr can arrive with control and alt set, as in one
    // row below, and must still type its character.
    bool altgr;
    Key key;
    std::optional<char> latin;
    std::optional<std::string> text;
  } cases[] = {
      {"letter", GDK_KEY_s, 39, 0, false, Key::character("s"), 's', "s"},
      {"shifted", GDK_KEY_S, 39, GDK_SHIFT_MASK, false, Key::character("S"), 's', "S"},
      {"ctrl shortcut types nothing", GDK_KEY_s, 39, GDK_CONTROL_MASK, false, Key::character("s"), 's', std::nullopt},
      {"urdu layout", GDK_KEY_Arabic_seen, 39, 0, false, Key::character("س"), 's', "س"},
      {"ctrl under urdu", GDK_KEY_Arabic_seen, 39, GDK_CONTROL_MASK, false, Key::character("س"), 's', std::nullopt},
      {"enter", GDK_KEY_Return, 36, 0, false, Key::named(NamedKey::Enter), std::nullopt, std::nullopt},
      {"shift tab", GDK_KEY_ISO_Left_Tab, 23, GDK_SHIFT_MASK, false, Key::named(NamedKey::Tab), std::nullopt, std::nullopt},
      {"space", GDK_KEY_space, 65, 0, false, Key::named(NamedKey::Space), ' ', " "},
      {"f5", GDK_KEY_F5, 71, 0, false, Key::named(NamedKey::F5), std::nullopt, std::nullopt},
      {"altgr third level", GDK_KEY_EuroSign, 26, 0, true, Key::character("€"), 'e', "€"},
      {"altgr as ctrl+alt", GDK_KEY_EuroSign, 26, GDK_CONTROL_MASK | GDK_ALT_MASK, true, Key::character("€"), 'e', "€"},
      {"escape", GDK_KEY_Escape, 9, 0, false, Key::named(NamedKey::Escape), std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    KeyPressed k = gtk_keys::key_press(c.keyval, c.keycode, c.state, c.altgr, false, std::nullopt);
    EXPECT_EQ(k.key, c.key) << c.name;
    EXPECT_EQ(k.latin, c.latin) << c.name;
    EXPECT_EQ(k.text, c.text) << c.name;
  }
  // Under AltGr the control and alt bits count as part of it, so they must not show up as
  // modifiers of their own.
  Modifiers m = gtk_keys::modifiers(GDK_CONTROL_MASK | GDK_ALT_MASK, true);
  EXPECT_TRUE(m.altgr);
  EXPECT_FALSE(m.control);
  EXPECT_FALSE(m.alt);
  // The input method's text for the key wins over the key value's own character.
  EXPECT_EQ(gtk_keys::key_press(GDK_KEY_a, 38, 0, false, false, std::string("ا")).text, "ا");
}

}  // namespace
}  // namespace qirt::gui

#endif
