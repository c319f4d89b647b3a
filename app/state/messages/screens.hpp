/*
 * Carries jumps between screens and to places in the script. Several records hold the same lone
 * block or scene number, yet each has its own type and tag, so asking a message for the wrong one
 * gives null even though the fields match.
 */
#pragma once
// Payloads of screens, panels and navigation.

#include "app/state/messages/payload.hpp"

namespace qirt::msg {

struct GoToFinding { QIRT_PAYLOAD(GoToFinding); std::uint64_t block = 0; };
struct GoToReportScene { QIRT_PAYLOAD(GoToReportScene); std::uint64_t scene = 0; };
struct ReportNextLineOf { QIRT_PAYLOAD(ReportNextLineOf); std::string character; };
struct GoToNoteBlock { QIRT_PAYLOAD(GoToNoteBlock); std::uint64_t block = 0; };
struct CompareWithVersion { QIRT_PAYLOAD(CompareWithVersion); std::uint64_t version = 0; };
struct GoToComparedBlock { QIRT_PAYLOAD(GoToComparedBlock); std::uint64_t block = 0; };
struct GoToCharacterLine { QIRT_PAYLOAD(GoToCharacterLine); std::uint64_t block = 0; };
struct OpenGuideChapter { QIRT_PAYLOAD(OpenGuideChapter); std::uint64_t chapter = 0; };
struct OpenGuideTopic { QIRT_PAYLOAD(OpenGuideTopic); std::string topic; };
// Narrower than the 64-bit ids around it: brace-initializing it from a 64-bit variable is a
// narrowing error and needs a cast.
struct GoToPage { QIRT_PAYLOAD(GoToPage); std::uint32_t page = 0; };
struct OpenBoardCard { QIRT_PAYLOAD(OpenBoardCard); std::uint64_t scene = 0; };
struct SetBoardScope { QIRT_PAYLOAD(SetBoardScope); bool every_episode = false; };
// The episode comes before the scene; both are 64-bit numbers, so the compiler cannot catch a
// swap.
struct GoToEpisodeScene { QIRT_PAYLOAD(GoToEpisodeScene); std::uint64_t episode = 0; std::uint64_t scene = 0; };
struct NextLineOf { QIRT_PAYLOAD(NextLineOf); std::string character; };

}  // namespace qirt::msg
