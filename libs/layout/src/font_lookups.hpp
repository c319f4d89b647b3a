#pragma once
// Font lookups shared by every engine over one font collection.
//
// Each engine (the caller's and each pool thread's) has a font map of its
// own, and each font map asks fontconfig again what its first layouts need:
// the list of the collection's faces when it is made, and for each new font
// description the best face, all faces sorted by how well they fit (the
// fallback order), and each face it takes prepared for rendering. Over the
// collection and the system's faces each question costs a tenth of a
// millisecond or more, on the critical path of an engine's first layouts.
// The answers depend only on the configuration and the question, so the
// first engine to ask keeps the answer in the collection's store, and every
// other engine over the collection takes a copy of it: the same patterns,
// so the same fonts, bit for bit.
//
// The font map asks through `FcFontSetList`, `FcFontSetMatch`,
// `FcFontSetSort` and `FcFontRenderPrepare`, called through the dynamic
// linker: the program's own definitions stand in front of fontconfig's, as
// `hb_shape_full` does, and pass straight through for a configuration that
// is no collection's, for a question they cannot key exactly, or while
// sharing is off.

#include <fontconfig/fontconfig.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace qirt::engine {

// Whether engines share their font lookups (on by default).
extern std::atomic<bool> font_lookups_shared;

// A font's measures, as Pango's font metrics hold them (Pango units).
struct FontMeasures {
  int ascent = 0, descent = 0, height = 0;
  int approximate_char_width = 0, approximate_digit_width = 0;
  int underline_position = 0, underline_thickness = 0;
  int strikethrough_position = 0, strikethrough_thickness = 0;
  bool operator==(const FontMeasures&) const = default;
};
std::ostream& operator<<(std::ostream& out, const FontMeasures& m);

class FontLookups {
 public:
  // What fontconfig answered: a pattern of its own, or a set of fonts (or
  // none), holding a reference to each. Each asker is handed new references
  // to the same patterns, as a sort hands every asker the configuration's
  // own: the engine's font map and the fonts it makes only read them.
  struct Answer {
    FcResult result = FcResultNoMatch;
    FcPattern* pattern = nullptr;
    bool set = false;
    std::vector<FcPattern*> fonts;

    Answer() = default;
    Answer(const Answer&) = delete;
    Answer& operator=(const Answer&) = delete;
    ~Answer();
  };
  using Ask = std::function<std::unique_ptr<Answer>()>;

  FontLookups() = default;
  FontLookups(const FontLookups&) = delete;
  FontLookups& operator=(const FontLookups&) = delete;
  ~FontLookups();

  // The patterns a key names by address: the fonts of some sets, and one.
  struct Named {
    FcFontSet** sets = nullptr;
    int nsets = 0;
    FcPattern* font = nullptr;
  };
  // The answer kept under `key`, asked with `ask` by the first to want it;
  // one asked at the same time by another thread is waited for. The store
  // holds a reference to each pattern the key names, so that no other
  // pattern can take that address while the key is kept.
  std::shared_ptr<const Answer> answer(const std::string& key, const Named& named, const Ask& ask);
  // Drops every answer: the collection's faces or rules changed.
  void forget();
  std::size_t answers() const;

  // The measures of a font for a language, kept by the first engine to
  // make them afresh: under `key` (what else they depend on), for a font
  // whose pattern equals `font`'s, value for value (engines that asked for
  // it otherwise hold equal patterns at other addresses).
  std::optional<FontMeasures> measures(const std::string& key, const FcPattern* font) const;
  void keep_measures(const std::string& key, FcPattern* font, const FontMeasures& measures);

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::string, std::shared_future<std::shared_ptr<const Answer>>> answers_;
  std::unordered_set<FcPattern*> held_;
  std::unordered_map<std::string, std::vector<std::pair<FcPattern*, FontMeasures>>> measures_;
};

// Marks the span of one layout of ours on this thread. Pango's font map
// starts a thread of its own for each lookup, and waits for it at once;
// while a layout of ours is built, each of those lookups runs on the
// thread that asks instead: once a lookup is kept, its answer is a copy,
// far quicker than starting a thread and waiting for it to be scheduled.
class LookupsAnsweredHere {
 public:
  LookupsAnsweredHere();
  ~LookupsAnsweredHere();
  LookupsAnsweredHere(const LookupsAnsweredHere&) = delete;
  LookupsAnsweredHere& operator=(const LookupsAnsweredHere&) = delete;

 private:
  bool before_;
};

// The store the collection whose configuration this is shares its engines'
// lookups through, from `share_lookups_of` until `stop_sharing_lookups_of`.
void share_lookups_of(FcConfig* config, std::shared_ptr<FontLookups> lookups);
void stop_sharing_lookups_of(FcConfig* config);
std::shared_ptr<FontLookups> lookups_of(const FcConfig* config);

// A key for `pattern`: every object with every value and its binding, or
// false when a value is of a kind it cannot spell exactly (a character or
// language set, a face object).
bool append_pattern_key(const FcPattern* pattern, std::string& key);

}  // namespace qirt::engine
