#pragma once
// Real X input for the window test, kept apart: Xlib's macros clash with our names.

#include <string>
#include <vector>

namespace qirt::gui::testing {

// Whether the window is mapped and viewable on the X server, so that input
// can be sent to it (focusing a window not yet mapped is an X error, which
// ends the process). False also when the display cannot be opened.
bool viewable(const char* display, void* gtk_window);

// Moves the pointer to (x, y) of the window's surface, clicks the left button and
// types the key that is "s" on a US keyboard. False when the display cannot be opened.
bool click_and_type_s(const char* display, void* gtk_window, int x, int y);

// Focuses the window and types the keys, each a key name of X (XStringToKeysym)
// with "ctrl+" and "shift+" before it for the modifiers held over it:
// {"ctrl+shift+u", "s"}. False when the display cannot be opened.
bool type_keys(const char* display, void* gtk_window, const std::vector<std::string>& keys);

// Moves the pointer to (x, y) and turns the wheel one step towards the user.
bool wheel_down(const char* display, void* gtk_window, int x, int y);

// The pixels the X server shows in the window's content, `width` × `height`
// from its top left, as straight RGBA (opaque: the server keeps no alpha),
// once every drawing GTK sent has reached the server. Empty when they cannot
// be read.
std::vector<uint8_t> shown_pixels(const char* display, void* gtk_window, int width, int height);

// Resizes the window as a window manager does at the user's hand.
bool resize(const char* display, void* gtk_window, int width, int height);

}  // namespace qirt::gui::testing
