/*
 * Turns episodes into export bytes, either as one file each or as a single PDF. Both routes lay a
 * script out first and take the PDF highlights from that layout, so script and layout have to
 * belong together. The folder route finishes one item, from layout to written file, before it
 * starts the next. The combined route lays out every episode first, because its parts point into
 * those results until the PDF is made.
 */
#include "app/files/episode_export_jobs.hpp"

#include "app/files/assets_folder.hpp"
#include "app/files/atomic_write.hpp"
#include "app/files/open.hpp"
#include "app/files/write.hpp"
#include "qirt/core/stats.hpp"
#include "qirt/layout/fonts.hpp"
#include "qirt/layout/locate.hpp"

namespace qirt::files {

namespace {

// Loads the font collection on each call, so a run makes one typesetter and reuses it for all its
// scripts.
Typesetter make_typesetter() {
  return Typesetter(fonts::load_font_collection(main::assets_folder()), fonts::default_font_setup());
}

// A field the writer hid never names the document in its properties.
std::optional<std::string> field_text(const Script& script, std::string_view key) {
  // A missing, hidden or empty field all come out as none, so a property is left unset rather than
  // blank.
  const TitleField* field = script.title.field(key);
  if (!field || field->hidden || field->value.empty()) return std::nullopt;
  return field->value;
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const EpisodeExportItem& item) {
  // Indexed by the variant's position, so the names must keep the order of its alternatives: 0
  // bytes, 1 word, 2 pdf.
  static constexpr const char* kinds[] = {"bytes", "word", "pdf"};
  return os << "EpisodeExportItem{" << item.path.string() << ", " << kinds[item.content.index()] << "}";
}

void ensure_export_typesetter(std::optional<Typesetter>& slot) {
  if (!slot) slot.emplace(make_typesetter());
}

PdfMeta episode_pdf_metadata(const Script& script, const TypesetScript& typeset,
                             const std::optional<std::string>& highlight) {
  PdfMeta meta;
  meta.title = field_text(script, "title");
  meta.author = field_text(script, "author");
  // The rectangles are positions on the laid-out pages, so `typeset` must be the layout of this
  // very `script`.
  if (highlight) meta.highlights = locate::block_rects(typeset, stats::speech_of(script, *highlight));
  return meta;
}

Result<std::uint64_t, std::string> write_episode_files(const std::vector<EpisodeExportItem>& items) {
  // Filled by the first Word or PDF item; a run of ready bytes alone never loads the fonts.
  std::optional<Typesetter> typesetter;
  std::uint64_t written = 0;
  for (const EpisodeExportItem& item : items) {
    std::string bytes;
    if (const auto* b = std::get_if<episode_content::Bytes>(&item.content)) {
      bytes = b->bytes;
    } else if (const auto* w = std::get_if<episode_content::Word>(&item.content)) {
      ensure_export_typesetter(typesetter);
      const TypesetScript pages = typeset::typeset_script(w->script, *typesetter);
      auto docx = write_export(FileKind::Docx, w->script, &pages);
      if (!docx) return docx.error().text;
      bytes = std::move(*docx);
    } else {
      const auto& p = std::get<episode_content::Pdf>(item.content);
      ensure_export_typesetter(typesetter);
      const TypesetScript pages = typeset::typeset_script(p.script, *typesetter);
      auto pdf = pdf::export_script_pdf(pages, episode_pdf_metadata(p.script, pages, p.highlight), p.watermark.get());
      if (!pdf) return pdf::describe_error(pdf.error());
      bytes.assign(pdf->begin(), pdf->end());
    }
    // The first failure ends the run: if the second of three items fails, the caller gets the
    // error text, not a count of 1, and the third is not tried.
    if (auto status = write_file_atomically(item.path, bytes); !status) return status.error().text;
    ++written;
  }
  return written;
}

std::vector<TypesetScript> collect_typeset_episodes(const std::vector<Script>& scripts, Typesetter& typesetter) {
  std::vector<TypesetScript> out;
  out.reserve(scripts.size());
  for (const Script& script : scripts) out.push_back(typeset::typeset_script(script, typesetter));
  return out;
}

std::vector<PdfMeta> collect_episode_pdf_metadata(const std::vector<Script>& scripts,
                                                  const std::vector<TypesetScript>& typeset,
                                                  const std::optional<std::string>& highlight) {
  std::vector<PdfMeta> out;
  out.reserve(scripts.size());
  // Metadata i describes layout i of script i; the shorter list sets the length.
  for (std::size_t i = 0; i < scripts.size() && i < typeset.size(); ++i)
    out.push_back(episode_pdf_metadata(scripts[i], typeset[i], highlight));
  return out;
}

std::vector<PdfPart> collect_episode_pdf_parts(const std::vector<TypesetScript>& typeset,
                                               const std::vector<PdfMeta>& metadata,
                                               const std::vector<std::optional<std::string>>& labels) {
  std::vector<PdfPart> parts;
  // Each part keeps addresses of elements in `typeset` and `metadata`, so both vectors must
  // outlive the parts and not be resized meanwhile. Missing labels are allowed: with three
  // episodes and two labels, the third part has none.
  for (std::size_t i = 0; i < typeset.size() && i < metadata.size(); ++i)
    parts.push_back(PdfPart{i < labels.size() ? labels[i] : std::nullopt, &typeset[i], &metadata[i].highlights});
  return parts;
}

Result<std::vector<std::uint8_t>, std::string> render_combined_pdf(const CombinedPdfJob& job) {
  Typesetter typesetter = make_typesetter();
  const auto typeset = collect_typeset_episodes(job.episodes, typesetter);
  const auto metadata = collect_episode_pdf_metadata(job.episodes, typeset, job.highlight);
  const auto parts = collect_episode_pdf_parts(typeset, metadata, job.labels);
  // With no episodes there is no front element to copy, so empty metadata stands in.
  PdfMeta document = metadata.empty() ? PdfMeta{} : metadata.front();
  auto pdf = pdf::export_pdf(parts, document, job.watermark.get());
  if (!pdf) return pdf::describe_error(pdf.error());
  return std::move(*pdf);
}

}  // namespace qirt::files
