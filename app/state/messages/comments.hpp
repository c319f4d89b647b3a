/*
 * Carries requests about comments and alternates, which are named by number: the block first, then
 * the comment or alternate within the record. The records hold no pointers into the document, so a
 * handler has to look the numbers up when the message arrives.
 */
#pragma once
// Payloads of comments and alternates.

#include "app/state/messages/payload.hpp"
#include "qirt/gui/text_editor.hpp"

namespace qirt::msg {

// No block is a different message from block 0, and the two compare unequal.
struct OpenComments { QIRT_PAYLOAD(OpenComments); std::optional<std::uint64_t> block; };
struct CommentEdited { QIRT_PAYLOAD(CommentEdited); gui::EditorAction action; };
struct EditComment { QIRT_PAYLOAD(EditComment); std::uint64_t block = 0; std::uint64_t comment = 0; };
// Both ids have the same type, so swapping them compiles without complaint; keep the order block,
// comment, resolved.
struct SetCommentResolved { QIRT_PAYLOAD(SetCommentResolved); std::uint64_t block = 0; std::uint64_t comment = 0; bool resolved = false; };
struct DeleteComment { QIRT_PAYLOAD(DeleteComment); std::uint64_t block = 0; std::uint64_t comment = 0; };
struct GoToComment { QIRT_PAYLOAD(GoToComment); std::uint64_t block = 0; };
struct ShowResolvedComments { QIRT_PAYLOAD(ShowResolvedComments); bool on = false; };
// Signed, so one message serves both directions: 1 by default, -1 for the other way.
struct CycleAlternate { QIRT_PAYLOAD(CycleAlternate); std::int32_t step = 1; };
struct OpenAlternates { QIRT_PAYLOAD(OpenAlternates); std::optional<std::uint64_t> block; };
struct UseAlternate { QIRT_PAYLOAD(UseAlternate); std::uint64_t block = 0; std::uint64_t alternate = 0; };
struct DeleteAlternate { QIRT_PAYLOAD(DeleteAlternate); std::uint64_t block = 0; std::uint64_t alternate = 0; };

}  // namespace qirt::msg
