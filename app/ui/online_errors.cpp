/*
 * Maps the error kind of each online service to a sentence from the interface texts, so the
 * wording follows the `UiText` passed in. Kinds without a fixed sentence leave the switch and fall
 * back on the text carried by the error itself.
 */
#include "app/ui/online_errors.hpp"

namespace qirt::i18n {
namespace s = ui::slot;

std::string eleven_error_text(const ui::UiText& t, bool, const ElevenError& error) {
  using K = ElevenError::Kind;
  switch (error.kind) {
    case K::BadKey: return std::string(t[s::elevenlabs_doesn_t_know_this]);
    case K::Forbidden: return std::string(t[s::this_key_may_not_do]);
    case K::QuotaUsedUp: return std::string(t[s::your_elevenlabs_characters_are_used]);
    case K::Busy: return std::string(t[s::elevenlabs_is_busy_try_again]);
    case K::NoConnection: return std::string(t[s::no_connection_to_elevenlabs]);
    case K::PaidPlanRequired: return std::string(t[s::this_voice_needs_a_paid]);
    case K::Other: break;
  }
  // Reached by `Other`, and by a kind that has no case above, since the switch has no default. The
  // text is passed on even when it is empty.
  return error.text;
}

std::string gemini_error_text(const ui::UiText& t, bool, const GeminiError& error) {
  using K = GeminiError::Kind;
  switch (error.kind) {
    case K::BadKey: return std::string(t[s::google_doesn_t_know_this]);
    case K::WrongKeyType: return std::string(t[s::google_wouldn_t_take_this]);
    case K::PermissionDenied: return std::string(t[s::this_key_may_not_use]);
    case K::QuotaExhausted: return std::string(t[s::the_keys_gemini_quota_is]);
    case K::Unavailable: return std::string(t[s::gemini_is_busy_try_again]);
    case K::NoConnection: return std::string(t[s::couldn_t_reach_google_check]);
    case K::Declined: return std::string(t[s::gemini_declined_to_answer_this]);
    case K::NoModel: return std::string(t[s::this_key_has_no_gemini]);
    case K::Other: break;
  }
  // An error without text gets a general sentence, so the writer does not face a blank message.
  return error.text.empty() ? std::string(t[s::gemini_gave_no_answer]) : error.text;
}

}  // namespace qirt::i18n
