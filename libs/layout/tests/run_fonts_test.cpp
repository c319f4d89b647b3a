// An engine describes each font its runs use once (its size, file, face,
// variations and synthesis) and keeps that for its later layouts. These lay
// out a table of texts and scripts in turn on one warm engine, as a writer's
// edits come, and compare each with an engine made fresh, which has
// described nothing yet, or a typesetter made fresh with nothing reused: a
// description kept for the wrong style, size or face shows as a different
// run.

#include "qirt/layout/fonts.hpp"
#include "qirt/layout/text_engine.hpp"
#include "qirt/layout/typeset.hpp"

#include "text_edits.hpp"
#include "typeset_fixture.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

namespace qirt {
namespace {

using namespace qirt::testing;

// What a run records of its font, and where its glyphs stand.
std::string runs_of(const LayoutSnapshot& snap) {
  std::ostringstream out;
  out.precision(9);
  for (const LineBox& line : snap.lines) {
    out << "line " << line.start << '-' << line.end << ' ' << line.advance << '\n';
    for (const GlyphRun& run : line.runs) {
      out << " run " << run.start << '-' << run.end << ' ' << run.x << ' ' << run.baseline << ' ' << run.font_path
          << '#' << run.face_index << " file" << (run.font ? run.font->path.string() : "-") << ' ' << run.font_size
          << " synth" << run.synthesis.embolden << run.synthesis.skew;
      for (auto [tag, value] : run.synthesis.variations) out << ' ' << tag << '=' << value;
      for (const Glyph& g : run.glyphs) out << ' ' << g.id << ':' << g.advance << ',' << g.x_offset << ',' << g.y_offset;
      out << '\n';
    }
  }
  return out.str();
}

TEST(RunFonts, AWarmEngineRecordsEachRunsFontAsAFreshOne) {
  const FontCollection fonts = fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR));
  struct Case {
    const char* name;
    std::string text;
    bool rtl;
    float size;
    bool bold, italic;
    std::string families = "Courier Prime,Gulzar,monospace";
  };
  const std::string urdu = "\u200f\u06cc\u06c1 \u06a9\u0628\u06be\u06cc \u06a9\u0627\u0641\u06cc \u0646\u06c1\u06cc\u06ba";
  const std::string english = "\u200eIt is never enough, and you knew that.";
  // In this order on one engine: each style and size after another that
  // uses the same face.
  const Case cases[] = {
      {"urdu", urdu, true, 12, false, false},
      {"urdu bold, a face without bold", urdu, true, 12, true, false},
      {"urdu again", urdu, true, 12, false, false},
      {"urdu italic", urdu, true, 12, false, true},
      {"english", english, false, 12, false, false},
      {"english bold, a face of its own", english, false, 12, true, false},
      {"english italic, slanted", english, false, 12, false, true},
      {"english larger", english, false, 14, false, false},
      {"english smaller", english, false, 10, false, false},
      {"mixed directions", urdu + " Amna " + english, true, 12, false, false},
      {"nastaliq, a variable face", urdu, true, 12, false, false, "Courier Prime,Noto Nastaliq Urdu,monospace"},
      {"nastaliq bold", urdu, true, 12, true, false, "Courier Prime,Noto Nastaliq Urdu,monospace"},
      {"gulzar again", urdu, true, 12, true, false},
  };
  auto request = [](const Case& c) {
    LayoutRequest r;
    r.text = c.text;
    r.rtl = c.rtl;
    r.width = 120;  // a few lines
    r.families = c.families;
    r.size = c.size;
    r.line_height = 2 * c.size;
    RangeStyle style;
    style.start = 0;
    style.end = c.text.size();
    style.bold = c.bold;
    style.italic = c.italic;
    r.ranges.push_back(style);
    return r;
  };
  TextEngine warm(fonts);
  for (const Case& c : cases) {
    TextEngine fresh(fonts);
    EXPECT_EQ(runs_of(warm.layout(request(c))), runs_of(fresh.layout(request(c)))) << c.name;
  }
}

