#pragma once
// A text system over the shipped fonts, made current for view code that
// measures text, for as long as the fixture lives.

#include <gtest/gtest.h>

#include <memory>

#include "app/ui/script_text.hpp"
#include "qirt/gui/text.hpp"

namespace qirt::testing {

class ShippedFonts {
 public:
  ShippedFonts() {
    gui::TextSettings settings;
    settings.font_dirs = {QIRT_FONTS_DIR, std::string(QIRT_FONTS_DIR) + "/ui"};
    settings.language = ui::interface_shaping_language;
    auto created = gui::TextSystem::create(settings);
    if (!created) ADD_FAILURE() << created.error().text;
    else system_ = created.value();
    gui::TextSystem::make_current(system_);
  }
  ~ShippedFonts() { gui::TextSystem::make_current(nullptr); }
  gui::TextSystem& system() { return *system_; }

 private:
  std::shared_ptr<gui::TextSystem> system_;
};

}  // namespace qirt::testing
