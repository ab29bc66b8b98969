// The polyphase synthesis in both forms, block by block: silence, its tail, identical channels and
// saturation.
#include <gtest/gtest.h>

#include <vector>

#include "media/mpeg/mp3_decoder.h"

namespace kz::mpeg {
namespace {

// Layer II, 44.1 kHz, stereo: the float form's stream; the 16-bit form takes Q14 blocks.
constexpr uint32_t kStereoHeader = 0xFFFDA000u;

struct Form {
    const char* name;
    bool fixed;
};

class Synthesis : public ::testing::TestWithParam<Form> {
protected:
    void SetUp() override { ASSERT_EQ(decoder_.openFromHeaderWord(kStereoHeader, 0), 0); }

    // One block whose two channels hold `value` (1.0 full scale) in subbands 0 to 3; 64 samples out.
    std::vector<int16_t> block(float value) {
        std::vector<int16_t> out(64);
        if (GetParam().fixed) {
            int16_t samples[2][32] = {};
            for (int ch = 0; ch < 2; ++ch)
                for (int sb = 0; sb < 4; ++sb) samples[ch][sb] = static_cast<int16_t>(value * 16384.0f);
            decoder_.synthesize16(out.data(), samples);
        } else {
            float samples[2][32] = {};
            for (int ch = 0; ch < 2; ++ch)
                for (int sb = 0; sb < 4; ++sb) samples[ch][sb] = value;
            decoder_.synthesizeFloat(out.data(), samples);
        }
        return out;
    }

    Mp3Decoder decoder_;
};

bool Silent(const std::vector<int16_t>& pcm) {
    for (int16_t v : pcm)
        if (v != 0) return false;
    return true;
}

TEST_P(Synthesis, SilenceAfterOpenIsSilent) {
    for (int b = 0; b < 20; ++b) EXPECT_TRUE(Silent(block(0.0f))) << b;
}

TEST_P(Synthesis, ASoundRingsForFifteenBlocksOfSilenceThenStops) {
    EXPECT_FALSE(Silent(block(0.5f)));
    bool ringing = false;
    for (int b = 1; b < 16; ++b) ringing |= !Silent(block(0.0f));
    EXPECT_TRUE(ringing);
    for (int b = 16; b < 40; ++b) EXPECT_TRUE(Silent(block(0.0f))) << b;
    // And the next sound is heard again.
    EXPECT_FALSE(Silent(block(0.5f)));
}

TEST_P(Synthesis, IdenticalChannelsGiveIdenticalSamplesAndLoudBlocksSaturate) {
    int saturated = 0;
    for (int b = 0; b < 24; ++b) {
        const auto pcm = block(b % 2 ? -1.9f : 1.9f);
        for (int j = 0; j < 32; ++j) {
            EXPECT_EQ(pcm[2 * j], pcm[2 * j + 1]) << b << " " << j;
            saturated += pcm[2 * j] == 32767 || pcm[2 * j] == -32768;
        }
    }
    EXPECT_GT(saturated, 0);
}

INSTANTIATE_TEST_SUITE_P(Forms, Synthesis, ::testing::Values(Form{"fixed", true}, Form{"float", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kz::mpeg
