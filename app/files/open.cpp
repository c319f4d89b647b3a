/*
 * Turns a path into the document in the window. The extension picks a parser, and the parsed
 * script travels in an OpenedScript together with the mark from the read. The open document is
 * replaced only after reading and parsing have succeeded; a failure touches the recent list and
 * shows a toast. After the install, the remembered reading place, if there is one, decides the
 * episode, caret and scroll.
 */
#include "app/files/serial.hpp"
#include "app/files/open.hpp"

#include <chrono>

#include "app/editing/caret_scroll.hpp"
#include "app/files/document_file.hpp"
#include "app/files/prefs_file.hpp"
#include "app/files/regular_file.hpp"
#include "app/files/text_check.hpp"
#include "app/files/unix_time.hpp"
#include "app/reports/goals.hpp"
#include "app/files/install_document.hpp"
#include "app/state/geometry.hpp"
#include "app/state/toast.hpp"
#include "app/ui/numbers.hpp"
#include "qirt/core/text.hpp"
#include "qirt/editor/caret.hpp"
#include "qirt/formats/fdx.hpp"
#include "qirt/formats/fountain.hpp"
#include "qirt/formats/inpage.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/texts.hpp"

namespace qirt::files {

namespace {

// Only a regular file of a script's size is read: a FIFO or a device named
// like a script never blocks the window nor streams without end.
Result<FileBytes> read_bytes(const std::filesystem::path& path) { return read_regular_file(path, script_file_limit); }

// Valid text passes through untouched. Otherwise each character is decoded and written again, so
// bytes that are not UTF-8 come out as U+FFFD and the parsers get valid text.
std::string valid_utf8(std::string bytes) {
  if (text::is_valid_utf8(bytes)) return bytes;
  std::string out;
  for (std::size_t at = 0; at < bytes.size();) text::append(out, text::decode(bytes, at));
  return out;
}

// Counts U+FFFD over all blocks. The inner loop has no step of its own because decode moves `at`
// past the character it read.
std::size_t replacement_chars(const Script& script) {
  std::size_t n = 0;
  for (const Block& b : script.blocks)
    for (std::size_t at = 0; at < b.text.size();)
      if (text::decode(b.text, at) == U'\uFFFD') ++n;
  return n;
}

// The count is capped before the cast, since a larger one would wrap round to a small number.
std::string inpage_note(std::size_t unmapped, bool urdu) {
  return i18n::inpage_opened(ui::ui_text(urdu), urdu,
                             static_cast<std::uint32_t>(std::min<std::size_t>(unmapped, UINT32_MAX)));
}

}  // namespace

// extension() keeps its dot, so a size of 1 or less means no extension or a bare trailing dot.
// Only ASCII letters are lowered: "Draft.FDX" gives ".FDX", then "fdx", then Fdx.
FileKind file_kind(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  if (ext.size() <= 1) return FileKind::Other;
  ext.erase(0, 1);
  if (!text::is_valid_utf8(ext)) return FileKind::Other;
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (ext == "qirt") return FileKind::Qirt;
  if (ext == "fountain" || ext == "spmd" || ext == "txt") return FileKind::Fountain;
  if (ext == "fdx") return FileKind::Fdx;
  if (ext == "docx") return FileKind::Docx;
  if (ext == "inp") return FileKind::InPage;
  return FileKind::Other;
}

Result<OpenedScript> open_script_file(const std::filesystem::path& path) {
  const FileKind kind = file_kind(path);
  if (kind == FileKind::Docx)
    return make_error("Qirt exports Word files but cannot open them; open the .qirt, .fdx or .fountain");
  if (kind == FileKind::Qirt) {
    // The error code keeps is_regular_file from throwing. For a path that is not a regular file,
    // read_bytes is called only for the text of its error, and load_serial is never reached.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
      auto bytes = read_bytes(path);
      return make_error(bytes ? std::string("not a file") : bytes.error().text);
    }
    auto loaded = store::load_serial(path.string());
    if (!loaded) return make_error(loaded.error().text());
    return OpenedScript{std::move(loaded->script), std::move(loaded->serial), loaded->mark};
  }
  auto read = read_bytes(path);
  if (!read) return read.error();
  // A reference into `read`, so the parsers can take the bytes by move while read->mark stays
  // usable for the result.
  std::string& bytes = read->bytes;
  if (kind == FileKind::Fdx) {
    auto script = fdx::parse(valid_utf8(std::move(bytes)));
    if (!script) return script.error().error();
    return OpenedScript{std::move(*script), std::nullopt, read->mark};
  }
  if (kind == FileKind::InPage) {
    // The extractor gets the raw bytes; passing them through valid_utf8 first would rewrite those
    // that are not UTF-8.
    auto lines = inpage::extract_text(bytes);
    if (!lines) return make_error("no InPage text found: open the file in InPage, then copy the text or save it as text");
    return OpenedScript{inpage::lines_to_blocks(*lines), std::nullopt, read->mark};
  }
  // Fountain and Other both end here, so a file with an unknown extension is judged by its
  // content: "scene.abc" opens as Fountain if it looks like text.
  if (!looks_like_text(bytes)) return make_error(std::string(not_text_reason));
  return OpenedScript{fountain::parse(valid_utf8(std::move(bytes))), std::nullopt, read->mark};
}

