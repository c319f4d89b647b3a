#include "app/online/texts.hpp"

#include "app/ui/formatters.hpp"
#include "app/ui/texts.hpp"

namespace qirt::online_text {

std::string slot(bool urdu, std::size_t n) { return std::string(ui::ui_text(urdu)[n]); }

std::string gemini_error_text(bool urdu, const GeminiError& e) {
  if (e.kind == GeminiError::Kind::Other && !e.text.empty()) return e.text;
  return slot(urdu, ui::slot::google_doesn_t_know_this + static_cast<std::size_t>(e.kind));
}

std::string done(bool urdu) {
  std::string text = slot(urdu, ui::slot::done_z_undoes_it);
  const std::string_view mac = "⌘Z";
  if (const auto at = text.find(mac); at != std::string::npos) text.replace(at, mac.size(), ui::shortcut_label(mac));
  return text;
}

}  // namespace qirt::online_text
