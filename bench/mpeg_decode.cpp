// One minute of 44.1 kHz joint-stereo 128 kbit/s Layer III (made by lame at start) decoded whole by our
// decoder's 16-bit form and by libmpg123, side by side.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "media/mpeg/mp3_decoder.h"

#ifdef KZ_HAVE_MPG123
#include <mpg123.h>
#endif

namespace {

const std::vector<uint8_t>& Stream() {
    static const std::vector<uint8_t> stream = [] {
        const int rate = 44100, seconds = 60;
        std::vector<uint8_t> wav;
        auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) wav.push_back(uint8_t(v >> (8 * i))); };
        auto u16 = [&](uint16_t v) { wav.push_back(uint8_t(v)); wav.push_back(uint8_t(v >> 8)); };
        const uint32_t bytes = rate * seconds * 4;
        wav.insert(wav.end(), {'R', 'I', 'F', 'F'}); u32(36 + bytes);
        wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
        u32(16); u16(1); u16(2); u32(rate); u32(rate * 4); u16(4); u16(16);
        wav.insert(wav.end(), {'d', 'a', 't', 'a'}); u32(bytes);
        uint32_t noise = 1;
        for (int n = 0; n < rate * seconds; ++n) {
            const double t = double(n) / rate;
            noise = noise * 1664525u + 1013904223u;
            const double music = 0.3 * std::sin(2 * M_PI * 220 * t) * std::sin(2 * M_PI * 0.5 * t) +
                                 0.2 * std::sin(2 * M_PI * (440 + 200 * std::sin(t)) * t) +
                                 0.05 * (int32_t(noise) / 2147483648.0);
            u16(uint16_t(int16_t(music * 20000)));
            u16(uint16_t(int16_t(music * 18000 + 1000 * std::sin(2 * M_PI * 3000 * t))));
        }
        const std::string dir = "/tmp/kz_bench_mpeg_" + std::to_string(getpid());
        std::system(("mkdir -p " + dir).c_str());
        std::ofstream(dir + "/in.wav", std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), wav.size());
        std::system(("lame -t -m j -b 128 " + dir + "/in.wav " + dir + "/out.mp3 >/dev/null 2>&1").c_str());
        std::ifstream in(dir + "/out.mp3", std::ios::binary);
        std::vector<uint8_t> out{std::istreambuf_iterator<char>(in), {}};
        std::system(("rm -rf " + dir).c_str());
        return out;
    }();
    return stream;
}

void BM_OurDecoder16(benchmark::State& state) {
    const auto& stream = Stream();
    if (stream.empty()) {
        state.SkipWithError("lame is not installed");
        return;
    }
    std::vector<uint8_t> out(1 << 16);
    kz::mpeg::Mp3Decoder decoder;
    for (auto _ : state) {
        decoder.open(stream.data(), stream.size());
        while (decoder.bitPosition() / 8 < stream.size()) decoder.decode(out.data(), static_cast<int32_t>(out.size()));
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_OurDecoder16)->Unit(benchmark::kMillisecond);

#ifdef KZ_HAVE_MPG123
void BM_Libmpg123(benchmark::State& state) {
    const auto& stream = Stream();
    if (stream.empty()) {
        state.SkipWithError("lame is not installed");
        return;
    }
    mpg123_init();
    std::vector<unsigned char> out(1 << 16);
    for (auto _ : state) {
        int error = 0;
        mpg123_handle* handle = mpg123_new(nullptr, &error);
        mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
        mpg123_format_none(handle);
        mpg123_format(handle, 44100, MPG123_STEREO, MPG123_ENC_SIGNED_16);
        mpg123_open_feed(handle);
        mpg123_feed(handle, stream.data(), stream.size());
        size_t done = 0;
        for (;;) {
            const int result = mpg123_read(handle, out.data(), out.size(), &done);
            if (result != MPG123_OK && result != MPG123_NEW_FORMAT) break;
        }
        benchmark::DoNotOptimize(out.data());
        mpg123_delete(handle);
    }
}
BENCHMARK(BM_Libmpg123)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
