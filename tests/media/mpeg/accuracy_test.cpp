// Decoded samples against libmpg123's 16-bit output for streams made by lame and twolame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "media/mpeg/mp3_decoder.h"
#include "streams.h"

namespace kz::mpeg {
namespace {

using test::Signal;

std::vector<int16_t> DecodeAll(const std::vector<uint8_t>& stream) {
    Mp3Decoder decoder;
    std::vector<int16_t> out;
    if (decoder.open(stream.data(), stream.size()) != 0) return out;
    std::vector<uint8_t> chunk(4096);
    while (decoder.bitPosition() / 8 < stream.size()) {
        const int32_t n = decoder.decode(chunk.data(), static_cast<int32_t>(chunk.size()));
        const size_t old = out.size();
        out.resize(old + n / 2);
        std::memcpy(out.data() + old, chunk.data(), n / 2 * 2);
        if (n < static_cast<int32_t>(chunk.size())) break;
    }
    return out;
}

struct StreamCase {
    const char* name;
    const char* tool;
    const char* args;
    Signal signal;
    int rate;
    int channels;
    double levelDb;
};

class Layer3Accuracy : public ::testing::TestWithParam<StreamCase> {};

TEST_P(Layer3Accuracy, MatchesReference) {
    const StreamCase& c = GetParam();
    if (!test::HaveTool(c.tool) || !test::HaveReference()) GTEST_SKIP() << "encoder or reference missing";
    const auto pcm = test::MakeSignal(c.signal, c.rate, c.channels, 1.5, c.levelDb);
    const auto stream = test::Encode(c.tool, c.args, pcm, c.rate, c.channels);
    ASSERT_FALSE(stream.empty());
    const auto reference = test::ReferenceDecode(stream);
    SetMp3Layer3FloatSynthesis(true);
    const auto ours = DecodeAll(stream);
    SetMp3Layer3FloatSynthesis(false);
    const auto ours16 = DecodeAll(stream);
    const size_t offset = 1105 * c.channels;
    const auto d = test::Compare(ours, reference, offset);
    const auto d16 = test::Compare(ours16, reference, offset);
    ASSERT_GT(d.count, reference.size() / 2);
    int peak = 0;
    for (int16_t v : ours) peak = std::max(peak, std::abs(int(v)));
    EXPECT_GT(peak, 1000) << "the decoded stream is silent";
    RecordProperty("rms16", std::to_string(d16.rms));
    std::printf("%s float: rms %.3f mean %.3f max %d | 16-bit: rms %.3f mean %.3f max %d\n", c.name, d.rms,
                d.mean, d.max, d16.rms, d16.mean, d16.max);
    EXPECT_LT(d.rms, 0.2887);
    EXPECT_LE(d.max, 2);
    if (c.levelDb <= -6) {
        EXPECT_LT(d16.rms, 4.62);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, Layer3Accuracy,
    ::testing::Values(
        StreamCase{"tone_cbr128_44k", "lame", "-t -r -b 128", Signal::Tone, 44100, 2, -20},
        StreamCase{"chirp_js_44k", "lame", "-t -m j -b 128", Signal::Chirp, 44100, 2, -6},
        StreamCase{"noise_vbr_48k", "lame", "-t -V 2", Signal::Noise, 48000, 2, -20},
        StreamCase{"clicks_nores_32k", "lame", "-t --nores -b 96", Signal::Clicks, 32000, 2, -6},
        StreamCase{"tone_crc_mono_44k", "lame", "-t -p -m m -b 64", Signal::Tone, 44100, 1, -20},
        StreamCase{"chirp_22k", "lame", "-t -b 64", Signal::Chirp, 22050, 2, -20},
        StreamCase{"noise_24k_mono", "lame", "-t -m m -b 48", Signal::Noise, 24000, 1, -20},
        StreamCase{"sweep_16k", "lame", "-t -b 32", Signal::Sweep, 16000, 2, -20},
        StreamCase{"clicks_ms_48k", "lame", "-t -m f -b 192", Signal::Clicks, 48000, 2, -6}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kz::mpeg
