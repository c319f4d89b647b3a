// Checks what a QA run left in its folder: qa_check FOLDER WIDTH HEIGHT
// (qa_check --names lists the shot names, one a line).
// Every shot the run takes is a PNG that decodes, has the window's size and is
// not one flat colour; every step changed the window, so no shot is the one
// before it over again; and the scratch document opens as a script. Prints
// each miss and exits 1 when there is one.

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/shell/qa.hpp"
#include "qirt/store/file.hpp"

namespace {

// One shot's pixels, row after row, when it decoded at the window's size.
using Pixels = std::vector<std::uint32_t>;

// The miss of one PNG, empty when it is good; its pixels go to `pixels`.
std::string check_png(const std::filesystem::path& file, int width, int height, Pixels& pixels) {
  pixels.clear();
  if (!std::filesystem::is_regular_file(file)) return "missing";
  cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
  std::string miss;
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    miss = std::string("does not decode: ") + cairo_status_to_string(cairo_surface_status(s));
  } else if (cairo_image_surface_get_width(s) != width || cairo_image_surface_get_height(s) != height) {
    miss = "is " + std::to_string(cairo_image_surface_get_width(s)) + "x" +
           std::to_string(cairo_image_surface_get_height(s)) + ", the window " + std::to_string(width) + "x" +
           std::to_string(height);
  } else {
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      pixels.insert(pixels.end(), row, row + width);
    }
    if (std::all_of(pixels.begin(), pixels.end(), [&](std::uint32_t p) { return p == pixels.front(); }))
      miss = "is one flat colour";
  }
  cairo_surface_destroy(s);
  return miss;
}

// A step whose shot differs from the one before in fewer pixels than this
// changed nothing the writer would see: a caret that blinked is about 40.
constexpr std::size_t least_changed_pixels = 200;

std::size_t changed_pixels(const Pixels& a, const Pixels& b) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--names") {
    for (const auto& name : qirt::qa::shot_names()) std::printf("%s\n", name.c_str());
    return 0;
  }
  if (argc != 4) {
    std::fprintf(stderr, "usage: qa_check FOLDER WIDTH HEIGHT | qa_check --names\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
  if (width <= 0 || height <= 0) {
    std::fprintf(stderr, "qa_check: the window size must be positive\n");
    return 2;
  }
  int misses = 0;
  Pixels before, pixels;
  std::string before_name;
  for (const auto& name : qirt::qa::shot_names()) {
    const auto file = folder / (name + ".png");
    if (auto miss = check_png(file, width, height, pixels); !miss.empty()) {
      std::printf("%s %s\n", file.c_str(), miss.c_str());
      ++misses;
    } else if (!before.empty()) {
      if (const std::size_t changed = changed_pixels(before, pixels); changed < least_changed_pixels) {
        std::printf("%s shows what %s showed: the step changed %zu pixels of the window\n", file.c_str(),
                    before_name.c_str(), changed);
        ++misses;
      }
    }
    before.swap(pixels);
    before_name = name;
  }
  const auto scratch = folder / "qa-versions.qirt";
  if (!std::filesystem::is_regular_file(scratch)) {
    std::printf("%s missing\n", scratch.c_str());
    ++misses;
  } else if (auto script = qirt::store::load_script(scratch.string()); !script) {
    std::printf("%s does not open as a script: %s\n", scratch.c_str(), script.error().text().c_str());
    ++misses;
  }
  if (misses == 0) std::printf("qa_check: %zu shots and the scratch document are good\n", qirt::qa::shot_names().size());
  return misses == 0 ? 0 : 1;
}
