// Decoded samples against libmpg123's 16-bit output for streams made by lame and twolame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "media/mpeg/mp3_decoder.h"
#include "streams.h"

namespace kz::mpeg {
namespace {

using test::Signal;

using test::DecodeAll;
using test::StreamCase;

class Layer3Accuracy : public ::testing::TestWithParam<StreamCase> {};

TEST_P(Layer3Accuracy, MatchesReference) {
    const StreamCase& c = GetParam();
    if (!test::HaveTool(c.tool) || !test::HaveReference()) GTEST_SKIP() << "encoder or reference missing";
    const auto stream = test::MakeStream(c, 1.5);
    ASSERT_FALSE(stream.empty());
    const auto reference = test::ReferenceDecode(stream);
    // The switch is global, so it is set before each decode and ends up false, the state in which
    // the 16-bit form is measured.
    SetMp3Layer3FloatSynthesis(true);
    const auto ours = DecodeAll(stream);
    SetMp3Layer3FloatSynthesis(false);
    const auto ours16 = DecodeAll(stream);
    // Counted in single samples, so a stereo stream has an offset of 2210. It lines the reference
    // up with our output, which leaves out the first 1105 sample frames.
    const size_t offset = 1105 * c.channels;
    const auto d = test::Compare(ours, reference, offset);
    const auto d16 = test::Compare(ours16, reference, offset);
    // A comparison over only a few samples would pass too easily, so at least half of the
    // reference has to be covered.
    ASSERT_GT(d.count, reference.size() / 2);
    int peak = 0;
    // Two silent outputs would also agree perfectly, so the level is checked on its own.
    for (int16_t v : ours) peak = std::max(peak, std::abs(int(v)));
    EXPECT_GT(peak, 1000) << "the decoded stream is silent";
    RecordProperty("rms16", std::to_string(d16.rms));
    std::printf("%s float: rms %.3f mean %.3f max %d | 16-bit: rms %.3f mean %.3f max %d\n", c.name, d.rms,
                d.mean, d.max, d16.rms, d16.mean, d16.max);
    EXPECT_LT(d.rms, 0.2887);
    EXPECT_LE(d.max, 2);
    // Each case listed below has a level of -20 or -6, so this bound applies to all of them.
    if (c.levelDb <= -6) {
        EXPECT_LT(d16.rms, 4.62);
    }
}

// The -t option stops lame from putting its info frame in front of the audio, so the first frame
// is sound. The cases vary joint and forced mid/side stereo, variable bit rate, a disabled bit
// reservoir, CRC and mono. The rates of 16, 22.05 and 24 kHz give MPEG-2 frames, which have one
// granule instead of two.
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

// The streams the speed benchmark decodes: the float form (Layers I and II always, Layer III when
// chosen) within one step of the reference everywhere, the 16-bit form of Layer III within 4.6 steps
// RMS.
class StreamSetAccuracy : public ::testing::TestWithParam<StreamCase> {};

TEST_P(StreamSetAccuracy, MatchesReference) {
    const StreamCase& c = GetParam();
    const bool layer3 = std::string(c.tool) == "lame";
    if ((c.tool != std::string("layer1") && !test::HaveTool(c.tool)) || !test::HaveReference())
        GTEST_SKIP() << "encoder or reference missing";
    const auto stream = test::MakeStream(c, 1.5);
    ASSERT_FALSE(stream.empty());
    const auto reference = test::ReferenceDecode(stream);
    // Where our first sample stands in the reference's output, by the way the stream starts.
    const size_t offset = (layer3 ? 1105 : c.tool == std::string("twolame") ? 481 : 545) * c.channels;
    SetMp3Layer3FloatSynthesis(true);
    const auto ours = DecodeAll(stream);
    // Reset here and not at the end, because the second decode of Layer III streams below relies
    // on the 16-bit form being chosen.
    SetMp3Layer3FloatSynthesis(false);
    const auto d = test::Compare(ours, reference, offset);
    ASSERT_GT(d.count, reference.size() / 2);
    int peak = 0;
    for (int16_t v : ours) peak = std::max(peak, std::abs(int(v)));
    EXPECT_GT(peak, 1000) << "the decoded stream is silent";
    std::printf("%s float: rms %.3f max %d", c.name, d.rms, d.max);
    // A tighter limit than in the test above, where single samples may be off by 2.
    EXPECT_LE(d.max, 1);
    if (layer3) {
        const auto d16 = test::Compare(DecodeAll(stream), reference, offset);
        std::printf(" | 16-bit: rms %.3f max %d", d16.rms, d16.max);
        EXPECT_LE(d16.rms, 4.6);
    }
    std::printf("\n");
}

// The parameter's name becomes part of the test name, so each has to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Streams, StreamSetAccuracy, ::testing::ValuesIn(test::StreamSet()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kz::mpeg
