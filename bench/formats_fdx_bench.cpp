// Reading Final Draft documents: an ordinary script, and a hostile start tag
// with 200,000 attributes that the reader refuses before the XML parser
// (whose cost grows with the square of the count) sees it.

#include <benchmark/benchmark.h>

#include <string>

#include "qirt/formats/fdx.hpp"

namespace {

std::string ordinary_document(int scenes) {
  std::string body;
  for (int i = 0; i < scenes; ++i) {
    body += "<Paragraph Type=\"Scene Heading\"><Text>INT. HOUSE " + std::to_string(i) + " - DAY</Text></Paragraph>";
    body += "<Paragraph Type=\"Action\"><Text>Rain beats on the window.</Text></Paragraph>";
    body += "<Paragraph Type=\"Character\"><Text>AMNA</Text></Paragraph>";
    body += "<Paragraph Type=\"Dialogue\"><Text Style=\"Bold\">We are late.</Text></Paragraph>";
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><FinalDraft><Content>" + body + "</Content></FinalDraft>";
}

std::string crowded_document(int attributes) {
  std::string tag = "<Paragraph";
  for (int i = 0; i < attributes; ++i) tag += " a" + std::to_string(i) + "=\"x\"";
  return "<FinalDraft><Content>" + tag + "><Text>x</Text></Paragraph></Content></FinalDraft>";
}

void BM_FdxReadScript(benchmark::State& state) {
  const std::string text = ordinary_document(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(qirt::fdx::parse(text).ok());
}
BENCHMARK(BM_FdxReadScript)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_FdxRefuseCrowdedTag(benchmark::State& state) {
  const std::string text = crowded_document(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const bool refused = !qirt::fdx::parse(text).ok();
    if (!refused) state.SkipWithError("a crowded tag was read");
    benchmark::DoNotOptimize(refused);
  }
}
BENCHMARK(BM_FdxRefuseCrowdedTag)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
