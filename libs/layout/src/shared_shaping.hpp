#pragma once
// What every engine over one font collection shares: one HarfBuzz face per
// registered font file and face index, and the words shaped with them.
//
// Each engine (the caller's and each pool thread's) has a font map of its
// own, and the engine's font map would make a face of its own from the
// file on disk: setting up a face's substitution and positioning tables
// costs milliseconds for a large Urdu face, and every engine would pay it
// again, and shape every word again. While one of our layouts is being
// built on a thread, the engine is given the collection's face instead,
// made from the registered bytes (those the file held when it was
// registered, and those a PDF embeds). A word shaped with such a face
// depends only on the face and the font's settings, never on which engine
// shaped it: the words of a cold script's Urdu, shaped ahead on the pool,
// go into the collection's store, and any engine over the collection takes
// them from there. An engine's own shaping stays its own: many threads
// shaping new words at once would queue on the store.

#include <hb.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qirt::engine {

struct ShapedRun {
  std::vector<hb_glyph_info_t> infos;  // clusters relative to the run's start
  std::vector<hb_glyph_position_t> positions;
};

// How the engine shaped a word with one of the collection's faces: the
// HarfBuzz font under the engine's own (which only hands each call to it,
// but for characters the face lacks), and the buffer's settings; enough to
// shape more words the same way without the engine.
struct WordShaping {
  hb_font_t* font = nullptr;  // held
  hb_segment_properties_t props{};
  hb_buffer_flags_t flags{};
  hb_buffer_cluster_level_t cluster_level{};
  hb_codepoint_t replacement = 0, invisible = 0, not_found = 0;
  hb_unicode_funcs_t* unicode = nullptr;
  const char* const* shapers = nullptr;
  std::vector<hb_feature_t> features;

  WordShaping() = default;
  WordShaping(const WordShaping&) = delete;
  WordShaping& operator=(const WordShaping&) = delete;
  ~WordShaping() { hb_font_destroy(font); }
};

// A face's tables for substituting glyphs, for positioning them, or every
// table shaping a short Latin text reads.
enum class FaceTables { Substitution, Positioning, All };

class SharedShaping {
 public:
  SharedShaping() = default;
  SharedShaping(const SharedShaping&) = delete;
  SharedShaping& operator=(const SharedShaping&) = delete;
  ~SharedShaping();

  // A registered font file, under every name the font engine knows it by,
  // and the family of each face with the index the engine opens it at.
  void add_file(std::vector<std::string> names, std::vector<std::pair<std::string, unsigned>> faces,
                std::shared_ptr<const std::vector<std::uint8_t>> bytes);

  // Sets up one of the tables of every face of `family` that shaping reads,
  // which for a large Urdu face takes milliseconds: what the engine's first
  // word in it would do. The two can be set up on two threads at once. Each
  // is set up once; one begun on another thread is waited for.
  void set_up_faces(std::string_view family, FaceTables tables);
  // Whether the set-up of those tables has begun.
  bool set_up_begun(std::string_view family, FaceTables tables) const;

  // A new reference to the first face registered for `family`, or null.
  hb_face_t* face_of_family(std::string_view family);
  // A blob over the registered bytes of the file of this name, or null.
  hb_blob_t* blob_of(const char* name) const;
  // A new reference to the collection's face at `index` of the registered
  // bytes `data` points at, or null when they are not a registered file's.
  hb_face_t* face_of(const char* data, unsigned length, unsigned index);
  // Whether `face` is one of the collection's faces.
  bool owns(hb_face_t* face) const;

  // The word shaped under `key`, copied into `run`; false when none is.
  bool find(const std::string& key, ShapedRun& run) const;
  // Keeps a word, while the store holds less than its bound; a word kept
  // already stays as it is (its glyphs are the same).
  void keep(const std::string& key, const ShapedRun& run);
  std::size_t words() const;

 private:
  struct File {
    std::vector<std::string> names;
    std::vector<std::pair<std::string, unsigned>> faces;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
  };
  struct Face {
    const std::uint8_t* data = nullptr;
    unsigned index = 0;
    hb_face_t* face = nullptr;
  };
  mutable std::mutex faces_mutex_;
  std::vector<File> files_;
  std::vector<Face> faces_;
  std::map<std::pair<std::string, FaceTables>, std::shared_future<void>, std::less<>> set_up_;

  mutable std::shared_mutex words_mutex_;
  std::atomic<bool> holds_words_{false};  // read without the lock: most stores never hold one
  std::unordered_map<std::string, ShapedRun> words_;
  std::size_t word_bytes_ = 0;
};

// What a remembered run costs to hold, allocations included, roughly.
std::size_t held_bytes(const std::string& key, const ShapedRun& run);

// The store of the engine whose layout is being built on this thread, if
// any: the engine's faces are made as the collection's while it is set.
class StoreInUse {
 public:
  explicit StoreInUse(SharedShaping* store);
  ~StoreInUse();
  StoreInUse(const StoreInUse&) = delete;
  StoreInUse& operator=(const StoreInUse&) = delete;

 private:
  SharedShaping* before_;
};

}  // namespace qirt::engine
