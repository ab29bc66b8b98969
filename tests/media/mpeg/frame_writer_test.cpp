// Layer III frames no encoder writes (intensity stereo, mixed and short blocks, oversized fields),
// written here with count1 quadruples of table B, whose code words are four bits each.
#include <gtest/gtest.h>

#include <random>

#include "media/mpeg/mp3_decoder.h"
#include "streams.h"

namespace kz::mpeg {
namespace {

using test::DecodeAll;

// Side information of one granule in one channel, plus how many lines to write for it. Layer3Frame
// copies these values into the bit fields without checking that they agree with the main data.
struct GranuleLayout {
    bool windowSwitching = false;
    int blockType = 0;
    bool mixed = false;
    int lines = 0;  // nonzero lines, a multiple of 4
    int globalGain = 160;
    int scalefacCompress = 15;  // slen 4 and 3
    uint32_t bigValues = 0;
    // Added to the measured bit count, so the frame can claim more main data than was written.
    uint32_t part23Extra = 0;
    uint32_t tableSelect[3] = {};
};

struct FrameLayout {
    int mode = 1, modeExt = 0;
    GranuleLayout granule[2][2];
};

// One MPEG-1 Layer III frame at 44.1 kHz and 320 kbit/s (1044 bytes, main data from this frame).
std::vector<uint8_t> Layer3Frame(const FrameLayout& layout, std::mt19937& random) {
    const int channels = layout.mode == 3 ? 1 : 2;
    test::BitWriter main;
    uint32_t part23[2][2] = {};
    // Main data comes first because each part2_3_length in the side information is the number of
    // bits counted here.
    for (int gr = 0; gr < 2; ++gr)
        for (int ch = 0; ch < channels; ++ch) {
            const GranuleLayout& g = layout.granule[gr][ch];
            const size_t start = main.bitCount();
            // Fixed to match scalefacCompress 15; a layout with another value would announce
            // widths that differ from those written.
            const int slen1 = 4, slen2 = 3;  // scalefac_compress 15
            const bool isShort = g.windowSwitching && g.blockType == 2;
            auto scale = [&](int bits) { main.put(random() % 7, bits); };  // positions 0 to 6
            if (isShort) {
                if (g.mixed) for (int b = 0; b < 8; ++b) scale(slen1);
                // A mixed granule has 8 long factors and bands 3 to 11 for three windows: 8*4 +
                // 9*4 + 18*3 = 122 bits. Without mixing it is 18*4 + 18*3 = 126.
                for (int b = g.mixed ? 3 : 0; b < 12; ++b)
                    for (int w = 0; w < 3; ++w) scale(b < 6 ? slen1 : slen2);
            } else {
                for (int b = 0; b < 21; ++b) scale(b < 11 ? slen1 : slen2);
            }
            // Table B's code is the complement of the four magnitudes. Value 5 (0101) is written
            // as 1010, followed by one sign bit for each of its two ones, so a quadruple takes 4
            // to 8 bits.
            for (int q = 0; q < g.lines / 4; ++q) {
                const uint32_t value = random() & 15;
                main.put(~value & 15, 4);
                for (int n = 0; n < 4; ++n)
                    if ((value >> (3 - n)) & 1) main.put(random() & 1, 1);
            }
            part23[gr][ch] = static_cast<uint32_t>(main.bitCount() - start) + g.part23Extra;
        }
    main.padToByte();

    test::BitWriter w;
    w.put(0xFFF, 12); w.put(1, 1); w.put(1, 2); w.put(1, 1);
    w.put(14, 4); w.put(0, 2); w.put(0, 1); w.put(0, 1); w.put(layout.mode, 2); w.put(layout.modeExt, 2); w.put(0, 4);
    // main_data_begin is 0: every frame carries its own main data and needs nothing from the bit
    // reservoir.
    w.put(0, 9);
    w.put(0, channels == 1 ? 5 : 3);
    // No scale factors are shared between granules, which is why the loop above writes them for
    // both.
    for (int ch = 0; ch < channels; ++ch) w.put(0, 4);
    for (int gr = 0; gr < 2; ++gr)
        for (int ch = 0; ch < channels; ++ch) {
            const GranuleLayout& g = layout.granule[gr][ch];
            w.put(part23[gr][ch] & 0xFFF, 12);
            w.put(g.bigValues, 9);
            w.put(g.globalGain, 8);
            w.put(g.scalefacCompress, 4);
            w.put(g.windowSwitching, 1);
            // Both branches write 22 bits, so the side information keeps its 32 bytes for two
            // channels and ends on a byte boundary, where the main data must start.
            if (g.windowSwitching) {
                w.put(g.blockType, 2); w.put(g.mixed, 1);
                w.put(g.tableSelect[0], 5); w.put(g.tableSelect[1], 5);
                for (int i = 0; i < 3; ++i) w.put(random() % 3, 3);
            } else {
                for (uint32_t t : g.tableSelect) w.put(t, 5);
                w.put(15, 4); w.put(7, 3);
            }
            // The last bit selects count1 table B, which the quadruples above rely on.
            w.put(0, 1); w.put(0, 1); w.put(1, 1);
        }
    auto frame = w.bytes();
    frame.insert(frame.end(), main.bytes().begin(), main.bytes().end());
    // 144 * 320000 / 44100 rounds down to 1044; the zeros after the main data are left over as
    // ancillary bits.
    frame.resize(1044, 0);
    return frame;
}

struct WriterCase {
    const char* name;
    int modeExt;
    bool windowSwitching;
    int blockType;
    bool mixed;
    int leftLines, rightLines;
};

class WrittenLayer3 : public ::testing::TestWithParam<WriterCase> {};

TEST_P(WrittenLayer3, MatchesReference) {
    if (!test::HaveReference()) GTEST_SKIP();
    const WriterCase& c = GetParam();
    std::mt19937 random(99);
    std::vector<uint8_t> stream;
    for (int f = 0; f < 12; ++f) {
        FrameLayout layout;
        layout.modeExt = c.modeExt;
        for (int gr = 0; gr < 2; ++gr)
            for (int ch = 0; ch < 2; ++ch) {
                GranuleLayout& g = layout.granule[gr][ch];
                // Block switching needs start and stop blocks around short ones to be a valid stream.
                g.windowSwitching = c.windowSwitching;
                g.blockType = c.blockType;
                g.mixed = c.mixed;
                // Intensity stereo applies above the right channel's last nonzero line, so a low
                // rightLines leaves most bands to it.
                g.lines = ch ? c.rightLines : c.leftLines;
                g.globalGain = 178 + static_cast<int>(random() % 14);
            }
        const auto frame = Layer3Frame(layout, random);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    const auto reference = test::ReferenceDecode(stream);
    // The switch is not tied to one decoder, so it is set back before an assertion can leave the
    // test.
    SetMp3Layer3FloatSynthesis(true);
    const auto ours = DecodeAll(stream);
    SetMp3Layer3FloatSynthesis(false);
    const auto d = test::Compare(ours, reference, 1105 * 2);
    // Without enough overlapping samples the error limits below would hold for nothing.
    ASSERT_GT(d.count, reference.size() / 2);
    int peak = 0;
    for (int16_t v : ours) peak = std::max(peak, std::abs(int(v)));
    std::printf("%s: rms %.3f max %d peak %d\n", c.name, d.rms, d.max, peak);
    EXPECT_GT(peak, 100);
    // The mean square stays below about 1/12: if all errors were single steps, roughly one sample
    // in twelve could differ.
    EXPECT_LT(d.rms, 0.2887);
    EXPECT_LE(d.max, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, WrittenLayer3,
    ::testing::Values(WriterCase{"intensity_long", 1, false, 0, false, 400, 120},
                      WriterCase{"intensity_mid_side_long", 3, false, 0, false, 500, 40},
                      WriterCase{"intensity_no_right_lines", 1, false, 0, false, 300, 0},
                      WriterCase{"short_blocks", 0, true, 2, false, 420, 420},
                      WriterCase{"mixed_blocks", 2, true, 2, true, 400, 300},
                      WriterCase{"intensity_short", 1, true, 2, false, 400, 60},
                      WriterCase{"intensity_mixed", 1, true, 2, true, 360, 24},
                      WriterCase{"start_blocks", 0, true, 1, false, 300, 300},
                      WriterCase{"stop_blocks", 2, true, 3, false, 300, 300}),
    [](const auto& info) { return std::string(info.param.name); });

// Fields past what a granule holds: big_values up to 511 and part2_3_length past the frame's data.
TEST(WrittenLayer3Faults, OversizedFieldsStayInsideTheGranule) {
    std::mt19937 random(5);
    std::vector<uint8_t> stream;
    // big_values counts pairs, and 288 pairs fill the 576 lines of a granule. The list has values
    // just below, at and above that limit, up to the largest nine bits hold.
    const uint32_t bigValues[] = {289, 511, 288, 287, 400};
    for (uint32_t big : bigValues) {
        FrameLayout layout;
        layout.modeExt = 3;
        for (auto& gr : layout.granule)
            for (auto& g : gr) {
                g.bigValues = big;
                g.lines = 16;
                // 74 bits of scale factors and at most 32 of quadruples bring the length to 3106
                // or less, still within the 12-bit field.
                g.part23Extra = 3000;
                for (uint32_t& t : g.tableSelect) t = random() % 32;
            }
        auto frame = Layer3Frame(layout, random);
        // Random main data so the pair tables see every kind of code.
        for (size_t i = 40; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(random());
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    const auto ours = DecodeAll(stream, 3);
    // Only the amount of sound is checked, since random main data has no expected samples: 5
    // frames of 2304 samples less 2210 gives 9310.
    EXPECT_GE(ours.size(), 5u * 1152 * 2 - 1105 * 2);
}

}  // namespace
}  // namespace kz::mpeg
