#pragma once
// The QA run's typing: a text turned into the messages the keyboard or a text
// area would send, one per Unicode scalar value, in order.

#include <string>
#include <string_view>
#include <vector>

#include "app/state/message.hpp"

namespace qirt::qa {

// One key press per character; the list ends at a character no key types.
std::vector<Message> collect_key_events(std::string_view text);
std::vector<Message> extend_with_key_events(std::vector<Message> messages, std::string_view text);
// One insert edit of the scene-note text area / the comment composer per character.
std::vector<Message> type_into_scene_note(std::vector<Message> messages, std::string_view text);
std::vector<Message> type_into_comment(std::vector<Message> messages, std::string_view text);
// The keyword editor's field as it grows: one edit of the first keyword (the
// interior prefix) in the English column per whole field value.
std::vector<Message> collect_keyword_typing_messages(const std::vector<std::string>& values);

}  // namespace qirt::qa
