#include "streams.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include <unistd.h>

#ifdef KZ_HAVE_MPG123
#include <mpg123.h>
#endif

namespace kz::mpeg::test {

std::vector<int16_t> MakeSignal(Signal signal, int rate, int channels, double seconds, double levelDb) {
    const size_t frames = static_cast<size_t>(seconds * rate);
    const double peak = 32767.0 * std::pow(10.0, levelDb / 20.0);
    std::vector<int16_t> pcm(frames * channels);
    std::mt19937 random(1234);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    for (size_t n = 0; n < frames; ++n) {
        const double t = static_cast<double>(n) / rate;
        for (int ch = 0; ch < channels; ++ch) {
            double v = 0;
            switch (signal) {
            case Signal::Tone: v = std::sin(2 * M_PI * (ch ? 660.0 : 440.0) * t); break;
            case Signal::Chirp:
            case Signal::Sweep: {
                const double f0 = 50, f1 = rate * 0.45;
                const double k = (f1 - f0) / seconds;
                v = std::sin(2 * M_PI * (f0 * t + 0.5 * k * t * t) + ch);
                break;
            }
            case Signal::Noise: v = uniform(random); break;
            case Signal::Clicks: v = (n % (rate / 8)) < 3 ? (ch ? -1.0 : 1.0) : 0.0; break;
            }
            pcm[n * channels + ch] = static_cast<int16_t>(std::lround(v * peak));
        }
    }
    return pcm;
}

std::vector<uint8_t> WavBytes(const std::vector<int16_t>& pcm, int rate, int channels) {
    std::vector<uint8_t> out;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { out.push_back(uint8_t(v)); out.push_back(uint8_t(v >> 8)); };
    const uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    u32(36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16); u16(1); u16(uint16_t(channels)); u32(uint32_t(rate)); u32(uint32_t(rate * channels * 2));
    u16(uint16_t(channels * 2)); u16(16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    u32(dataBytes);
    for (int16_t s : pcm) u16(static_cast<uint16_t>(s));
    return out;
}

bool HaveTool(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::vector<uint8_t> Encode(const std::string& tool, const std::string& args, const std::vector<int16_t>& pcm,
                            int rate, int channels) {
    namespace fs = std::filesystem;
    static int counter = 0;
    const fs::path dir = fs::temp_directory_path() /
                         ("kz_mpeg_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::create_directories(dir);
    const fs::path wav = dir / "in.wav", mp3 = dir / "out.mp3";
    {
        const auto bytes = WavBytes(pcm, rate, channels);
        std::ofstream(wav, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    const std::string command = tool + " " + args + " '" + wav.string() + "' '" + mp3.string() + "' >/dev/null 2>&1";
    std::vector<uint8_t> out;
    if (std::system(command.c_str()) == 0) {
        std::ifstream in(mp3, std::ios::binary);
        out.assign(std::istreambuf_iterator<char>(in), {});
    }
    fs::remove_all(dir);
    return out;
}

#ifdef KZ_HAVE_MPG123
bool HaveReference() { return true; }

std::vector<int16_t> ReferenceDecode(const std::vector<uint8_t>& stream, int* channelsOut) {
    static const bool ready = mpg123_init() == MPG123_OK;
    std::vector<int16_t> out;
    if (!ready) return out;
    int error = 0;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    mpg123_param(handle, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_IGNORE_INFOFRAME | MPG123_QUIET, 0);
    mpg123_format_none(handle);
    for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
        mpg123_format(handle, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    mpg123_open_feed(handle);
    mpg123_feed(handle, stream.data(), stream.size());
    std::vector<unsigned char> buffer(1 << 16);
    for (;;) {
        size_t done = 0;
        const int result = mpg123_read(handle, buffer.data(), buffer.size(), &done);
        const auto* samples = reinterpret_cast<const int16_t*>(buffer.data());
        out.insert(out.end(), samples, samples + done / 2);
        if (result == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(handle, &rate, &channels, &encoding);
            if (channelsOut) *channelsOut = channels;
            continue;
        }
        if (result != MPG123_OK) break;
    }
    mpg123_delete(handle);
    return out;
}
#else
bool HaveReference() { return false; }
std::vector<int16_t> ReferenceDecode(const std::vector<uint8_t>&, int*) { return {}; }
#endif

Difference Compare(const std::vector<int16_t>& ours, const std::vector<int16_t>& reference, size_t offset) {
    Difference d;
    double sum = 0, sumSquares = 0;
    for (size_t i = 0; i < ours.size() && i + offset < reference.size(); ++i) {
        const int e = int(ours[i]) - int(reference[i + offset]);
        sum += e;
        sumSquares += double(e) * e;
        d.max = std::max(d.max, std::abs(e));
        ++d.count;
    }
    if (d.count) {
        d.mean = sum / d.count;
        d.rms = std::sqrt(sumSquares / d.count);
    }
    return d;
}

void BitWriter::put(uint32_t value, int bits) {
    for (int b = bits - 1; b >= 0; --b) {
        if (bits_ % 8 == 0) bytes_.push_back(0);
        if ((value >> b) & 1) bytes_.back() |= uint8_t(0x80 >> (bits_ % 8));
        ++bits_;
    }
}

void BitWriter::padToByte() {
    while (bits_ % 8) put(0, 1);
}

}  // namespace kz::mpeg::test
