// Our MPEG audio decoder (the 16-bit output the client plays) against libmpg123 on the streams of the
// decoder's accuracy test (every sampling frequency, bit rate, mode and layer), ten seconds each, made
// by lame and twolame at start. Every iteration decodes the stream once with each decoder in turn; the
// counters give the best wall-clock time of each and their ratio (ours over libmpg123), and the ratio of
// the best processor times, which holds better on a loaded machine. Run it on one core:
//   taskset -c 2 build/bench/bench_mpeg_decode
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "media/mpeg/mp3_decoder.h"
#include "streams.h"

#ifdef KZ_HAVE_MPG123
#include <mpg123.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

// Ten seconds of each stream, best of 30 runs; KZ_BENCH_QUICK (set by the test run, which only checks
// that the benchmark runs) takes one second, twice.
const bool kQuick = std::getenv("KZ_BENCH_QUICK") != nullptr;
const double kSeconds = kQuick ? 1.0 : 10.0;
const int kRuns = kQuick ? 2 : 30;

// Seconds of one run by the wall clock and by the process's processor time: the second leaves out the
// time others' work on the same core takes, which the first counts when the machine is loaded.
struct RunTime {
    double wall = 0, cpu = 0;
};

template <typename Decode>
RunTime Timed(Decode&& decode) {
    const auto start = Clock::now();
    const std::clock_t cpuStart = std::clock();
    decode();
    return {std::chrono::duration<double>(Clock::now() - start).count(),
            static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC};
}

RunTime DecodeOurs(const std::vector<uint8_t>& stream, std::vector<uint8_t>& out) {
    return Timed([&] {
        kz::mpeg::Mp3Decoder decoder;
        decoder.open(stream.data(), stream.size());
        while (decoder.bitPosition() / 8 < stream.size())
            if (decoder.decode(out.data(), static_cast<int32_t>(out.size())) < static_cast<int32_t>(out.size()))
                break;
        benchmark::DoNotOptimize(out.data());
    });
}

#ifdef KZ_HAVE_MPG123
RunTime DecodeReference(const std::vector<uint8_t>& stream, std::vector<uint8_t>& out) {
    return Timed([&] {
        int error = 0;
        mpg123_handle* handle = mpg123_new(nullptr, &error);
        mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
        mpg123_format_none(handle);
        for (long rate : {16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
            mpg123_format(handle, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        mpg123_open_feed(handle);
        mpg123_feed(handle, stream.data(), stream.size());
        size_t done = 0;
        for (;;) {
            const int result = mpg123_read(handle, out.data(), out.size(), &done);
            if (result != MPG123_OK && result != MPG123_NEW_FORMAT) break;
        }
        benchmark::DoNotOptimize(out.data());
        mpg123_delete(handle);
    });
}
#endif

void BM_Decode(benchmark::State& state, const kz::mpeg::test::StreamCase& c) {
    const auto stream = kz::mpeg::test::MakeStream(c, kSeconds);
    if (stream.empty()) {
        state.SkipWithError("the encoder is not installed");
        return;
    }
#ifdef KZ_HAVE_MPG123
    mpg123_init();
#endif
    std::vector<uint8_t> out(1 << 16);
    RunTime ours{1e9, 1e9}, reference{1e9, 1e9};
    auto keepBest = [](RunTime& best, const RunTime& run) {
        best.wall = std::min(best.wall, run.wall);
        best.cpu = std::min(best.cpu, run.cpu);
    };
    for (auto _ : state) {
        const RunTime run = DecodeOurs(stream, out);
        keepBest(ours, run);
        state.SetIterationTime(run.wall);
#ifdef KZ_HAVE_MPG123
        keepBest(reference, DecodeReference(stream, out));
#endif
    }
    state.counters["ours_ms"] = ours.wall * 1e3;
#ifdef KZ_HAVE_MPG123
    state.counters["mpg123_ms"] = reference.wall * 1e3;
    state.counters["ratio"] = ours.wall / reference.wall;
    state.counters["cpu_ratio"] = ours.cpu / reference.cpu;
#endif
}

const bool registered = [] {
    for (const auto& c : kz::mpeg::test::StreamSet())
        benchmark::RegisterBenchmark(("BM_Decode/" + std::string(c.name)).c_str(), BM_Decode, c)
            ->UseManualTime()
            ->Iterations(kRuns)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
