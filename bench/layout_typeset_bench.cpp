// Typesetting a generated bilingual script of about 120 pages: from a cold
// shaping cache, and again after one keystroke in an English and in an Urdu
// block. A keystroke costs one block's shaping plus pagination; every block
// text is unique, so the cold run shapes every block.

#include "qirt/layout/fonts.hpp"
#include "qirt/layout/typeset.hpp"

#include <benchmark/benchmark.h>

#include "qirt/core/lang.hpp"

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace qirt;

Block make(BlockKind kind, std::string text) { return Block::make(kind, std::move(text)); }

Script bilingual_script(int scenes) {
  Script s;
  s.settings.language = Language::Bilingual;
  s.settings.scene_numbers = true;
  s.title.fields = {TitleField{"title", "THE RIVER / دریا", {}, {}, {}, false},
                    TitleField{"author", "Sana Mir", {}, {}, {}, false}};
  for (int k = 0; k < scenes; ++k) {
    const std::string n = std::to_string(k);
    const std::string urdu_n = lang::localize_digits(true, n);
    if (k % 2 == 0) {
      s.blocks.push_back(make(BlockKind::SceneHeading, "int. riverside house " + n + " - night"));
      s.blocks.push_back(make(BlockKind::Action, "Rain hammers the tin roof. Scene " + n +
                                                     " opens on AMNA, who counts the coins on the table twice "
                                                     "and then a third time, as if they might multiply."));
      s.blocks.push_back(make(BlockKind::Character, "amna"));
      s.blocks.push_back(make(BlockKind::Parenthetical, "(quietly)"));
      s.blocks.push_back(make(BlockKind::Dialogue, "It is never enough. It was never going to be enough, and "
                                                   "you knew that when you sent him to the city."));
      s.blocks.push_back(make(BlockKind::Character, "bilal"));
      s.blocks.push_back(make(BlockKind::Dialogue, "Then we wait for the river to go down, like every year."));
      s.blocks.push_back(make(BlockKind::Transition, "cut to:"));
    } else {
      s.blocks.push_back(make(BlockKind::SceneHeading, "اندر۔ دریا کنارے گھر " + n + " - رات"));
      s.blocks.push_back(make(BlockKind::Action, "بارش ٹین کی چھت پر برس رہی ہے۔ آمنہ میز پر رکھے سکے دو بار "
                                                 "گنتی ہے، پھر تیسری بار، جیسے وہ بڑھ جائیں گے۔ منظر " + urdu_n));
      s.blocks.push_back(make(BlockKind::Character, "آمنہ"));
      s.blocks.push_back(make(BlockKind::Dialogue, "یہ کبھی کافی نہیں ہوتا۔ تم جانتے تھے جب تم نے اسے شہر "
                                                   "بھیجا تھا۔ " + urdu_n));
      s.blocks.push_back(make(BlockKind::Character, "بلال"));
      s.blocks.push_back(make(BlockKind::Dialogue, "پھر ہم دریا کے اترنے کا انتظار کریں گے، ہر سال کی طرح۔ " + urdu_n));
    }
  }
  return s;
}

// About 120 pages.
const Script& script() {
  static const Script s = bilingual_script(315);
  return s;
}

FontCollection page_fonts() { return fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR)); }

// Each run gets fonts loaded afresh (outside the timing): a thread's text
// engine, and what it remembers of shaped words, belongs to one collection,
// so the run shapes with nothing kept from the run before.
//
// A first open in a fresh process drops no engine, so none is dropped inside
// the timing. The run itself is timed on a thread that has never typeset,
// whose engine goes with it once the timing has stopped. The pool's threads
// keep theirs until they shape over other fonts, so before each run they
// shape one tiny text each over fonts with no face at all.
void drop_pool_engines() {
  static const FontCollection no_faces(false);
  Typesetter typesetter(no_faces, fonts::default_font_setup());
  std::vector<ShapeKey> keys;
  for (int k = 0; k < 64; ++k) keys.push_back(ShapeKey{std::to_string(k), {}, false, 100, LineAlign::Start, 12});
  typesetter.shape_all(keys);
}