Task open_path(App& app, const std::filesystem::path& path) {
  auto opened = open_script_file(path);
  const std::string path_string = path.string();
  if (!opened) {
    // A path that fails to open leaves the recent list under whatever equivalent spelling it was
    // stored.
    std::erase_if(app.recent, [&](const std::string& r) { return prefs::same_path(r, path_string); });
    main::show_toast(app, i18n::open_failed(ui::ui_text(app.ui_urdu), opened.error().text),
                     ToastKind::Problem);
    return Task::none();
  }
  const bool inpage = file_kind(path) == FileKind::InPage;
  // Counted before the install below moves the script away.
  const std::size_t unmapped = inpage ? replacement_chars(opened->script) : 0;
  // The recent list comes first: stamp_opened drops stamps whose path is not in it, and would drop
  // this new one too.
  home::push_recent_file(app.recent, path_string);
  home::stamp_opened(app.opened, app.recent, path_string, unix_seconds());
  main::install_opened_document(app, std::move(opened->script), path, serial::from_parts(std::move(opened->serial)));
  adopt_document_file(app, opened->mark);
  goals::tally_words_this_hour(app);
  if (inpage)
    main::show_toast(app, inpage_note(unmapped, app.ui_urdu), unmapped == 0 ? ToastKind::Success : ToastKind::Problem);
  for (const ReadingPlace& place : app.reading_places) {
    if (!prefs::same_path(place.path, path_string)) continue;
    if (place.episode && app.serial) {
      const serial::Serial& s = *app.serial;
      // A position counts the episodes before, the open one, then those after. With two before,
      // the first one after is at 2 + 1 + 0 = 3.
      std::optional<std::uint64_t> position;
      if (*place.episode == s.current_id) position = s.open_position();
      for (std::size_t i = 0; i < s.before.size(); ++i)
        if (s.before[i].id == *place.episode) position = i;
      for (std::size_t i = 0; i < s.after.size(); ++i)
        if (s.after[i].id == *place.episode) position = s.before.size() + 1 + i;
      // The switch comes before the caret move because block and offset belong to the remembered
      // episode. When its id is no longer in the serial, the current episode stays open.
      if (position) serial::switch_episode(app, *position);
    }
    editor::move_caret_to(app.editor, place.block, place.offset, false);
    app.pending_caret_fraction = place.fraction;
    return main::scroll_caret_to_fraction(app, place.fraction);
  }
  return main::scroll_pages_to(0);
}

}  // namespace qirt::files
