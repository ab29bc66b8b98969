// Layers I and II against libmpg123: twolame's Layer II streams and Layer I frames written here.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "media/mpeg/mp3_decoder.h"
#include "streams.h"

namespace kz::mpeg {
namespace {

using test::Signal;

using test::DecodeAll;

struct Layer2Case {
    const char* name;
    const char* args;
    Signal signal;
    int rate;
    int channels;
};

class Layer2Accuracy : public ::testing::TestWithParam<Layer2Case> {};

TEST_P(Layer2Accuracy, EverySampleWithinOneStep) {
    const Layer2Case& c = GetParam();
    if (!test::HaveTool("twolame") || !test::HaveReference()) GTEST_SKIP() << "twolame or reference missing";
    const auto pcm = test::MakeSignal(c.signal, c.rate, c.channels, 1.0, -6);
    const auto stream = test::Encode("twolame", c.args, pcm, c.rate, c.channels);
    ASSERT_FALSE(stream.empty());
    const auto reference = test::ReferenceDecode(stream);
    const auto ours = DecodeAll(stream);
    const auto d = test::Compare(ours, reference, 481 * c.channels);
    ASSERT_GT(d.count, reference.size() / 2);
    std::printf("%s: rms %.3f max %d\n", c.name, d.rms, d.max);
    EXPECT_LE(d.max, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, Layer2Accuracy,
    ::testing::Values(
        // Tables a, b and c at 44.1 kHz by the bit rate per channel; d at 32 kHz; the lower frequencies.
        Layer2Case{"stereo_128_table_a", "-b 128 -m s", Signal::Chirp, 44100, 2},
        Layer2Case{"stereo_192_table_b", "-b 192 -m s", Signal::Noise, 44100, 2},
        Layer2Case{"stereo_96_table_c", "-b 96 -m s", Signal::Tone, 44100, 2},
        Layer2Case{"joint_112_48k", "-b 112 -m j", Signal::Chirp, 48000, 2},
        Layer2Case{"mono_64_32k_table_d", "-b 64 -m m", Signal::Noise, 32000, 1},
        Layer2Case{"crc_mono_56_22k", "-b 48 -m m -p", Signal::Sweep, 22050, 1},
        Layer2Case{"dual_64_16k", "-b 64 -m d", Signal::Clicks, 16000, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Layer1, FramesWrittenHereMatchReferenceWithinOneStep) {
    if (!test::HaveReference()) GTEST_SKIP();
    const struct { int mode, modeExt; } cases[] = {{0, 0}, {1, 0}, {1, 3}, {2, 0}, {3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode * 10 + c.modeExt);
        const auto stream = test::Layer1Stream(20, c.mode, c.modeExt, 7 + c.mode);
        const auto reference = test::ReferenceDecode(stream);
        const auto ours = DecodeAll(stream);
        const int channels = c.mode == 3 ? 1 : 2;
        const auto d = test::Compare(ours, reference, 545 * channels);
        ASSERT_GT(d.count, reference.size() / 2);
        EXPECT_LE(d.max, 1);
    }
}

TEST(Layer1, MonoFrameGivesThreeHundredEightyFourSamples) {
    const auto stream = test::Layer1Stream(3, 3, 0, 1);
    Mp3Decoder decoder;
    ASSERT_EQ(decoder.open(stream.data(), stream.size()), 0);
    EXPECT_EQ(decoder.pcmBytesPerFrame(), 384 * 2);
    EXPECT_EQ(decoder.frameLength(), 412);
}

}  // namespace
}  // namespace kz::mpeg

namespace kz::mpeg {
namespace {

// A mono 64 kbit/s 44.1 kHz Layer II frame whose subband 0 uses the 3-level class: every codeword of
// its twelve granules is `codeword` (five bits, of which 27 to 31 lie beyond the three levels).
std::vector<uint8_t> GroupedFrame(uint32_t codeword) {
    test::BitWriter w;
    w.put(0xFFFD40C0, 32);
    w.put(1, 4);                                      // subband 0: allocation 1, three levels
    for (int sb = 1; sb < 27; ++sb) w.put(0, sb < 11 ? 4 : sb < 23 ? 3 : 2);
    w.put(2, 2);                                      // one scale factor for the frame
    w.put(8, 6);
    for (int granule = 0; granule < 12; ++granule) w.put(codeword, 5);
    auto bytes = w.bytes();
    bytes.resize(208, 0);
    return bytes;
}

TEST(Layer2, CodewordsBeyondTheLevelsClampTheirDigits) {
    // 31 splits into the digits 1, 1, 3: the last clamps to 2, as codeword 1 + 3 + 18 = 22 gives.
    const struct { uint32_t beyond, within; } cases[] = {{31, 22}, {27, 18}, {29, 20}};
    for (const auto& c : cases) {
        std::vector<uint8_t> a, b;
        for (int f = 0; f < 4; ++f) {
            const auto fa = GroupedFrame(c.beyond), fb = GroupedFrame(c.within);
            a.insert(a.end(), fa.begin(), fa.end());
            b.insert(b.end(), fb.begin(), fb.end());
        }
        const auto pcmA = DecodeAll(a), pcmB = DecodeAll(b);
        ASSERT_FALSE(pcmA.empty());
        EXPECT_EQ(pcmA, pcmB) << c.beyond;
        int peak = 0;
        for (int16_t v : pcmB) peak = std::max(peak, std::abs(int(v)));
        EXPECT_GT(peak, 100);
    }
}

}  // namespace
}  // namespace kz::mpeg