// Times one call of `open` on a thread of its own, made and joined outside
// the timing. `open` keeps what it makes in `kept`, which is dropped
// outside the timing too.
template <class Kept, class Open>
void time_first_open(benchmark::State& state, Open open) {
  state.PauseTiming();
  drop_pool_engines();
  std::optional<Kept> kept;
  std::mutex mutex;
  std::condition_variable changed;
  int stage = 0;  // 1: go, 2: opened, 3: may end
  auto advance = [&](int to) {
    {
      std::lock_guard lock(mutex);
      stage = to;
    }
    changed.notify_all();
  };
  auto await = [&](int at) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return stage >= at; });
  };
  std::thread opener([&] {
    await(1);
    open(kept);
    advance(2);
    await(3);
  });
  state.ResumeTiming();
  advance(1);
  await(2);
  state.PauseTiming();
  advance(3);
  opener.join();
  kept.reset();
  state.ResumeTiming();
}

// What a first open leaves: the typesetter, holding the fonts, and its result.
struct Opened {
  Typesetter typesetter;
  TypesetScript typeset;
};

// Each run opens `s` on a fresh thread, over fonts loaded afresh outside the
// timing or, when asked, inside it.
void typeset_first_open(benchmark::State& state, const Script& s, bool fonts_in_timing) {
  std::size_t pages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::optional<FontCollection> fonts;
    if (!fonts_in_timing) fonts = page_fonts();
    state.ResumeTiming();
    time_first_open<Opened>(state, [&](std::optional<Opened>& kept) {
      Typesetter typesetter(fonts ? std::move(*fonts) : page_fonts(), fonts::default_font_setup());
      auto typeset = typeset::typeset_script(s, typesetter);
      pages = typeset.pages.size();
      kept.emplace(Opened{std::move(typesetter), std::move(typeset)});
    });
  }
  state.counters["pages"] = static_cast<double>(pages);
}

// The 123-page script from nothing: the typesetter and every text engine it
// uses (the pool's too) are made inside the timing, over fonts loaded
// afresh outside it. Times are wall clock; CPU is the whole process's.
void BM_TypesetCold(benchmark::State& state) { typeset_first_open(state, script(), false); }
BENCHMARK(BM_TypesetCold)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

Script short_script() {
  Script s = script();
  s.blocks.resize(10);
  return s;
}

// A short script of ten blocks (eight English, two Urdu, and a bilingual
// title) from nothing, the same way.
void BM_TypesetShortCold(benchmark::State& state) { typeset_first_open(state, short_script(), false); }
BENCHMARK(BM_TypesetShortCold)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The same with the fonts loaded inside the timing: what opening a first
// script costs a fresh program beyond starting it.
void BM_TypesetShortColdWithFonts(benchmark::State& state) { typeset_first_open(state, short_script(), true); }
BENCHMARK(BM_TypesetShortColdWithFonts)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The ten blocks without their Urdu: where a cold run stands when no Urdu
// face is shaped (shaping the Urdu face is most of the cost above).
void BM_TypesetShortColdEnglish(benchmark::State& state) {
  Script s = short_script();
  s.blocks.resize(8);
  s.title.fields.resize(1);
  s.title.fields[0].value = "THE RIVER";
  typeset_first_open(state, s, false);
}
BENCHMARK(BM_TypesetShortColdEnglish)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// Typesetting again with nothing changed: every layout comes from the
// cache, so this is the floor a keystroke cannot go below.
void BM_TypesetUnchanged(benchmark::State& state) {
  Typesetter typesetter(page_fonts(), fonts::default_font_setup());
  typeset::typeset_script(script(), typesetter);
  for (auto _ : state) {
    const auto typeset = typeset::typeset_script(script(), typesetter);
    benchmark::DoNotOptimize(typeset.pages.data());
  }
}
BENCHMARK(BM_TypesetUnchanged)->Unit(benchmark::kMillisecond);

// The same, keeping the result shared with the typesetter instead of a copy
// of its pages and layouts: what is left is reading the script.
void BM_TypesetUnchangedShared(benchmark::State& state) {
  Typesetter typesetter(page_fonts(), fonts::default_font_setup());
  typeset::typeset_shared(script(), typesetter);
  for (auto _ : state) {
    const auto typeset = typeset::typeset_shared(script(), typesetter);
    benchmark::DoNotOptimize(typeset->pages.data());
  }
}
BENCHMARK(BM_TypesetUnchangedShared)->Unit(benchmark::kMillisecond);

