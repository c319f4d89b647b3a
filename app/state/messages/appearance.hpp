/*
 * Plain records for display settings and writing goals, each turned into a Message by its implicit
 * constructor and read back with get. The byte fields carry raw numbers, with no range check here.
 */
#pragma once
// Payloads of appearance, interface and writing aids.

#include "app/state/messages/payload.hpp"

namespace qirt::msg {

struct SetDailyGoal { QIRT_PAYLOAD(SetDailyGoal); std::uint32_t words = 0; };
struct SetDarkPage { QIRT_PAYLOAD(SetDarkPage); bool on = false; };
// Starts at 100, so a record built without a value does not carry a size of zero percent.
struct SetInterfaceSize { QIRT_PAYLOAD(SetInterfaceSize); std::uint16_t percent = 100; };
struct SetHighContrast { QIRT_PAYLOAD(SetHighContrast); bool on = false; };
struct SetUrduKeyboardLayout { QIRT_PAYLOAD(SetUrduKeyboardLayout); std::uint8_t layout = 0; };
struct StartSprint { QIRT_PAYLOAD(StartSprint); std::uint32_t minutes = 0; };
struct SetAppearance { QIRT_PAYLOAD(SetAppearance); std::uint8_t appearance = 0; };
// 1 when the system is light.
struct SystemThemeChanged { QIRT_PAYLOAD(SystemThemeChanged); std::uint8_t mode = 0; };

}  // namespace qirt::msg
