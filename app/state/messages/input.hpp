/*
 * Carries raw input, window events and QA results into the same Message type as the commands. The
 * page pointer records share PagePoint but stay separate types, so get tells a press from a drag
 * by type. A menu item holds another Message by value, and copying the outer one clones the inner
 * one too.
 */
#pragma once
// Payloads of input, window and timer messages and of the QA run.

#include "app/state/messages/payload.hpp"
#include "qirt/gui/event.hpp"
#include "qirt/gui/platform.hpp"

namespace qirt::msg {

struct KeyPressed {
  QIRT_PAYLOAD(KeyPressed);
  std::optional<std::string> text;
  gui::Key key;
  gui::Modifiers modifiers;
};
// A plain 32-bit number here, whereas KeyPressed carries gui::Modifiers; the two do not compare
// directly.
struct ModifiersChanged { QIRT_PAYLOAD(ModifiersChanged); std::uint32_t modifiers = 0; };
struct PagePressed { QIRT_PAYLOAD(PagePressed); PagePoint at; };
struct PageRightClicked { QIRT_PAYLOAD(PageRightClicked); PagePoint at; };
struct PageDragged { QIRT_PAYLOAD(PageDragged); PagePoint at; };
struct PageDoubleClicked { QIRT_PAYLOAD(PageDoubleClicked); PagePoint at; };
struct PageTripleClicked { QIRT_PAYLOAD(PageTripleClicked); PagePoint at; };
// A context-menu item: the whole message it runs.
struct RunMenuItem { QIRT_PAYLOAD(RunMenuItem); Message item; };
struct ClipboardCommand { QIRT_PAYLOAD(ClipboardCommand); std::uint8_t command = 0; };
// Copying this message copies the screenshot with it, so move it where you can.
struct QaScreenshotTaken { QIRT_PAYLOAD(QaScreenshotTaken); std::string shot; gui::Screenshot screenshot; };
struct WindowFocused { QIRT_PAYLOAD(WindowFocused); std::uint8_t focused = 1; };
struct WindowResized { QIRT_PAYLOAD(WindowResized); float width = 0, height = 0; };

}  // namespace qirt::msg