// Types into the dialogues of the script in the language asked for, one
// character per iteration and after a long word a space: 48 characters into
// one dialogue, then on to the next, as a writer goes over a draft. So the
// block typed into keeps the length of a speech, whatever the number of
// iterations, and every text typesetting sees is new to its cache. The
// result is held as the program holds it, shared with the typesetter, until
// the next keystroke's replaces it.
void typeset_after_keystrokes(benchmark::State& state, bool urdu) {
  Typesetter typesetter(page_fonts(), fonts::default_font_setup());
  Script edited = script();
  std::vector<std::size_t> targets;  // the dialogues in the language asked for, from mid-script on
  for (std::size_t b = edited.blocks.size() / 2; b < edited.blocks.size(); ++b) {
    if (edited.blocks[b].kind == BlockKind::Dialogue && edited.blocks[b].is_rtl(Language::Bilingual) == urdu) {
      targets.push_back(b);
    }
  }
  // The English speeches repeat from scene to scene: each is made its own.
  for (std::size_t b : targets) edited.blocks[b].text.append(" ").append(std::to_string(b));
  std::shared_ptr<const TypesetScript> shown = typeset::typeset_shared(edited, typesetter);
  const std::string letter = urdu ? "ک" : "x";
  constexpr std::size_t per_block = 48;
  std::uint64_t shaped = 0;
  std::size_t typed = 0;
  for (auto _ : state) {
    const std::size_t target = targets[(typed / per_block) % targets.size()];
    edited.blocks[target].text += (++typed % 6 == 0) ? std::string(" ") : letter;
    const auto before = typesetter.layouts_built();
    shown = typeset::typeset_shared(edited, typesetter);
    shaped += typesetter.layouts_built() - before;
    benchmark::DoNotOptimize(shown->pages.data());
  }
  const std::size_t pages = shown->pages.size();
  state.counters["pages"] = static_cast<double>(pages);
  state.counters["shaped_per_run"] =
      benchmark::Counter(static_cast<double>(shaped), benchmark::Counter::kAvgIterations);
}

// An edit whose layout is already in the cache (a letter typed and deleted
// again, alternately), so that the run is the edit's own bookkeeping and
// pagination, without the shaping of the edited block; the result held as
// after a keystroke.
void BM_TypesetAfterCachedEdit(benchmark::State& state) {
  Typesetter typesetter(page_fonts(), fonts::default_font_setup());
  Script edited = script();
  std::size_t target = edited.blocks.size() / 2;
  while (edited.blocks[target].kind != BlockKind::Dialogue) ++target;
  const std::string before = edited.blocks[target].text, after = before + " x";
  std::shared_ptr<const TypesetScript> shown = typeset::typeset_shared(edited, typesetter);
  bool typed = false;
  for (auto _ : state) {
    typed = !typed;
    edited.blocks[target].text = typed ? after : before;
    shown = typeset::typeset_shared(edited, typesetter);
    benchmark::DoNotOptimize(shown->pages.data());
  }
}
BENCHMARK(BM_TypesetAfterCachedEdit)->Unit(benchmark::kMillisecond);