// Typesets on a thread that has never typeset, over fonts loaded afresh,
// with nothing reused: each layout describes its fonts anew.
std::string typeset_afresh(const Script& s, const FontSetup& setup) {
  std::string out;
  TextEngine::reuse_shaping_results(false);
  std::thread([&] {
    Typesetter fresh(fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR)), setup);
    out = full_dump(typeset::typeset_script(s, fresh));
  }).join();
  TextEngine::reuse_shaping_results(true);
  return out;
}

TEST(RunFonts, EditsOnAWarmTypesetterGiveWhatAFreshOneGives) {
  const FontCollection fonts = fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR));
  const FontSetup base = fonts::default_font_setup();
  FontSetup larger = base;
  larger.font_size = 14;
  const FontSetup nastaliq = fonts::urdu_font_setup(base, UrduFace::NotoNastaliq, Spacing::Normal);
  Script s;
  s.settings.language = Language::Bilingual;
  s.blocks = {block(BlockKind::SceneHeading, "int. house - night"), block(BlockKind::Action, words(20)),
              block(BlockKind::Character, "amna"), block(BlockKind::Dialogue, words(9)),
              block(BlockKind::Action, urdu_words(12)), block(BlockKind::Dialogue, urdu_words(6))};
  struct Step {
    const char* name;
    std::function<void(Script&)> edit;
    const FontSetup* setup;
  };
  const Step steps[] = {
      {"as opened", [](Script&) {}, &base},
      {"an english letter", [](Script& t) { t.blocks[3].text += "x"; }, &base},
      {"an urdu letter", [](Script& t) { t.blocks[5].text += "\u06a9"; }, &base},
      {"latin inside urdu", [](Script& t) { t.blocks[4].text += " Amna 12 \u06a9"; }, &base},
      {"a wrap", [](Script& t) { t.blocks[3].text += " and on and on until the line wraps"; }, &base},
      {"bold", [](Script& t) { t.blocks[1].marks.push_back(Mark{0, 10, Emphasis{true, false, false}}); }, &base},
      {"italic", [](Script& t) { t.blocks[1].marks.push_back(Mark{12, 30, Emphasis{false, true, false}}); }, &base},
      {"a bold urdu block",
       [](Script& t) { t.blocks[5].marks.push_back(Mark{0, t.blocks[5].text.size(), Emphasis{true, false, false}}); },
       &base},
      {"an italic speech",
       [](Script& t) { t.blocks[3].marks.push_back(Mark{0, t.blocks[3].text.size(), Emphasis{false, true, false}}); },
       &base},
      {"a larger font", [](Script&) {}, &larger},
      {"a letter at the larger size", [](Script& t) { t.blocks[3].text += "y"; }, &larger},
      {"the nastaliq face", [](Script&) {}, &nastaliq},
      {"a page size", [](Script& t) { t.settings.paper = Paper::A4; }, &base},
      {"a block's style", [](Script& t) { t.blocks[1].kind = BlockKind::Dialogue; }, &base},
      {"back to the first font", [](Script& t) { t.blocks[3].text += "z"; }, &base},
  };
  // One warm typesetter for each setup, all over one collection: they share
  // this thread's engine, and what it has described.
  std::vector<std::pair<const FontSetup*, std::unique_ptr<Typesetter>>> warm;
  auto warm_for = [&](const FontSetup* setup) -> Typesetter& {
    for (auto& [known, typesetter] : warm) {
      if (known == setup) return *typesetter;
    }
    return *warm.emplace_back(setup, std::make_unique<Typesetter>(fonts, *setup)).second;
  };
  for (const Step& step : steps) {
    step.edit(s);
    const std::string got = full_dump(typeset::typeset_script(s, warm_for(step.setup)));
    EXPECT_EQ(got, typeset_afresh(s, *step.setup)) << step.name;
  }
}

}  // namespace
}  // namespace qirt
