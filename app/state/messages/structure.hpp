/*
 * Message payloads held as plain values, where scenes and blocks are named by 64-bit numbers
 * rather than pointers.
 */
#pragma once
// Payloads of scene structure, bookmarks, revision marks and locks.

#include "app/state/messages/payload.hpp"

namespace qirt::msg {

struct SetSceneColour { QIRT_PAYLOAD(SetSceneColour); std::uint64_t block = 0; std::uint8_t colour = 0; };
struct SetBookmark { QIRT_PAYLOAD(SetBookmark); std::uint64_t block = 0; bool on = false; };
// An empty day is distinct from day 0, so the message can carry no day at all.
struct SetStoryDay { QIRT_PAYLOAD(SetStoryDay); std::uint64_t block = 0; std::optional<std::uint16_t> day; };
// Signed, unlike the unsigned direction byte of MoveCurrentScene and MoveScene, so the values are
// not interchangeable.
struct GoToBookmark { QIRT_PAYLOAD(GoToBookmark); std::int32_t direction = 1; };
struct ToggleSceneMenu { QIRT_PAYLOAD(ToggleSceneMenu); std::optional<std::uint64_t> block; };
// Starts at 6, where SetSceneColour starts at 0.
struct HoverSceneColour { QIRT_PAYLOAD(HoverSceneColour); std::uint8_t colour = 6; };
struct MoveCurrentScene { QIRT_PAYLOAD(MoveCurrentScene); std::uint8_t direction = 0; };
struct SetMarkChanges { QIRT_PAYLOAD(SetMarkChanges); bool on = false; };
struct SetLockSceneNumbers { QIRT_PAYLOAD(SetLockSceneNumbers); bool on = false; };
struct MoveScene { QIRT_PAYLOAD(MoveScene); std::uint64_t scene = 0; std::uint8_t direction = 0; };
struct SetLockPages { QIRT_PAYLOAD(SetLockPages); bool on = false; };
struct DeleteScene { QIRT_PAYLOAD(DeleteScene); std::uint64_t scene = 0; };

}  // namespace qirt::msg
