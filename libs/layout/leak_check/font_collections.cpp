// Run under LeakSanitizer: builds and drops font collections, each used by a
// text engine for one layout. Whatever a collection takes must go with it;
// fontconfig's process-wide configuration, made once, is suppressed.

#include "qirt/layout/fonts.hpp"
#include "qirt/layout/text_engine.hpp"

#include <cstdio>
#include <filesystem>

int main() {
  for (int i = 0; i < 16; ++i) {
    qirt::TextEngine engine(qirt::fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR)));
    qirt::LayoutRequest request;
    request.text = "INT. HOUSE - DAY سلام Жили 你好";
    request.families = "Courier Prime,Gulzar,Noto Nastaliq Urdu,monospace";
    request.width = 432;
    if (engine.layout(request).lines.empty()) return 1;
  }
  std::puts("16 font collections made and dropped");
  return 0;
}
