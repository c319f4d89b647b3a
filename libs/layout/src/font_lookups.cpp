// The collection's store of font lookups, the program's own definitions of
// the four fontconfig functions the engine's font map asks through, and of
// the GLib function it starts its lookup threads with (see font_lookups.hpp).
// Each question is keyed exactly: the configuration is the store's; the
// fonts asked about are named by address, and the store holds a reference
// to each so that no other pattern can take an address it keys; the pattern
// asked for is spelled out whole, every value with its binding, which the
// order fontconfig sorts by depends on.

#include "font_lookups.hpp"
#include "next_definition.hpp"

#include "qirt/layout/text_engine.hpp"

#include <glib.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <shared_mutex>
#include <utility>

namespace qirt::engine {

std::atomic<bool> font_lookups_shared{true};

namespace {

struct Registry {
  std::shared_mutex mutex;
  std::unordered_map<const FcConfig*, std::shared_ptr<FontLookups>> stores;
};

thread_local bool answered_here = false;

Registry& registry() {
  static Registry* const r = new Registry;  // used until the last font map is gone
  return *r;
}

template <class T>
void append_value(std::string& key, const T& value) {
  key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void append_text(std::string& key, const char* text) {
  const std::size_t length = text ? std::strlen(text) : 0;
  append_value(key, length);
  key.append(text ? text : "", length);
}

bool append_value_key(const FcValue& value, std::string& key) {
  append_value(key, static_cast<int>(value.type));
  switch (value.type) {
    case FcTypeVoid: return true;
    case FcTypeInteger: append_value(key, value.u.i); return true;
    case FcTypeDouble: append_value(key, value.u.d); return true;
    case FcTypeString: append_text(key, reinterpret_cast<const char*>(value.u.s)); return true;
    case FcTypeBool: append_value(key, value.u.b); return true;
    case FcTypeMatrix:
      if (!value.u.m) return false;
      append_value(key, *value.u.m);
      return true;
    case FcTypeRange: {
      double begin = 0, end = 0;
      if (!value.u.r || !FcRangeGetDouble(value.u.r, &begin, &end)) return false;
      append_value(key, begin);
      append_value(key, end);
      return true;
    }
    default: return false;  // character and language sets, face objects
  }
}

// The fonts of `sets`, by address, in order.
void append_sets_key(FcFontSet** sets, int nsets, std::string& key) {
  append_value(key, nsets);
  for (int s = 0; s < nsets; ++s) {
    const FcFontSet* set = sets ? sets[s] : nullptr;
    const int count = set ? set->nfont : -1;
    append_value(key, count);
    if (count > 0) key.append(reinterpret_cast<const char*>(set->fonts), sizeof(FcPattern*) * std::size_t(count));
  }
}

// The objects a listing keeps, in order of name: fontconfig orders an
// object set by where it keeps the names, which differs from one set to the
// next, and what it lists does not depend on that order.
bool append_object_set_key(const FcObjectSet* objects, std::string& key) {
  if (!objects || objects->nobject < 0) return false;
  std::vector<std::string_view> names;
  for (int k = 0; k < objects->nobject; ++k) {
    if (!objects->objects[k]) return false;
    names.emplace_back(objects->objects[k]);
  }
  std::sort(names.begin(), names.end());
  append_value(key, names.size());
  for (std::string_view name : names) {
    append_value(key, name.size());
    key.append(name);
  }
  return true;
}

// A fresh set of the answer's fonts, which the asker destroys as its own.
FcFontSet* set_of(const FontLookups::Answer& answer) {
  if (!answer.set) return nullptr;
  FcFontSet* set = FcFontSetCreate();
  if (!set) return nullptr;
  for (FcPattern* font : answer.fonts) {
    FcPatternReference(font);
    if (!FcFontSetAdd(set, font)) FcPatternDestroy(font);
  }
  return set;
}

// The fonts of `set` into `answer`, which holds its own references; the set
// is destroyed.
void take_set(FcFontSet* set, FontLookups::Answer& answer) {
  answer.set = set != nullptr;
  if (!set) return;
  for (int k = 0; k < set->nfont; ++k) {
    FcPatternReference(set->fonts[k]);
    answer.fonts.push_back(set->fonts[k]);
  }
  FcFontSetDestroy(set);
}

// The store and the key for a question to fontconfig about `config`, or no
// store when it is to pass straight through.
struct Question {
  std::shared_ptr<FontLookups> store;
  std::string key;
  FontLookups::Named named;

  Question(char kind, const FcConfig* config, const FcPattern* pattern) {
    if (!pattern || !font_lookups_shared.load(std::memory_order_relaxed)) return;
    store = lookups_of(config);
    if (!store) return;
    key.reserve(2048);
    key.push_back(kind);
    if (!append_pattern_key(pattern, key)) store.reset();
  }
  explicit operator bool() const { return store != nullptr; }
  std::shared_ptr<const FontLookups::Answer> answer(const FontLookups::Ask& ask) {
    return store->answer(key, named, ask);
  }
};

}  // namespace

LookupsAnsweredHere::LookupsAnsweredHere() : before_(answered_here) { answered_here = true; }
LookupsAnsweredHere::~LookupsAnsweredHere() { answered_here = before_; }

FontLookups::Answer::~Answer() {
  if (pattern) FcPatternDestroy(pattern);
  for (FcPattern* font : fonts) FcPatternDestroy(font);
}

FontLookups::~FontLookups() { forget(); }

std::shared_ptr<const FontLookups::Answer> FontLookups::answer(const std::string& key,
                                                               const Named& named, const Ask& ask) {
  std::promise<std::shared_ptr<const Answer>> promise;
  std::shared_future<std::shared_ptr<const Answer>> future;
  bool mine = false;
  {
    std::lock_guard lock(mutex_);
    auto [it, added] = answers_.try_emplace(key);
    if (added) {
      it->second = promise.get_future().share();
      mine = true;
      // A key kept before names the same patterns: those it named are held.
      auto hold = [&](FcPattern* pattern) {
        if (pattern && held_.insert(pattern).second) FcPatternReference(pattern);
      };
      for (int set = 0; named.sets && set < named.nsets; ++set) {
        for (int k = 0; named.sets[set] && k < named.sets[set]->nfont; ++k) hold(named.sets[set]->fonts[k]);
      }
      hold(named.font);
    }
    future = it->second;
  }
  if (mine) promise.set_value(std::shared_ptr<const Answer>(ask()));
  return future.get();
}

void FontLookups::forget() {
  std::unordered_map<std::string, std::shared_future<std::shared_ptr<const Answer>>> answers;
  std::unordered_set<FcPattern*> held;
  {
    std::lock_guard lock(mutex_);
    answers.swap(answers_);
    held.swap(held_);
    measures_.clear();
  }
  answers.clear();
  for (FcPattern* pattern : held) FcPatternDestroy(pattern);
}

std::size_t FontLookups::answers() const {
  std::lock_guard lock(mutex_);
  return answers_.size();
}

std::optional<FontMeasures> FontLookups::measures(const std::string& key, const FcPattern* font) const {
  std::lock_guard lock(mutex_);
  if (auto it = measures_.find(key); it != measures_.end()) {
    for (const auto& [pattern, measures] : it->second) {
      if (FcPatternEqual(pattern, font)) return measures;
    }
  }
  return std::nullopt;
}

void FontLookups::keep_measures(const std::string& key, FcPattern* font, const FontMeasures& measures) {
  if (!font) return;
  std::lock_guard lock(mutex_);
  auto& kept = measures_[key];
  for (const auto& [pattern, _] : kept) {
    if (FcPatternEqual(pattern, font)) return;
  }
  kept.emplace_back(font, measures);
  if (held_.insert(font).second) FcPatternReference(font);
}

std::ostream& operator<<(std::ostream& out, const FontMeasures& m) {
  return out << "FontMeasures { ascent: " << m.ascent << ", descent: " << m.descent << ", height: " << m.height
             << ", approximate_char_width: " << m.approximate_char_width
             << ", approximate_digit_width: " << m.approximate_digit_width
             << ", underline: " << m.underline_position << "/" << m.underline_thickness
             << ", strikethrough: " << m.strikethrough_position << "/" << m.strikethrough_thickness << " }";
}

void share_lookups_of(FcConfig* config, std::shared_ptr<FontLookups> lookups) {
  if (!config || !lookups) return;
  Registry& r = registry();
  std::unique_lock lock(r.mutex);
  r.stores[config] = std::move(lookups);
}

void stop_sharing_lookups_of(FcConfig* config) {
  Registry& r = registry();
  std::shared_ptr<FontLookups> dropped;  // freed outside the lock
  std::unique_lock lock(r.mutex);
  if (auto it = r.stores.find(config); it != r.stores.end()) {
    dropped = std::move(it->second);
    r.stores.erase(it);
  }
}

std::shared_ptr<FontLookups> lookups_of(const FcConfig* config) {
  if (!config) return nullptr;
  Registry& r = registry();
  std::shared_lock lock(r.mutex);
  auto it = r.stores.find(config);
  return it == r.stores.end() ? nullptr : it->second;
}

bool append_pattern_key(const FcPattern* pattern, std::string& key) {
  FcPatternIter iter;
  auto* p = const_cast<FcPattern*>(pattern);
  FcPatternIterStart(p, &iter);
  if (!FcPatternIterIsValid(p, &iter)) {
    append_value(key, -1);
    return true;
  }
  do {
    append_text(key, FcPatternIterGetObject(p, &iter));
    const int count = FcPatternIterValueCount(p, &iter);
    append_value(key, count);
    for (int k = 0; k < count; ++k) {
      FcValue value{};
      FcValueBinding binding = FcValueBindingWeak;
      if (FcPatternIterGetValue(p, &iter, k, &value, &binding) != FcResultMatch) return false;
      append_value(key, static_cast<int>(binding));
      if (!append_value_key(value, key)) return false;
    }
  } while (FcPatternIterNext(p, &iter));
  return true;
}

}  // namespace qirt::engine

namespace qirt {

void TextEngine::share_font_lookups(bool on) { engine::font_lookups_shared.store(on); }

}  // namespace qirt


extern "C" FcFontSet* FcFontSetList(FcConfig* config, FcFontSet** sets, int nsets, FcPattern* pattern,
                                    FcObjectSet* objects) {
  using namespace qirt::engine;
  using List = FcFontSet* (*)(FcConfig*, FcFontSet**, int, FcPattern*, FcObjectSet*);
  static const List real = next_definition<List>("FcFontSetList");
  Question question('L', config, pattern);
  if (question && append_object_set_key(objects, question.key)) {
    append_sets_key(sets, nsets, question.key);
    question.named = {sets, nsets, nullptr};
    return set_of(*question.answer([&] {
      auto answer = std::make_unique<FontLookups::Answer>();
      FcFontSet* listed = real(config, sets, nsets, pattern, objects);
      take_set(listed, *answer);
      return answer;
    }));
  }
  return real(config, sets, nsets, pattern, objects);
}

extern "C" FcPattern* FcFontSetMatch(FcConfig* config, FcFontSet** sets, int nsets, FcPattern* pattern,
                                     FcResult* result) {
  using namespace qirt::engine;
  using Match = FcPattern* (*)(FcConfig*, FcFontSet**, int, FcPattern*, FcResult*);
  static const Match real = next_definition<Match>("FcFontSetMatch");
  Question question('M', config, pattern);
  if (question && result) {
    append_sets_key(sets, nsets, question.key);
    question.named = {sets, nsets, nullptr};
    const auto answer = question.answer([&] {
      auto made = std::make_unique<FontLookups::Answer>();
      made->pattern = real(config, sets, nsets, pattern, &made->result);
      return made;
    });
    *result = answer->result;
    if (answer->pattern) FcPatternReference(answer->pattern);
    return answer->pattern;
  }
  return real(config, sets, nsets, pattern, result);
}

extern "C" FcFontSet* FcFontSetSort(FcConfig* config, FcFontSet** sets, int nsets, FcPattern* pattern, FcBool trim,
                                    FcCharSet** coverage, FcResult* result) {
  using namespace qirt::engine;
  using Sort = FcFontSet* (*)(FcConfig*, FcFontSet**, int, FcPattern*, FcBool, FcCharSet**, FcResult*);
  static const Sort real = next_definition<Sort>("FcFontSetSort");
  Question question('S', config, pattern);
  if (question && !coverage && result) {
    append_value(question.key, trim);
    append_sets_key(sets, nsets, question.key);
    question.named = {sets, nsets, nullptr};
    const auto answer = question.answer([&] {
      auto made = std::make_unique<FontLookups::Answer>();
      FcFontSet* sorted = real(config, sets, nsets, pattern, trim, nullptr, &made->result);
      take_set(sorted, *made);
      return made;
    });
    *result = answer->result;
    return set_of(*answer);
  }
  return real(config, sets, nsets, pattern, trim, coverage, result);
}

extern "C" FcPattern* FcFontRenderPrepare(FcConfig* config, FcPattern* pattern, FcPattern* font) {
  using namespace qirt::engine;
  using Prepare = FcPattern* (*)(FcConfig*, FcPattern*, FcPattern*);
  static const Prepare real = next_definition<Prepare>("FcFontRenderPrepare");
  Question question('P', config, pattern);
  if (question && font) {
    append_value(question.key, font);
    question.named.font = font;
    const auto answer = question.answer([&] {
      auto made = std::make_unique<FontLookups::Answer>();
      made->pattern = real(config, pattern, font);
      return made;
    });
    if (answer->pattern) FcPatternReference(answer->pattern);
    return answer->pattern;
  }
  return real(config, pattern, font);
}

// Pango 1.50 looks up the best face and the sorted faces for a new font
// description each on a thread it starts by these names, and lets go of
// each thread at once. Inside one of our layouts the lookup runs here, and
// the thread handed back is a new reference to this one, which Pango drops.
extern "C" GThread* g_thread_new(const gchar* name, GThreadFunc func, gpointer data) {
  using New = GThread* (*)(const gchar*, GThreadFunc, gpointer);
  static const New real = qirt::engine::next_definition<New>("g_thread_new");
  using qirt::engine::font_lookups_shared;
  if (qirt::engine::answered_here && name && func && font_lookups_shared.load(std::memory_order_relaxed) &&
      (std::strcmp(name, "[pango] FcFontSetMatch") == 0 || std::strcmp(name, "[pango] FcFontSetSort") == 0)) {
    func(data);
    return g_thread_ref(g_thread_self());
  }
  return real(name, func, data);
}
