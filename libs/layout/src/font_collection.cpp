#include "font_collection_impl.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fcfreetype.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace qirt {

namespace {

std::uint64_t next_font_id() {
  static std::atomic<std::uint64_t> counter{0};
  return ++counter;
}

// Font data that FreeType can open: at least one face, face 0 readable.
Result<long> count_faces(const std::vector<std::uint8_t>& bytes) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return make_error("the font library could not start");
  FT_Face face = nullptr;
  const auto size = static_cast<FT_Long>(bytes.size());
  const FT_Error probe = FT_New_Memory_Face(library, bytes.data(), size, -1, &face);
  long faces = 0;
  if (probe == 0) {
    faces = face->num_faces;
    FT_Done_Face(face);
    face = nullptr;
    if (faces > 0 && FT_New_Memory_Face(library, bytes.data(), size, 0, &face) == 0) {
      FT_Done_Face(face);
    } else {
      faces = 0;
    }
  }
  FT_Done_FreeType(library);
  if (faces <= 0) return make_error("no font face could be read from it");
  return faces;
}

// cairo's FreeType fonts keep at most ten faces open between them: to open
// another, cairo closes one nobody holds at that moment, without taking that
// face's own lock, so a thread taking it up just then reads a face being
// freed (layouts on the pool, each engine with its fonts over the same
// files, crashed so). A face the configuration hands over open is never
// closed by cairo: each registered face is opened once, here, and stays open
// for the life of the program; the same face registered by another
// collection shares it.
FT_Face face_kept_open(const char* file, int index) {
  static std::mutex mutex;
  static FT_Library library = nullptr;
  static auto* faces = new std::map<std::pair<std::string, int>, FT_Face>();
  const std::lock_guard lock(mutex);
  if (!library && FT_Init_FreeType(&library) != 0) {
    library = nullptr;
    return nullptr;
  }
  auto [it, added] = faces->try_emplace(std::pair{std::string(file), index}, nullptr);
  if (added && FT_New_Face(library, file, index, &it->second) != 0) it->second = nullptr;
  return it->second;
}

// The system's font folders, without its configuration files: its faces
// become available, its synthesis and substitution rules do not.
void add_system_folders(FcConfig* config) {
  std::vector<std::filesystem::path> dirs = {"/usr/share/fonts", "/usr/local/share/fonts"};
  if (const char* home = std::getenv("HOME"); home && *home) {
    dirs.emplace_back(std::filesystem::path(home) / ".local/share/fonts");
    dirs.emplace_back(std::filesystem::path(home) / ".fonts");
  }
  for (const auto& dir : dirs) {
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) {
      FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(dir.c_str()));
    }
  }
}

}  // namespace

FontCollection::FontCollection(bool system_fonts) : impl_(std::make_shared<Impl>()) {
  impl_->config = FcConfigCreate();
  impl_->system_fonts = system_fonts;
  if (system_fonts) add_system_folders(impl_->config);
  engine::share_lookups_of(impl_->config, impl_->lookups);
}

Status FontCollection::add_font_file(const std::filesystem::path& path,
                                     std::vector<std::uint8_t> bytes) {
  auto faces = count_faces(bytes);
  if (!faces) return faces.error();
  const FcFontSet* registered = FcConfigGetFonts(impl_->config, FcSetApplication);
  const int before = registered ? registered->nfont : 0;
  if (!FcConfigAppFontAddFile(impl_->config, reinterpret_cast<const FcChar8*>(path.c_str()))) {
    return make_error("the font engine could not register it");
  }
  impl_->lookups->forget();  // answers over the faces registered before
  FontFile file{path, std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)),
                next_font_id()};
  // The engine opens the file by the name its faces were registered under.
  std::vector<std::string> names{path.string()};
  std::vector<std::pair<std::string, unsigned>> families;  // of each face, with the index the engine opens it at
  registered = FcConfigGetFonts(impl_->config, FcSetApplication);
  for (int k = before; registered && k < registered->nfont; ++k) {
    FcPattern* pattern = registered->fonts[k];
    FcChar8* name = nullptr;
    int index = 0;
    FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
    if (FcPatternGetString(pattern, FC_FILE, 0, &name) == FcResultMatch) {
      names.emplace_back(reinterpret_cast<const char*>(name));
      if (FT_Face open = face_kept_open(reinterpret_cast<const char*>(name), index)) {
        FcPatternAddFTFace(pattern, FC_FT_FACE, open);
      }
    }
    FcChar8* family = nullptr;
    for (int f = 0; FcPatternGetString(pattern, FC_FAMILY, f, &family) == FcResultMatch; ++f) {
      families.emplace_back(reinterpret_cast<const char*>(family), static_cast<unsigned>(index));
    }
  }
  impl_->shaping->add_file(std::move(names), std::move(families), file.bytes);
  impl_->by_path[path.string()] = std::make_shared<const FontFile>(file);
  impl_->files.push_back(std::move(file));
  return {};
}

namespace {

// Every family name the faces of a set declare (a face may declare several).
std::vector<std::string> families_of(const FcFontSet* set) {
  std::vector<std::string> families;
  for (int i = 0; set && i < set->nfont; ++i) {
    FcChar8* family = nullptr;
    for (int k = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, k, &family) == FcResultMatch; ++k) {
      families.emplace_back(reinterpret_cast<const char*>(family));
    }
  }
  return families;
}

std::string xml_escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

void FontCollection::add_system_fallback() {
  if (impl_->system_fonts || impl_->fallback) return;
  impl_->fallback = true;
  // Rules for what is added from here on (the registered files are in
  // already): no installed face of one of our families, so that such a
  // family always means our file; and the system's caches, so that the
  // folders are not scanned font by font.
  std::string rules = "<fontconfig><cachedir>/var/cache/fontconfig</cachedir>"
                      "<cachedir prefix=\"xdg\">fontconfig</cachedir><selectfont><rejectfont>";
  for (const std::string& family : families_of(FcConfigGetFonts(impl_->config, FcSetApplication))) {
    rules += "<pattern><patelt name=\"family\"><string>" + xml_escaped(family) +
             "</string></patelt></pattern>";
  }
  rules += "</rejectfont></selectfont></fontconfig>";
  if (!FcConfigParseAndLoadFromMemory(impl_->config, reinterpret_cast<const FcChar8*>(rules.c_str()),
                                      FcFalse)) {
    impl_->lookups->forget();
    return;
  }
  add_system_folders(impl_->config);
  impl_->lookups->forget();
}

bool FontCollection::system_fonts() const { return impl_->system_fonts; }
const std::vector<FontFile>& FontCollection::files() const { return impl_->files; }

const FontFile* FontCollection::file_at(std::string_view path) const {
  auto it = impl_->by_path.find(path);
  return it == impl_->by_path.end() ? nullptr : it->second.get();
}

}  // namespace qirt
