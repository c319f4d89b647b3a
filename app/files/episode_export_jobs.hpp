#pragma once
// The background halves of a serial's export: writing one file per episode,
// and rendering every episode into one PDF with a bookmark per episode. They
// own their inputs and touch no application state.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "qirt/base/result.hpp"
#include "qirt/core/model.hpp"
#include "qirt/layout/shaping.hpp"
#include "qirt/layout/typeset.hpp"
#include "qirt/pdf/pdf.hpp"

namespace qirt::files {

using SharedWatermark = std::shared_ptr<const ShapedText>;

namespace episode_content {
struct Bytes { std::string bytes; bool operator==(const Bytes&) const = default; };
struct Word { Script script; bool operator==(const Word&) const = default; };
struct Pdf {
  Script script;
  std::optional<std::string> highlight;
  SharedWatermark watermark;
  bool operator==(const Pdf&) const = default;
};
}  // namespace episode_content

// One file of a folder export, in episode order.
struct EpisodeExportItem {
  std::filesystem::path path;
  std::variant<episode_content::Bytes, episode_content::Word, episode_content::Pdf> content;
  bool operator==(const EpisodeExportItem&) const = default;
};

struct CombinedPdfJob {
  std::vector<Script> episodes;
  std::vector<std::optional<std::string>> labels;  // one per episode; a missing one is no label
  std::optional<std::string> highlight;
  SharedWatermark watermark;
  bool operator==(const CombinedPdfJob&) const = default;
};

std::ostream& operator<<(std::ostream& os, const EpisodeExportItem& item);

// Writes every item in order; the number written, or the first failure's text
// (what was written before it stays).
Result<std::uint64_t, std::string> write_episode_files(const std::vector<EpisodeExportItem>& items);
// One PDF of every episode, the first episode's title and author as the document's.
Result<std::vector<std::uint8_t>, std::string> render_combined_pdf(const CombinedPdfJob& job);

// A typesetter over the shipped fonts, made the first time one is needed.
void ensure_export_typesetter(std::optional<Typesetter>& slot);
std::vector<TypesetScript> collect_typeset_episodes(const std::vector<Script>& scripts, Typesetter& typesetter);
std::vector<PdfMeta> collect_episode_pdf_metadata(const std::vector<Script>& scripts,
                                                  const std::vector<TypesetScript>& typeset,
                                                  const std::optional<std::string>& highlight);
std::vector<PdfPart> collect_episode_pdf_parts(const std::vector<TypesetScript>& typeset,
                                               const std::vector<PdfMeta>& metadata,
                                               const std::vector<std::optional<std::string>>& labels);
// The PDF metadata of one laid-out script: title, author and the highlighted lines.
PdfMeta episode_pdf_metadata(const Script& script, const TypesetScript& typeset,
                             const std::optional<std::string>& highlight);

}  // namespace qirt::files
