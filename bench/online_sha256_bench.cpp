// SHA-256 throughput over a 1 MiB message: the instruction path should pass
// 1.5 GB/s and the portable rounds 250 MB/s.
#include <benchmark/benchmark.h>

#include <string>

#include "qirt/online/sha256.hpp"

namespace {

// Built once on first use and shared by both benchmarks, so no iteration pays for filling it. 1 <<
// 20 bytes is exactly 16,384 blocks of 64, so compress_bench can pass whole blocks and needs no
// padding.
const std::string& message() {
  static const std::string m(1 << 20, 'q');
  return m;
}

void compress_bench(benchmark::State& state, bool extensions) {
  // Checked before the loop, since running SHA instructions on a processor without them would
  // fault; the portable run skips the probe.
  if (extensions && qirt::sha256::probe_extensions() != 1) {
    state.SkipWithError("no SHA instructions on this processor");
    return;
  }
  const auto* p = reinterpret_cast<const std::uint8_t*>(message().data());
  const std::size_t blocks = message().size() / 64;
  for (auto _ : state) {
    // A fresh state for each pass, as the compression updates h in place.
    auto h = qirt::sha256::start().h;
    if (extensions) {
      qirt::sha256::compress_with_extensions(h, p, blocks);
    } else {
      qirt::sha256::compress_portable(h, p, blocks);
    }
    benchmark::DoNotOptimize(h);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * message().size()));
}

void BM_Sha256WithExtensions(benchmark::State& state) { compress_bench(state, true); }
void BM_Sha256Portable(benchmark::State& state) { compress_bench(state, false); }

BENCHMARK(BM_Sha256WithExtensions);
BENCHMARK(BM_Sha256Portable);

}  // namespace
BENCHMARK_MAIN();
