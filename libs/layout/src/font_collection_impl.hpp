#pragma once
// What a font collection holds, for the text engine that builds its font map
// on the collection's configuration.

#include "font_lookups.hpp"
#include "shared_shaping.hpp"

#include "qirt/layout/text_engine.hpp"

#include <fontconfig/fontconfig.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qirt {

struct FontCollection::Impl {
  FcConfig* config = nullptr;
  bool system_fonts = false;
  bool fallback = false;  // the system's faces added for what ours lack
  std::vector<FontFile> files;
  std::map<std::string, std::shared_ptr<const FontFile>, std::less<>> by_path;
  // The faces and words every engine over the collection shares.
  std::unique_ptr<engine::SharedShaping> shaping = std::make_unique<engine::SharedShaping>();
  // The font lookups every engine over the collection shares.
  std::shared_ptr<engine::FontLookups> lookups = std::make_shared<engine::FontLookups>();

  ~Impl() {
    engine::stop_sharing_lookups_of(config);
    lookups.reset();
    if (config) FcConfigDestroy(config);
  }
};

}  // namespace qirt
