/*
 * Turns text into messages by walking it character by character and appending one message for
 * each. Key presses go through `typed_char_message`, which can refuse a character; the note and
 * comment helpers wrap an insert edit and take whatever is decoded. The lists are taken by value
 * and returned, so a caller can extend an existing one.
 */
#include "app/shell/qa_typing.hpp"

#include "app/shell/qa.hpp"
#include "app/state/messages/comments.hpp"
#include "app/state/messages/notes.hpp"
#include "app/state/messages/typing.hpp"
#include "qirt/core/text.hpp"

namespace qirt::qa {

namespace {

// Every Unicode scalar value of the text in order (a malformed byte reads as U+FFFD).
template <class F>
void for_each_character(std::string_view text, F f) {
  // `decode` moves `at` past the character it reads, which is why the loop has no step of its own.
  for (std::size_t at = 0; at < text.size();)
    if (!f(text::decode(text, at))) return;
}

gui::EditorAction insert(char32_t c) { return gui::TextEdit{gui::edit::Insert{c}}; }

}  // namespace

std::vector<Message> collect_key_events(std::string_view text) { return extend_with_key_events({}, text); }

std::vector<Message> extend_with_key_events(std::vector<Message> messages, std::string_view text) {
  for_each_character(text, [&](char32_t c) {
    auto key = typed_char_message(c);
    // Stops the walk rather than skipping: "ab", a line break and "cd" give two presses.
    if (!key) return false;
    messages.push_back(std::move(*key));
    return true;
  });
  return messages;
}

std::vector<Message> type_into_scene_note(std::vector<Message> messages, std::string_view text) {
  for_each_character(text, [&](char32_t c) {
    messages.push_back(msg::SceneNoteEdited{insert(c)});
    return true;
  });
  return messages;
}

std::vector<Message> type_into_comment(std::vector<Message> messages, std::string_view text) {
  for_each_character(text, [&](char32_t c) {
    messages.push_back(msg::CommentEdited{insert(c)});
    return true;
  });
  return messages;
}

std::vector<Message> collect_keyword_typing_messages(const std::vector<std::string>& values) {
  std::vector<Message> messages;
  for (const auto& v : values) messages.push_back(msg::KeywordEdited{v, 0, 0});
  return messages;
}

}  // namespace qirt::qa
