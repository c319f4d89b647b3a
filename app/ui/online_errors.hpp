#pragma once
// What the writer reads when an online service fails.

#include <string>

#include "app/ui/texts.hpp"
#include "qirt/online/eleven.hpp"
#include "qirt/online/gemini.hpp"

namespace qirt::i18n {

// A plan-only voice shows the fixed text, not the service's own message.
std::string eleven_error_text(const ui::UiText& t, bool urdu, const ElevenError& error);
// Other errors show their own text when they have one.
std::string gemini_error_text(const ui::UiText& t, bool urdu, const GeminiError& error);

}  // namespace qirt::i18n
