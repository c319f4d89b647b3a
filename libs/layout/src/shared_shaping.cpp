// The engine's font map makes its HarfBuzz faces with `hb_blob_create_from_file`
// and `hb_face_create`, called through the dynamic linker: the program's own
// definitions below stand in front of HarfBuzz's, as `hb_shape_full` does.
// Outside our layouts, or for a file the collection did not register, they
// pass straight through.

#include "shared_shaping.hpp"
#include "next_definition.hpp"

#include <hb-ot.h>

#include <algorithm>
#include <cstring>

namespace qirt::engine {

namespace {

using BlobFromFile = hb_blob_t* (*)(const char*);
using FaceCreate = hb_face_t* (*)(hb_blob_t*, unsigned);

BlobFromFile harfbuzz_blob_from_file() {
  // The function-local static is looked up on the first call, and C++ makes that initialisation
  // thread-safe. Calling `hb_blob_create_from_file` by name instead would land in the definition
  // at the foot of this file.
  static const BlobFromFile real = next_definition<BlobFromFile>("hb_blob_create_from_file");
  return real;
}

FaceCreate harfbuzz_face_create() {
  static const FaceCreate real = next_definition<FaceCreate>("hb_face_create");
  return real;
}

// One pointer per thread and not owned, so a layout built on one thread does not redirect the
// faces made on another.
thread_local SharedShaping* store_in_use = nullptr;

// The words a collection's store holds at most; past it, each engine still
// keeps its own.
constexpr std::size_t max_store_bytes = std::size_t{16} << 20;

using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// Wraps the bytes without copying them, so the blob's data pointer is `bytes->data()`, the address
// `face_of` compares. The blob owns a heap copy of the shared pointer, freed by its destroy
// callback, so the bytes outlive this store if a face still needs them.
hb_blob_t* blob_over(const Bytes& bytes) {
  auto* held = new Bytes(bytes);
  return hb_blob_create(reinterpret_cast<const char*>(bytes->data()), static_cast<unsigned>(bytes->size()),
                        HB_MEMORY_MODE_READONLY, held, [](void* p) { delete static_cast<Bytes*>(p); });
}

}  // namespace

std::size_t held_bytes(const std::string& key, const ShapedRun& run) {
  constexpr std::size_t bookkeeping = 96;
  // Both arrays are counted from `infos.size()`. With 20-byte infos and positions, a 40-byte key
  // and 5 glyphs come to 40 + 5 * 40 + 96 = 336.
  return key.size() + run.infos.size() * (sizeof(hb_glyph_info_t) + sizeof(hb_glyph_position_t)) + bookkeeping;
}

SharedShaping::~SharedShaping() {
  // Drops the store's own reference; a face still referenced by a caller lives on.
  for (const Face& face : faces_) hb_face_destroy(face.face);
}

void SharedShaping::add_file(std::vector<std::string> names, std::vector<std::pair<std::string, unsigned>> faces,
                             Bytes bytes) {
  // Keeping null and empty files out lets the other methods dereference `file.bytes` unchecked.
  if (!bytes || bytes->empty()) return;
  std::lock_guard lock(faces_mutex_);
  files_.push_back(File{std::move(names), std::move(faces), std::move(bytes)});
}

bool SharedShaping::set_up_begun(std::string_view family, FaceTables tables) const {
  std::lock_guard lock(faces_mutex_);
  return set_up_.count(std::pair{std::string(family), tables}) > 0;
}

void SharedShaping::set_up_faces(std::string_view family, FaceTables tables) {
  std::vector<std::pair<Bytes, unsigned>> wanted;
  std::promise<void> setting_up;
  {
    std::unique_lock lock(faces_mutex_);
    // Adding the entry under the lock claims the work: the first caller sets the tables up, later
    // ones find the entry and wait on its future.
    auto [it, added] = set_up_.try_emplace(std::pair{std::string(family), tables});
    if (!added) {
      const std::shared_future<void> done = it->second;
      // The lock must go before the wait, because the thread doing the set-up takes the same mutex
      // in `face_of`.
      lock.unlock();
      done.wait();
      return;
    }
    // Stored before the lock is released, so a second caller cannot find a future with no state
    // behind it.
    it->second = setting_up.get_future().share();
    // Only the bytes and indices are gathered here; `face_of` locks this non-recursive mutex
    // itself, so it has to be called after this scope.
    for (const File& file : files_) {
      for (const auto& [name, index] : file.faces) {
        if (name == family) wanted.emplace_back(file.bytes, index);
      }
    }
  }
  for (const auto& [bytes, index] : wanted) {
    hb_face_t* face = face_of(reinterpret_cast<const char*>(bytes->data()), static_cast<unsigned>(bytes->size()), index);
    if (!face) continue;
    // Asking whether a face has the table sets the table up.
    if (tables == FaceTables::Substitution) {
      hb_ot_layout_has_substitution(face);
    } else if (tables == FaceTables::Positioning) {
      hb_ot_layout_has_positioning(face);
    } else {
      hb_font_t* font = hb_font_create(face);
      hb_buffer_t* buffer = hb_buffer_create();
      hb_buffer_add_utf8(buffer, "a 1", -1, 0, -1);
      hb_buffer_guess_segment_properties(buffer);
      hb_shape(font, buffer, nullptr, 0);
      hb_buffer_destroy(buffer);
      hb_font_destroy(font);
    }
    // Releases the reference `face_of` added. The store's own keeps the face, and the tables just
    // set up, alive.
    hb_face_destroy(face);
  }
  setting_up.set_value();
}

hb_face_t* SharedShaping::face_of_family(std::string_view family) {
  std::pair<Bytes, unsigned> first;
  {
    std::lock_guard lock(faces_mutex_);
    for (const File& file : files_) {
      for (const auto& [name, index] : file.faces) {
        if (name == family && !first.first) first = {file.bytes, index};
      }
    }
  }
  if (!first.first) return nullptr;
  return face_of(reinterpret_cast<const char*>(first.first->data()), static_cast<unsigned>(first.first->size()),
                 first.second);
}

hb_blob_t* SharedShaping::blob_of(const char* name) const {
  std::lock_guard lock(faces_mutex_);
  for (const File& file : files_) {
    if (std::find(file.names.begin(), file.names.end(), name) != file.names.end()) return blob_over(file.bytes);
  }
  return nullptr;
}

hb_face_t* SharedShaping::face_of(const char* data, unsigned length, unsigned index) {
  const auto* at = reinterpret_cast<const std::uint8_t*>(data);
  std::lock_guard lock(faces_mutex_);
  for (const Face& face : faces_) {
    // Faces are matched by address and index, not by content, and each caller gets a reference of
    // its own to destroy.
    if (face.data == at && face.index == index) return hb_face_reference(face.face);
  }
  for (const File& file : files_) {
    if (file.bytes->data() != at || file.bytes->size() != length) continue;
    hb_blob_t* blob = blob_over(file.bytes);
    // Goes through the looked-up pointer: `hb_face_create` by name could re-enter `face_of` on
    // this thread while the mutex is held.
    hb_face_t* face = harfbuzz_face_create()(blob, index);
    hb_blob_destroy(blob);
    faces_.push_back(Face{at, index, face});
    return hb_face_reference(face);
  }
  return nullptr;
}

bool SharedShaping::owns(hb_face_t* face) const {
  std::lock_guard lock(faces_mutex_);
  return std::any_of(faces_.begin(), faces_.end(), [&](const Face& f) { return f.face == face; });
}

bool SharedShaping::find(const std::string& key, ShapedRun& run) const {
  // Lets a store without words answer without locking. A stale false is merely a miss, and the
  // word is shaped again.
  if (!holds_words_.load(std::memory_order_acquire)) return false;
  std::shared_lock lock(words_mutex_);
  auto it = words_.find(key);
  if (it == words_.end()) return false;
  run = it->second;
  return true;
}

void SharedShaping::keep(const std::string& key, const ShapedRun& run) {
  const std::size_t bytes = held_bytes(key, run);
  std::unique_lock lock(words_mutex_);
  // A full store refuses new words and evicts nothing.
  if (word_bytes_ + bytes > max_store_bytes) return;
  // A key already present is left alone and its bytes are not counted twice.
  if (words_.emplace(key, run).second) word_bytes_ += bytes;
  holds_words_.store(true, std::memory_order_release);
}

std::size_t SharedShaping::words() const {
  std::shared_lock lock(words_mutex_);
  return words_.size();
}

// Remembers the store set before, so uses nest; each must end on the thread it began on, in
// reverse order. A null store switches sharing off for the scope.
StoreInUse::StoreInUse(SharedShaping* store) : before_(store_in_use) { store_in_use = store; }
StoreInUse::~StoreInUse() { store_in_use = before_; }

}  // namespace qirt::engine

extern "C" hb_blob_t* hb_blob_create_from_file(const char* file_name) {
  if (qirt::engine::SharedShaping* store = qirt::engine::store_in_use; store && file_name) {
    if (hb_blob_t* blob = store->blob_of(file_name)) return blob;
  }
  return qirt::engine::harfbuzz_blob_from_file()(file_name);
}

extern "C" hb_face_t* hb_face_create(hb_blob_t* blob, unsigned int index) {
  if (qirt::engine::SharedShaping* store = qirt::engine::store_in_use; store && blob) {
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    // A blob over anything but a whole registered file gets null here and falls through to
    // HarfBuzz, unless its data starts where a face already made at that index does.
    if (hb_face_t* face = store->face_of(data, length, index)) return face;
  }
  return qirt::engine::harfbuzz_face_create()(blob, index);
}
