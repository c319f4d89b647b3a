// Reading a 1 MiB account voice list (parse and read every record) should
// take at most 10 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "qirt/online/json.hpp"
#include "qirt/online/voices.hpp"

namespace {

std::string voice_list() {
  std::string out = R"({"voices":[)";
  // The size is tested before a record is added, so the list ends slightly past 1 MiB, always on a
  // whole record.
  for (int i = 0; out.size() < (1 << 20); ++i) {
    if (i) out += ',';
    out += R"({"voice_id":"v)" + std::to_string(i) +
           R"(abcdefghij","name":"  Voice Name )" + std::to_string(i) +
           R"( ","category":"cloned","preview_url":"https://storage.example/voices/preview.mp3",)"
           R"("labels":{"gender":"female","age":"young","accent":"Pakistani","description":"warm and calm",)"
           R"("use_case":"narration","language":"ur"},"verified_languages":[{"language":"ur","accent":"lahori",)"
           R"("locale":"ur-PK"}],"is_owner":true,"sharing":{"status":"copied"},"description":"\u0627\u0631\u062f\u0648"})";
  }
  return out + R"(],"has_more":false})";
}

void BM_ReadVoiceList(benchmark::State& state) {
  const std::string reply = voice_list();
  for (auto _ : state) {
    // Parsing sits inside the loop so that its cost is timed along with the reading; the items
    // below refer into this document, which lives until the pass ends.
    const auto document = qirt::json::parse_document(reply);
    std::size_t count = 0;
    // Dereferenced unchecked: this relies on voice_list writing a well-formed "voices" array.
    for (const qirt::Json& item : *document->get_array("voices")) {
      if (qirt::eleven::read_account_voice(item)) ++count;
    }
    benchmark::DoNotOptimize(count);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
}

BENCHMARK(BM_ReadVoiceList)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
