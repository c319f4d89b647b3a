#pragma once
// InPage material: the document files ("inp", read only) and text pasted from
// InPage, whose Urdu arrives in InPage's own character codes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qirt/core/model.hpp"
#include "qirt/core/result.hpp"

namespace qirt::inpage {

// What the import reports when a file holds no text this reader can find.
struct NoInPageText {
  static constexpr std::string_view message =
      "no InPage text found: open the file in InPage, then copy the text or save it as text";
  Error error() const { return Error{std::string(message)}; }
};

// The running text of an InPage file as lines, or none when no text was found.
// Never reads outside `bytes`, whatever they hold.
std::optional<std::vector<std::string>> extract_text(std::string_view bytes);

// InPage character codes to UTF-8 text: 0x04 followed by a code byte is one
// Urdu character, 0x0D a line break, other bytes Latin-1. Never fails.
std::string decode_codes(std::string_view bytes);

// Clipboard text holding U+0004 back to readable Urdu; none when the text
// holds no U+0004 (it is then ordinary text).
std::optional<std::string> parse_pasted(std::string_view text);

// Each character's Windows-1252 byte; characters without one are dropped.
std::string to_windows_1252(std::string_view text);

// Lines pulled out of an InPage file to a script, each line's kind guessed
// from its form. Never fails; no lines give one empty scene heading.
Script lines_to_blocks(const std::vector<std::string>& lines);

// A cue's speech: an opening bracketed direction becomes a Parenthetical,
// the rest a Dialogue block.
void push_speech(std::vector<Block>& blocks, std::string_view text);

}  // namespace qirt::inpage
