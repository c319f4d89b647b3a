#include "app/files/write.hpp"

#include <algorithm>
#include <memory>
#include <mutex>

#include "app/files/assets_folder.hpp"
#include "app/files/atomic_write.hpp"
#include "app/files/named_file.hpp"
#include "qirt/core/text.hpp"
#include "qirt/formats/docx.hpp"
#include "qirt/formats/fdx.hpp"
#include "qirt/formats/fountain.hpp"
#include "qirt/formats/plain_text.hpp"
#include "qirt/layout/print.hpp"

namespace qirt::files {

namespace {

// The fonts a Word file embeds, in this order; a file that cannot be read is left out.
const FontEntry word_fonts[] = {
    {"CourierPrime-Regular.ttf", "Courier Prime", false, false},
    {"CourierPrime-Bold.ttf", "Courier Prime", true, false},
    {"CourierPrime-Italic.ttf", "Courier Prime", false, true},
    {"CourierPrime-BoldItalic.ttf", "Courier Prime", true, true},
    {"Gulzar-Regular.ttf", "Gulzar", false, false},
    {"NotoNastaliqUrdu-Variable.ttf", "Noto Nastaliq Urdu", false, false},
};

bool dropped_from_file_name(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
         c == 0x200E || c == 0x200F || c == 0x061C;
}

bool refused_by_file_systems(char32_t c) {
  return c == U'/' || c == U'\\' || c == U':' || c == U'*' || c == U'?' || c == U'"' || c == U'<' || c == U'>' ||
         c == U'|';
}

// Trims characters matching `strip` from both ends, a character at a time.
template <class Strip>
std::string_view trim(std::string_view s, Strip strip) {
  while (!s.empty()) {
    std::size_t at = 0;
    if (!strip(text::decode(s, at))) break;
    s.remove_prefix(at);
  }
  while (!s.empty()) {
    std::size_t at = s.size();
    if (!strip(text::decode_before(s, at))) break;
    s.remove_suffix(s.size() - at);
  }
  return s;
}

using WritePause = std::function<void(const std::filesystem::path&)>;
std::mutex pause_lock;
std::shared_ptr<const WritePause> write_pause;

std::shared_ptr<const WritePause> current_write_pause() {
  std::lock_guard guard(pause_lock);
  return write_pause;
}

}  // namespace

void inject_write_pause(std::function<void(const std::filesystem::path&)> pause) {
  std::lock_guard guard(pause_lock);
  write_pause = pause ? std::make_shared<const WritePause>(std::move(pause)) : nullptr;
}

bool is_store_file(const std::filesystem::path& path) {
  const FileKind kind = file_kind(path);
  return kind != FileKind::Fountain && kind != FileKind::Fdx && kind != FileKind::Docx;
}

Result<Written> write_document(const std::filesystem::path& path, const Script& script,
                               const std::optional<store::StoredSerial>& serial, WriteTarget target,
                               const WriteChecks& checks) {
  if (const auto pause = current_write_pause()) (*pause)(path);
  if (!is_store_file(path)) {
    const FileKind kind = file_kind(path);
    // Another program's rewrite, a move or a delete since the window read the file: nothing is written.
    if (checks.expected && store::status_mark(path.string()) != checks.expected) return Written{std::nullopt, true};
    Result<std::string> bytes = write_export(kind, script, nullptr);
    if (!bytes) return bytes.error();
    auto mark = write_file_atomically_marked(path, *bytes);
    if (!mark) return mark.error();
    return Written{*mark, false};
  }
  // Save As replaces the file whole, so its protection is checked here; the
  // document's own file refuses a write by itself.
  if (target != WriteTarget::OwnFile)
    if (Status writable = check_file_writable(path); !writable) return writable.error();
  if (target == WriteTarget::RecoveryCopy && checks.last_save) {
    // One transaction on the copy itself, which a kill leaves as it was. A
    // copy gone, replaced, touched or damaged since, or a change that fails,
    // is written whole instead, as the first write of a run makes it.
    if (auto changed = store::save_in_place(path.string(), script, serial,
                                            {checks.last_save->mark, std::nullopt, checks.last_save}))
      return Written{*changed, false};
  }
  const auto stored =
      target == WriteTarget::OwnFile
          ? store::save_in_place(path.string(), script, serial, {checks.expected, checks.keep, checks.last_save})
          : store::save_replacing(path.string(), script, serial);
  if (!stored) {
    if (stored.error().kind == store::StoreError::Kind::ChangedElsewhere) return Written{std::nullopt, true};
    return stored.error().to_error();
  }
  return Written{*stored, false};
}

Result<std::string> write_export(FileKind kind, const Script& script, const TypesetScript* pages) {
  switch (kind) {
    case FileKind::Fdx:
      return fdx::write(script);
    case FileKind::Docx: {
      if (pages == nullptr) return make_error("Word is written from the laid-out pages");
      std::vector<docx::EmbedFont> fonts;
      const std::filesystem::path folder = main::assets_folder();
      for (const FontEntry& entry : word_fonts)
        if (auto font = read_named_file(folder, entry)) fonts.push_back(std::move(*font));
      return docx::write(script, print::print_layout(*pages, script), fonts);
    }
    case FileKind::Text:
      return plain_text::write(script);
    default:
      return fountain::write(script);
  }
}

Script copy_script(const Script& script) {
  Script copy = script;
  drop_hidden_title_fields(copy);
  return copy;
}

void drop_hidden_title_fields(Script& script) {
  auto& fields = script.title.fields;
  fields.erase(std::remove_if(fields.begin(), fields.end(), [](const TitleField& f) { return f.hidden; }), fields.end());
}

std::string sanitize_file_name(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t at = 0; at < name.size();) {
    const char32_t c = text::decode(name, at);
    if (dropped_from_file_name(c)) continue;
    text::append(out, refused_by_file_systems(c) ? U'-' : c);
  }
  return out;
}

std::string file_stem_for_title(std::string_view title) {
  const std::string clean = sanitize_file_name(title);
  auto space = [](char32_t c) { return text::is_white_space(c); };
  std::string_view stem = trim(clean, space);
  stem = trim(stem, [](char32_t c) { return c == U'-'; });
  stem = trim(stem, space);
  if (stem.empty()) return "script";
  // Names longer than a file system allows are cut on a character boundary.
  constexpr std::size_t limit = 200;
  if (stem.size() > limit) {
    std::size_t end = 0;
    for (std::size_t at = 0; at < stem.size();) {
      std::size_t next = at;
      text::decode(stem, next);
      if (next > limit) break;
      end = at = next;
    }
    stem = stem.substr(0, end);
  }
  return std::string(stem);
}

}  // namespace qirt::files
