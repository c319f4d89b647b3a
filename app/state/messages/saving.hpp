#pragma once
// Payloads of saving, export paths, the save prompt and recovery.

#include "app/state/messages/payload.hpp"
#include "app/state/pending_action.hpp"

namespace qirt::msg {

struct BackgroundSaveFinished {
  QIRT_PAYLOAD(BackgroundSaveFinished);
  std::optional<std::string> error;
  std::uint64_t document_generation = 0;
  std::uint64_t saved_revision = 0;
  // 1: the recovery copy was written, not the document; 2: the copy, since
  // the document's file was changed elsewhere.
  std::uint8_t copy = 0;
};
struct ExportAs { QIRT_PAYLOAD(ExportAs); std::uint8_t format = 0; };
struct ExportPathChosen { QIRT_PAYLOAD(ExportPathChosen); std::optional<FileChoice> file; std::uint8_t format = 0; };
struct RecoverSession { QIRT_PAYLOAD(RecoverSession); FileChoice file; };
struct PdfPathChosen { QIRT_PAYLOAD(PdfPathChosen); std::optional<FileChoice> file; };
struct ShowInFolder { QIRT_PAYLOAD(ShowInFolder); FileChoice file; };
struct SaveAsPathChosen { QIRT_PAYLOAD(SaveAsPathChosen); std::optional<FileChoice> file; std::optional<PendingAction> then; };
// Answer 0 Save, 1 Don't Save, 2 Cancel.
struct SaveChangesAnswered { QIRT_PAYLOAD(SaveChangesAnswered); PendingAction action; std::uint8_t answer = 2; };
struct CloseRequested { QIRT_PAYLOAD(CloseRequested); std::uint64_t window = 0; };
// The answer to "changed elsewhere" for the document of that generation: a files::ConflictChoice.
struct FileConflictAnswered { QIRT_PAYLOAD(FileConflictAnswered); std::uint64_t generation = 0; std::uint8_t choice = 3; };
// Show in Folder came back: none, or why neither the file manager nor the folder opened.
struct FolderShown { QIRT_PAYLOAD(FolderShown); std::string path; std::optional<std::string> error; };

}  // namespace qirt::msg