// The shaping part of a keystroke alone: one speech laid out again after
// each character typed into it, as above, without pagination. The engine
// takes over the shaping of the words the keystroke left as they were.
// Typed words repeat one letter, so the engine knows each prefix from the
// word before; with `new_words`, the letters follow a counter, so that from
// the second letter on hardly any prefix was typed before. With
// `cold_cache`, 4 MB of memory is walked between keystrokes (outside the
// timing), as the rest of a typesetting run walks the script: what the
// typed speech's shaping costs once the font tables have left the caches.
//
// With `action`, the block is a long action paragraph across the page's
// width instead: four of the script's actions run together, some ten lines.
// With `nastaliq`, Urdu is set in the Nastaliq face.
void layout_after_keystrokes(benchmark::State& state, bool urdu, bool new_words = false, bool cold_cache = false,
                             bool action = false, bool nastaliq = false) {
  const FontSetup base = fonts::default_font_setup();
  Typesetter typesetter(page_fonts(), nastaliq ? fonts::urdu_font_setup(base, UrduFace::NotoNastaliq, Spacing::Normal)
                                               : base);
  const Script& s = script();
  std::vector<std::string> speeches;
  const BlockKind kind = action ? BlockKind::Action : BlockKind::Dialogue;
  std::string joined;
  for (std::size_t b = s.blocks.size() / 2; b < s.blocks.size(); ++b) {
    if (s.blocks[b].kind != kind || s.blocks[b].is_rtl(Language::Bilingual) != urdu) continue;
    joined += (joined.empty() ? "" : " ") + s.blocks[b].text + " " + std::to_string(b);
    if (!action || joined.size() > 600) {
      speeches.push_back(joined);
      joined.clear();
    }
  }
  const float width = action ? 432 : 252;
  const std::vector<std::string> letters =
      urdu ? std::vector<std::string>{"ک", "ت", "ب", "ل", "م", "ن", "س", "ر", "د", "ی", "ہ", "گ", "ف", "ق", "ج", "ح",
                                      "ع", "ش", "ص", "ط", "و", "ا", "پ", "چ"}
           : std::vector<std::string>{"x", "t", "b", "l", "m", "n", "s", "r", "d", "y", "h", "g", "f", "q", "j", "k",
                                      "w", "c", "p", "v", "z", "a", "e", "o"};
  constexpr std::size_t per_block = 48;
  std::size_t typed = 0, word = 0, in_word = 0;
  std::string text;
  std::vector<char> elsewhere(cold_cache ? std::size_t{4} << 20 : 0, 1);
  for (auto _ : state) {
    if (cold_cache) {
      state.PauseTiming();
      for (std::size_t k = 0; k < elsewhere.size(); k += 64) ++elsewhere[k];
      benchmark::DoNotOptimize(elsewhere.data());
      state.ResumeTiming();
    }
    if (typed % per_block == 0) text = speeches[(typed / per_block) % speeches.size()];
    if (++typed % 6 == 0) {
      text += ' ';
      ++word;
      in_word = 0;
    } else if (new_words) {
      std::size_t digit = word;  // the word's counter, a letter per digit
      for (std::size_t k = 0; k < in_word; ++k) digit /= letters.size();
      text += letters[(digit + in_word) % letters.size()];
      ++in_word;
    } else {
      text += letters[0];
    }
    const ShapedText laid_out = typesetter.build_layout(text, {}, urdu, width, LineAlign::Start, 12, Rgba{0, 0, 0, 255});
    benchmark::DoNotOptimize(laid_out.layout.lines.data());
  }
}

void BM_LayoutAfterKeystroke(benchmark::State& state) { layout_after_keystrokes(state, false); }
BENCHMARK(BM_LayoutAfterKeystroke)->Unit(benchmark::kMicrosecond);

void BM_LayoutAfterUrduKeystroke(benchmark::State& state) { layout_after_keystrokes(state, true); }
BENCHMARK(BM_LayoutAfterUrduKeystroke)->Unit(benchmark::kMicrosecond);

void BM_LayoutAfterKeystrokeInAction(benchmark::State& state) { layout_after_keystrokes(state, false, false, false, true); }
BENCHMARK(BM_LayoutAfterKeystrokeInAction)->Unit(benchmark::kMicrosecond);

void BM_LayoutAfterUrduKeystrokeInAction(benchmark::State& state) { layout_after_keystrokes(state, true, false, false, true); }
BENCHMARK(BM_LayoutAfterUrduKeystrokeInAction)->Unit(benchmark::kMicrosecond);

void BM_LayoutAfterNastaliqKeystroke(benchmark::State& state) {
  layout_after_keystrokes(state, true, false, false, false, true);
}
BENCHMARK(BM_LayoutAfterNastaliqKeystroke)->Unit(benchmark::kMicrosecond);

void BM_LayoutAfterUrduKeystrokeNewWords(benchmark::State& state) { layout_after_keystrokes(state, true, true); }
BENCHMARK(BM_LayoutAfterUrduKeystrokeNewWords)->Unit(benchmark::kMicrosecond);

void BM_LayoutAfterUrduKeystrokeColdCache(benchmark::State& state) { layout_after_keystrokes(state, true, false, true); }
BENCHMARK(BM_LayoutAfterUrduKeystrokeColdCache)->Unit(benchmark::kMicrosecond);

void BM_TypesetAfterKeystroke(benchmark::State& state) { typeset_after_keystrokes(state, false); }
BENCHMARK(BM_TypesetAfterKeystroke)->Unit(benchmark::kMillisecond);

void BM_TypesetAfterUrduKeystroke(benchmark::State& state) { typeset_after_keystrokes(state, true); }
BENCHMARK(BM_TypesetAfterUrduKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
