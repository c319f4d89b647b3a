#include "app/online/texts.hpp"

#include "app/ui/formatters.hpp"
#include "app/ui/texts.hpp"

namespace qirt::online_text {

std::string slot(bool urdu, std::size_t n) { return std::string(ui::ui_text(urdu)[n]); }

std::string done(bool urdu) {
  std::string text = slot(urdu, ui::slot::done_z_undoes_it);
  const std::string_view mac = "⌘Z";
  if (const auto at = text.find(mac); at != std::string::npos) text.replace(at, mac.size(), ui::shortcut_label(mac));
  return text;
}

}  // namespace qirt::online_text
