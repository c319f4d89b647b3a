// The whole path from a Fountain file to a PDF file in-process: read the
// file, parse it, typeset it with a fresh typesetter, export the PDF and
// write it out. The script runs to about 130 pages; the fonts are loaded once,
// as a running program has them.
#include "qirt/formats/fountain.hpp"
#include "qirt/layout/fonts.hpp"
#include "qirt/layout/typeset.hpp"
#include "qirt/pdf/pdf.hpp"

#include <benchmark/benchmark.h>

#include "bench_scripts.hpp"

#include <system_error>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

using namespace qirt;

std::filesystem::path scratch(const std::string& name) {
  std::string file = "qirt-bench-";
  file.append(std::to_string(::getpid())).append("-").append(name);
  return std::filesystem::temp_directory_path() / file;
}

// About 130 pages of English scenes, written as Fountain once, and the PDF's
// place; both removed at exit.
struct Files {
  std::filesystem::path fountain = scratch("script.fountain"), pdf = scratch("script.pdf");
  Files() {
    Script s = bench::long_english_script();
    s.blocks.resize(2880);
    std::ofstream(fountain, std::ios::binary) << fountain::write(s);
  }
  ~Files() {
    std::error_code ignored;
    std::filesystem::remove(fountain, ignored);
    std::filesystem::remove(pdf, ignored);
  }
};

const Files& files() {
  static const Files f;
  return f;
}

void BM_FountainToPdf(benchmark::State& state) {
  const FontCollection fonts = fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR));
  const std::filesystem::path& in = files().fountain;
  const std::filesystem::path& out = files().pdf;
  std::size_t pages = 0, bytes = 0;
  for (auto _ : state) {
    std::ifstream file(in, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const Script script = fountain::parse(text);
    Typesetter typesetter(fonts, fonts::default_font_setup());
    const TypesetScript typeset = typeset::typeset_script(script, typesetter);
    auto pdf = pdf::export_script_pdf(typeset, PdfMeta{});
    if (!pdf.ok()) {
      state.SkipWithError(pdf::describe_error(pdf.error()).c_str());
      break;
    }
    std::ofstream(out, std::ios::binary).write(reinterpret_cast<const char*>(pdf->data()),
                                               static_cast<std::streamsize>(pdf->size()));
    pages = typeset.pages.size();
    bytes = pdf->size();
  }
  state.counters["pages"] = double(pages);
  state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_FountainToPdf)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
