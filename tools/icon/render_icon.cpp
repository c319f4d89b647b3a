// Writes the program's icon as a PNG: render_icon SIZE PATH. Run at build
// time so the installed icon is the one the program draws for its window.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "qirt/gui/cairo/cairo_renderer.hpp"
#include "qirt/render/icon.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: render_icon SIZE PATH\n");
    return 2;
  }
  const int size = std::atoi(argv[1]);
  if (size < 1 || size > 1024) {
    std::fprintf(stderr, "render_icon: size must be 1 to 1024\n");
    return 2;
  }
  auto pixels = qirt::icon::render_icon(static_cast<std::uint16_t>(size));
  if (!pixels) {
    std::fprintf(stderr, "render_icon: %s\n", pixels.error().text.c_str());
    return 1;
  }
  qirt::gui::Screenshot shot;
  shot.width = shot.height = static_cast<std::uint32_t>(size);
  shot.rgba = std::move(*pixels);
  auto written = qirt::gui::write_png(shot, argv[2]);
  if (!written) {
    std::fprintf(stderr, "render_icon: %s\n", written.error().text.c_str());
    return 1;
  }
  return 0;
}
