// The system's light or dark preference (desktop portal first, then GTK's
// settings), and the program's own window colours over it.

#include "gtk_window.hpp"

namespace qirt::gui {
namespace {

// The desktop portal's colour scheme: 1 prefers dark, 2 prefers light, 0 no preference.
std::optional<uint32_t> portal_color_scheme() {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    if (error) g_error_free(error);
    return std::nullopt;
  }
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
      "Read", g_variant_new("(ss)", "org.freedesktop.appearance", "color-scheme"), G_VARIANT_TYPE("(v)"),
      G_DBUS_CALL_FLAGS_NONE, 500, nullptr, &error);
  g_object_unref(bus);
  if (!reply) {
    if (error) g_error_free(error);
    return std::nullopt;
  }
  std::optional<uint32_t> out;
  GVariant* outer = nullptr;
  g_variant_get(reply, "(v)", &outer);
  // Older portals wrap the value once more.
  GVariant* value = outer;
  while (value && g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT)) {
    GVariant* inner = g_variant_get_variant(value);
    g_variant_unref(value);
    value = inner;
  }
  if (value && g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)) out = g_variant_get_uint32(value);
  if (value) g_variant_unref(value);
  g_variant_unref(reply);
  return out;
}

// The portal's colour scheme when it has one, else GTK's dark preference
// (`prefer_dark`, or the setting as it stands) and the theme's name.
bool prefers_light(std::optional<bool> prefer_dark) {
  if (auto scheme = portal_color_scheme(); scheme && *scheme != 0) return *scheme == 2;
  GtkSettings* s = gtk_settings_get_default();
  if (!s) return true;
  gboolean dark = FALSE;
  char* theme = nullptr;
  g_object_get(s, "gtk-application-prefer-dark-theme", &dark, "gtk-theme-name", &theme, nullptr);
  if (prefer_dark) dark = *prefer_dark;
  bool dark_theme = false;
  if (theme) {
    std::string name(theme);
    for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    dark_theme = name.find("dark") != std::string::npos;
    g_free(theme);
  }
  return !dark && !dark_theme;
}

}  // namespace

bool system_prefers_light() { return prefers_light(std::nullopt); }

namespace gtk_window {

bool Host::system_is_light() { return prefers_light(system_prefers_dark_); }

void Host::set_window_colors(WindowColors colors) {
  window_colors_ = colors;
  GtkSettings* gs = gtk_settings_get_default();
  if (!gs) return;
  if (!system_prefers_dark_) {
    gboolean dark = FALSE;
    g_object_get(gs, "gtk-application-prefer-dark-theme", &dark, nullptr);
    system_prefers_dark_ = dark != FALSE;
  }
  bool dark = colors == WindowColors::System ? *system_prefers_dark_ : colors == WindowColors::Dark;
  // Set again to what it holds, GTK would load its theme's style sheets anew.
  gboolean now = FALSE;
  g_object_get(gs, "gtk-application-prefer-dark-theme", &now, nullptr);
  if ((now != FALSE) == dark) return;
  writing_colors_ = true;
  g_object_set(gs, "gtk-application-prefer-dark-theme", dark, nullptr);
  writing_colors_ = false;
}

void Host::on_appearance_setting(GObject* settings, GParamSpec* spec, gpointer self) {
  auto* h = static_cast<Host*>(self);
  if (h->writing_colors_) return;  // our own window colours, not the system's
  if (h->system_prefers_dark_ && std::string_view(g_param_spec_get_name(spec)) == "gtk-application-prefer-dark-theme") {
    // The system changed its preference under ours: keep its value, and ours on the window.
    gboolean dark = FALSE;
    g_object_get(settings, "gtk-application-prefer-dark-theme", &dark, nullptr);
    h->system_prefers_dark_ = dark != FALSE;
    h->set_window_colors(h->window_colors_);
  }
  h->report_appearance();
}

}  // namespace gtk_window
}  // namespace qirt::gui
