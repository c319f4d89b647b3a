#pragma once
// Payloads of the export panel, exports and printing.

#include "app/state/messages/payload.hpp"

namespace qirt::msg {

struct SetExportFormat { QIRT_PAYLOAD(SetExportFormat); std::uint8_t format = 0; };
struct SetExportEveryEpisode { QIRT_PAYLOAD(SetExportEveryEpisode); bool on = false; };
struct SetExportAsOnePdf { QIRT_PAYLOAD(SetExportAsOnePdf); bool on = false; };
struct SerialPdfPathChosen { QIRT_PAYLOAD(SerialPdfPathChosen); std::optional<FileChoice> file; };
struct ExportFinished { QIRT_PAYLOAD(ExportFinished); FileChoice file; std::optional<std::string> error; };
struct EpisodeFolderChosen { QIRT_PAYLOAD(EpisodeFolderChosen); std::optional<FileChoice> folder; };
// The folder export's outcome: the number of files written, or the error.
struct EpisodeExportFailed {
  QIRT_PAYLOAD(EpisodeExportFailed);
  FileChoice file;
  std::uint64_t written = 0;
  std::optional<std::string> error;
};
struct BreakdownPathChosen { QIRT_PAYLOAD(BreakdownPathChosen); std::optional<FileChoice> file; };
struct WatermarkChanged { QIRT_PAYLOAD(WatermarkChanged); std::string text; };
struct SetExportHighlight { QIRT_PAYLOAD(SetExportHighlight); std::optional<std::string> character; };

}  // namespace qirt::msg
