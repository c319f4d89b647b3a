#pragma once
// The one message type of the application. A message is a tag (its fixed
// number, 0 to 278) and, for the variants that carry data, a payload record.
// Payload records live in app/state/messages/<group>.hpp, one header per
// group of handlers, so a new or changed payload recompiles only its senders
// and its handlers. A payload record names its own tag:
//
//   struct OpenPath { static constexpr MessageTag tag = MessageTag::OpenPath; ... };
//   Message m = msg::OpenPath{path, kind};        // or Message(MessageTag::Save)
//   if (const auto* p = m.get<msg::OpenPath>()) ...
//
// Copying a message copies its whole payload.

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string_view>
#include <typeinfo>
#include <utility>

namespace qirt {

enum class MessageTag : std::uint16_t {
#define QIRT_GROUP(group)
#define QIRT_END_GROUP(group)
#define QIRT_MESSAGE(name, number, group) name = number,
#include "app/state/message_tags.inc"
#undef QIRT_MESSAGE
#undef QIRT_END_GROUP
#undef QIRT_GROUP
};

inline constexpr std::size_t message_tag_count = 279;
inline constexpr std::uint16_t first_ai_message = 185;           // AiKeyChanged
inline constexpr std::uint16_t first_readthrough_message = 232;  // ReadAloud

// The handler groups, one per feature; `update` hands each message to its group.
enum class MessageGroup : std::uint8_t {
  OpenHome,       // opening documents, home screen, starting points
  Export,         // export panel, exports, printing
  Updates,        // update checks, links, command items
  Screens,        // screens, panels, navigation
  Appearance,     // appearance, interface, writing aids
  Typing,         // typed text, input method, find scope, script keywords
  Structure,      // scene structure, bookmarks, revision marks, locks
  SceneList,      // scene list and board pointer
  Notes,          // characters, places, notes, renaming
  Comments,       // comments and alternates
  Episodes,       // episodes of a serial
  Input,          // input, window and timer messages, QA steps
  PagesView,      // pages view, zoom, sidebar
  Editing,        // editing and script settings
  TitleVersions,  // title page and saved versions
  Saving,         // save, export paths, save prompt, recovery
  Find,           // find and replace
  Settings,       // settings panels, command bar, interface language
  Ai,             // AI writing help
  ReadPlayback,   // read-through playback
  ReadVoices,     // read-through voices and keys
};
inline constexpr std::size_t message_group_count = 21;

// Each group's own tags, with the names and numbers of MessageTag, so that a
// group's handler switches over exactly its tags and the compiler
// (-Werror=switch) refuses a handler that leaves one out:
//
//   using MessageTag = group_tags::Editing;  // inside the handler: its cases name the messages
//   switch (group_tag<MessageTag>(message)) { case MessageTag::Undo: ... }
namespace group_tags {
#define QIRT_GROUP(group) enum class group : std::uint16_t {
#define QIRT_END_GROUP(group) };
#define QIRT_MESSAGE(name, number, group) name = number,
#include "app/state/message_tags.inc"
#undef QIRT_MESSAGE
#undef QIRT_END_GROUP
#undef QIRT_GROUP
}  // namespace group_tags

// The group of every tag, by number.
inline constexpr auto message_groups = [] {
  std::array<MessageGroup, message_tag_count> groups{};
#define QIRT_GROUP(group)
#define QIRT_END_GROUP(group)
#define QIRT_MESSAGE(name, number, group) groups[number] = MessageGroup::group;
#include "app/state/message_tags.inc"
#undef QIRT_MESSAGE
#undef QIRT_END_GROUP
#undef QIRT_GROUP
  return groups;
}();

// The variant's name ("OpenFile"); "?" for a number past the table.
std::string_view message_name(MessageTag tag);
MessageGroup message_group(MessageTag tag);
std::string_view group_name(MessageGroup group);
std::ostream& operator<<(std::ostream& out, MessageTag tag);
std::ostream& operator<<(std::ostream& out, MessageGroup group);

// The tag is checked first, so that no other type is ever asked for its equality.
template <class P>
concept MessagePayload = requires {
  { P::tag } -> std::convertible_to<MessageTag>;
} && std::copy_constructible<P> && std::equality_comparable<P>;

namespace detail {
struct PayloadBox {
  virtual ~PayloadBox() = default;
  virtual std::unique_ptr<PayloadBox> clone() const = 0;
  virtual bool equals(const PayloadBox& other) const = 0;
  virtual const std::type_info& type() const = 0;
};
template <class P>
struct PayloadOf final : PayloadBox {
  explicit PayloadOf(P v) : value(std::move(v)) {}
  std::unique_ptr<PayloadBox> clone() const override { return std::make_unique<PayloadOf>(value); }
  bool equals(const PayloadBox& other) const override {
    return other.type() == typeid(P) && static_cast<const PayloadOf&>(other).value == value;
  }
  const std::type_info& type() const override { return typeid(P); }
  P value;
};
}  // namespace detail

class Message {
 public:
  // A variant without payload (or one whose payload is missing: its arm does nothing).
  Message(MessageTag tag) : tag_(tag) {}  // NOLINT: implicit on purpose
  template <MessagePayload P>
  Message(P payload)  // NOLINT: implicit on purpose
      : tag_(P::tag), payload_(std::make_unique<detail::PayloadOf<P>>(std::move(payload))) {}

  Message(const Message& other) : tag_(other.tag_), payload_(other.payload_ ? other.payload_->clone() : nullptr) {}
  Message(Message&&) noexcept = default;
  Message& operator=(const Message& other) {
    if (this != &other) *this = Message(other);
    return *this;
  }
  Message& operator=(Message&&) noexcept = default;
  ~Message() = default;

  MessageTag tag() const { return tag_; }
  std::uint16_t number() const { return static_cast<std::uint16_t>(tag_); }
  bool has_payload() const { return payload_ != nullptr; }

  // The payload, when the message carries one of that type; null otherwise.
  template <MessagePayload P>
  const P* get() const {
    if (!payload_ || payload_->type() != typeid(P)) return nullptr;
    return &static_cast<const detail::PayloadOf<P>*>(payload_.get())->value;
  }
  template <MessagePayload P>
  P* get() {
    if (!payload_ || payload_->type() != typeid(P)) return nullptr;
    return &static_cast<detail::PayloadOf<P>*>(payload_.get())->value;
  }

  bool operator==(const Message& other) const {
    if (tag_ != other.tag_ || (payload_ == nullptr) != (other.payload_ == nullptr)) return false;
    return !payload_ || payload_->equals(*other.payload_);
  }

 private:
  MessageTag tag_;
  std::unique_ptr<detail::PayloadBox> payload_;
};

// Prints the variant's name and number, e.g. "OpenPath(2)".
std::ostream& operator<<(std::ostream& out, const Message& message);

// The message's tag as one of its group's tags (group_tags); for a message of
// that group only.
template <class GroupTag>
GroupTag group_tag(const Message& message) {
  return static_cast<GroupTag>(message.number());
}

}  // namespace qirt
