/*
 * Maps the AI messages to their handlers by position, so an entry's place in the table decides
 * which message it answers.
 */
#include "app/online/ai.hpp"
#include "app/shell/arms.hpp"

namespace qirt::arms {

// AiKeyChanged .. AiAnswerReady, by number minus 185.
constexpr std::array<Arm, 8> ai = {ai_arms::key_changed,   ai_arms::save_key,  ai_arms::forget_key,
                               ai_arms::open_key_page, ai_arms::models_loaded, ai_arms::set_model,
                               ai_arms::run_action,    ai_arms::answer_ready};
// This checks the tag numbers, the count and empty entries, but not the order, which must be kept
// by hand.
static_assert(covers_groups(ai, first_ai_message, {MessageGroup::Ai}));

}  // namespace qirt::arms
