/*
 * Drives a GTK window through real X input and reads back what the server shows of it. Every
 * function that talks to the server opens its own connection, separate from GTK's, and closes it
 * before returning; the input functions get theirs from `point_at`, which focuses the window
 * first. Nothing here runs GTK's main loop, so a true result means the events were sent, and the
 * caller has to let the loop run before their effect shows.
 */
#if defined(QIRT_GUI_HAS_XTEST)

#include "xtest_input.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>

namespace qirt::gui::testing {

namespace {

// Gives 0 while the widget has no surface, which is the case until it is realized.
Window xid_of(void* gtk_window) {
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(static_cast<GtkWidget*>(gtk_window)));
  return surface ? gdk_x11_surface_get_xid(surface) : 0;
}

// Opens the display, focuses the window and puts the pointer at (x, y) of its surface.
Display* point_at(const char* display, void* gtk_window, int x, int y) {
  Display* dpy = XOpenDisplay(display);
  if (!dpy) return nullptr;
  auto* window = static_cast<GtkWidget*>(gtk_window);
  const Window xid = xid_of(gtk_window);
  int rx = 0, ry = 0;
  Window child;
  // Fake motion takes root coordinates. With the window's origin at (200, 100), a surface
  // transform of (12, 12) and a target of (10, 10), the pointer lands at (222, 122).
  XTranslateCoordinates(dpy, xid, DefaultRootWindow(dpy), 0, 0, &rx, &ry, &child);
  double sx = 0, sy = 0;
  gtk_native_get_surface_transform(GTK_NATIVE(window), &sx, &sy);
  XSetInputFocus(dpy, xid, RevertToParent, CurrentTime);
  XTestFakeMotionEvent(dpy, -1, rx + static_cast<int>(sx) + x, ry + static_cast<int>(sy) + y, 0);
  return dpy;
}

}  // namespace

bool viewable(const char* display, void* gtk_window) {
  const Window xid = xid_of(gtk_window);
  if (xid == 0) return false;
  Display* dpy = XOpenDisplay(display);
  if (!dpy) return false;
  XWindowAttributes attributes{};
  // IsViewable needs every ancestor mapped too, not just the window itself.
  const bool shown = XGetWindowAttributes(dpy, xid, &attributes) && attributes.map_state == IsViewable;
  XCloseDisplay(dpy);
  return shown;
}

bool wheel_down(const char* display, void* gtk_window, int x, int y) {
  Display* dpy = point_at(display, gtk_window, x, y);
  if (!dpy) return false;
  XTestFakeButtonEvent(dpy, 5, True, 0);  // X11's wheel towards the user
  XTestFakeButtonEvent(dpy, 5, False, 0);
  XFlush(dpy);
  XCloseDisplay(dpy);
  return true;
}

bool type_keys(const char* display, void* gtk_window, const std::vector<std::string>& keys) {
  Display* dpy = point_at(display, gtk_window, 10, 10);
  if (!dpy) return false;
  for (std::string key : keys) {
    std::vector<KeyCode> held;
    // The prefixes are tried once each in this order, so "ctrl+shift+u" loses both and leaves "u";
    // "ctrl+" has to come first.
    for (const auto& [prefix, sym] : {std::pair{"ctrl+", XK_Control_L}, std::pair{"shift+", XK_Shift_L}})
      if (key.rfind(prefix, 0) == 0) {
        key.erase(0, std::string(prefix).size());
        held.push_back(XKeysymToKeycode(dpy, sym));
      }
    for (KeyCode m : held) XTestFakeKeyEvent(dpy, m, True, 0);
    // A keycode names a key, not a character: "S" presses the same key as "s", so a capital needs
    // "shift+".
    const KeyCode code = XKeysymToKeycode(dpy, XStringToKeysym(key.c_str()));
    XTestFakeKeyEvent(dpy, code, True, 0);
    XTestFakeKeyEvent(dpy, code, False, 0);
    for (auto m = held.rbegin(); m != held.rend(); ++m) XTestFakeKeyEvent(dpy, *m, False, 0);
    XSync(dpy, False);
  }
  XCloseDisplay(dpy);
  return true;
}

bool click_and_type_s(const char* display, void* gtk_window, int x, int y) {
  Display* dpy = point_at(display, gtk_window, x, y);
  if (!dpy) return false;
  // The click comes before the key so that the widget under the pointer can take the focus within
  // the window.
  XTestFakeButtonEvent(dpy, 1, True, 0);
  XTestFakeButtonEvent(dpy, 1, False, 0);
  KeyCode s = XKeysymToKeycode(dpy, XK_s);
  XTestFakeKeyEvent(dpy, s, True, 0);
  XTestFakeKeyEvent(dpy, s, False, 0);
  XFlush(dpy);
  XCloseDisplay(dpy);
  return true;
}

std::vector<uint8_t> shown_pixels(const char* display, void* gtk_window, int width, int height) {
  const Window xid = xid_of(gtk_window);
  if (xid == 0) return {};
  auto* window = static_cast<GtkWidget*>(gtk_window);
  gdk_display_sync(gtk_widget_get_display(window));  // GTK's own connection: all it drew is on the server
  Display* dpy = XOpenDisplay(display);
  if (!dpy) return {};
  double sx = 0, sy = 0;
  gtk_native_get_surface_transform(GTK_NATIVE(window), &sx, &sy);
  std::vector<uint8_t> rgba;
  if (XImage* image = XGetImage(dpy, xid, static_cast<int>(sx), static_cast<int>(sy), static_cast<unsigned>(width),
                                static_cast<unsigned>(height), AllPlanes, ZPixmap)) {
    rgba.resize(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        // The pixel is read as 0xRRGGBB: 0x336699 gives 51, 102, 153, then 255.
        const unsigned long p = XGetPixel(image, x, y);
        uint8_t* out = &rgba[(size_t(y) * width + x) * 4];
        out[0] = uint8_t(p >> 16), out[1] = uint8_t(p >> 8), out[2] = uint8_t(p), out[3] = 255;
      }
    XDestroyImage(image);
  }
  XCloseDisplay(dpy);
  return rgba;
}

bool resize(const char* display, void* gtk_window, int width, int height) {
  const Window xid = xid_of(gtk_window);
  Display* dpy = xid ? XOpenDisplay(display) : nullptr;
  if (!dpy) return false;
  XResizeWindow(dpy, xid, static_cast<unsigned>(width), static_cast<unsigned>(height));
  // Waits until the server has handled the request, not until GTK has laid out at the new size.
  XSync(dpy, False);
  XCloseDisplay(dpy);
  return true;
}

}  // namespace qirt::gui::testing

#endif
