#pragma once
// The open script as a PDF: exported to a chosen file, or made in a
// temporary folder and opened in the PDF viewer for printing.

#include <filesystem>

#include "app/state/app.hpp"

namespace qirt::main {

// Writes the open script's PDF (watermark and highlighted lines as the
// export panel sets them) to `path`.
Status write_pdf(App& app, const std::filesystem::path& path);
// The save dialog for the PDF; its answer arrives as PdfPathChosen.
Task choose_pdf_path(const App& app);
// After the PDF dialog: writes, keeps a "PDF" export version and toasts.
void export_pdf_to_path(App& app, const std::filesystem::path& path);
// "{stem}.pdf" in this run's own temporary folder, opened in the default
// viewer; when no viewer can be started the writer is told, with Show for the file.
void print_script(App& app);

}  // namespace qirt::main
