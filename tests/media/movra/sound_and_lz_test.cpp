// ADPCM sound against an encoder written here, the LZ decompressor against an LZ writer, and bit
// fields, vector-quantised frames and the palette.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <unordered_map>
#include <vector>

#include "media/movra/movra.h"

namespace kz::movra {
namespace {

// Indexed by a step index from 0 to 88. The single-code test uses two entries directly: index 10
// holds 19 and index 88 holds 32767.
constexpr int kSteps[89] = {
    7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60, 66,
    73, 80, 88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408, 449,
    494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066, 2272, 2499,
    2749, 3024, 3327, 3660, 4026, 4428, 4871, 5358, 5894, 6484, 7132, 7845, 8630, 9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// The standard IMA ADPCM encoder: codes of 4 bits for 16-bit samples.
std::vector<uint8_t> AdpcmCodes(const std::vector<int16_t>& samples) {
    // The encoder repeats the decoder's arithmetic and measures each difference from the decoded
    // value, not from the previous input sample, so rounding errors do not pile up. A first sample
    // of 100 with step 7 gives code 7: the predictor becomes 0 + 7 + 3 + 1 = 11 and the index
    // rises by 8.
    std::vector<uint8_t> codes;
    int predictor = 0, index = 0;
    // Looked up with the low three bits only, as the sign bit must not affect the step. Codes 0 to
    // 3 shrink the step by one index and codes 4 to 7 grow it faster.
    const int changes[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
    for (int16_t s : samples) {
        const int step = kSteps[index];
        int diff = s - predictor, code = 0;
        if (diff < 0) { code = 8; diff = -diff; }
        if (diff >= step) { code |= 4; diff -= step; }
        if (diff >= step / 2) { code |= 2; diff -= step / 2; }
        if (diff >= step / 4) code |= 1;
        // Each part is divided and truncated on its own. For step 7 the full sum is 11, while 7 *
        // 15 / 8 in one division would be 13, and the encoder would then drift away from a decoder
        // that adds the parts.
        int d = step / 8 + ((code & 4) ? step : 0) + ((code & 2) ? step / 2 : 0) + ((code & 1) ? step / 4 : 0);
        predictor = std::clamp(predictor + ((code & 8) ? -d : d), -32768, 32767);
        index = std::clamp(index + changes[code & 7], 0, 88);
        codes.push_back(static_cast<uint8_t>(code));
    }
    return codes;
}

std::vector<int16_t> Tone(int n, double frequency, double amplitude) {
    std::vector<int16_t> v(n);
    // The frequency is in hertz at 22050 samples per second. A negative amplitude turns the phase
    // over, which the stereo test uses for its right channel.
    for (int i = 0; i < n; ++i) v[i] = static_cast<int16_t>(amplitude * std::sin(2 * M_PI * frequency * i / 22050));
    return v;
}

TEST(MovraAdpcm, MonoFollowsTheEncodedToneAcrossCalls) {
    const auto tone = Tone(2000, 440, 12000);
    const auto codes = AdpcmCodes(tone);
    std::vector<uint8_t> packed(codes.size() / 2);
    // Two codes to a byte, the earlier one in the high nibble.
    for (size_t i = 0; i < packed.size(); ++i) packed[i] = uint8_t(codes[2 * i] << 4 | codes[2 * i + 1]);
    std::vector<int16_t> out(2000);
    int32_t predictor = 0, step = 0;
    // Three calls: the state carries, and an odd start begins at the low nibble.
    uint32_t done = MovraAdpcmDecodeMono(0, packed.data(), packed.size(), out.data(), 601, &predictor, &step);
    // The source pointer has already moved to byte 601 / 2 = 300, so the start position matters
    // here only for being odd. Sample 600 was the high nibble of that same byte.
    done += MovraAdpcmDecodeMono(601, packed.data() + 300, packed.size() - 300, out.data() + 601, 399, &predictor, &step);
    // Asks for 5000 samples although only 1000 places are left in the output. The 500 bytes that
    // remain hold exactly 1000 codes, so the decoder has to stop at the source's end to stay
    // inside the buffer.
    done += MovraAdpcmDecodeMono(1000, packed.data() + 500, packed.size() - 500, out.data() + 1000, 5000, &predictor, &step);
    EXPECT_EQ(done, 2000u);  // the source ends first
    double error = 0;
    // The first 100 samples are left out because the step starts at 7 and needs time to grow to
    // the slope of the tone.
    for (int i = 100; i < 2000; ++i) error = std::max(error, std::abs(double(out[i]) - tone[i]));
    EXPECT_LT(error, 1200);
}

TEST(MovraAdpcm, SingleCodes) {
    // The step state is the table index times 64. In the first case index 10 gives step 19, so
    // code 8 takes away 19 / 8 = 2, giving 98, and the index falls to 9. In the third the sum
    // passes 32767 and the index would pass 88, so both are held at their limits.
    const struct { uint8_t byte; uint32_t start; int32_t predictor, step; int16_t sample; int32_t stepAfter; } cases[] = {
        {0x80, 0, 100, 10 * 64, 100 - 19 / 8, 9 * 64},        // code 8: minus step/8, index down 1
        {0x08, 1, 100, 10 * 64, 100 - 19 / 8, 9 * 64},        // odd start: the low nibble
        {0x70, 0, 32000, 88 * 64, 32767, 88 * 64},             // clamped at the top of both ranges
        {0xF0, 0, -32000, 0, -32000 - (0 + 7 + 3 + 1), 8 * 64},  // 7/8 = 0, +7, +3, +1, negated
    };
    for (const auto& c : cases) {
        int32_t predictor = c.predictor, step = c.step;
        int16_t out = 0;
        EXPECT_EQ(MovraAdpcmDecodeMono(c.start, &c.byte, 1, &out, 1, &predictor, &step), 1u);
        EXPECT_EQ(out, c.sample);
        EXPECT_EQ(step, c.stepAfter);
    }
}

TEST(MovraAdpcm, StereoUsesHighNibbleForLeft) {
    const auto left = Tone(800, 300, 8000), right = Tone(800, 900, -5000);
    const auto l = AdpcmCodes(left), r = AdpcmCodes(right);
    std::vector<uint8_t> bytes(800);
    for (int i = 0; i < 800; ++i) bytes[i] = uint8_t(l[i] << 4 | r[i]);
    std::vector<int16_t> out(1600);
    // Each word carries both channels, with the left predictor in the low 16 bits and the right
    // one in the high 16 bits.
    uint32_t predictors = 0, steps = 0;
    // The count is in sample frames, one byte each, not in single samples. The request for 900
    // ends at the 800 bytes of source, which also fill the output exactly.
    EXPECT_EQ(MovraAdpcmDecodeStereo(bytes.data(), bytes.size(), out.data(), 900, &predictors, &steps), 800u);
    for (int i = 100; i < 800; ++i) {
        ASSERT_NEAR(out[2 * i], left[i], 900) << i;
        ASSERT_NEAR(out[2 * i + 1], right[i], 900) << i;
    }
    // The cast to 16 bits brings back the sign, and the carried predictor must equal the last
    // sample written for that channel.
    EXPECT_EQ(static_cast<int16_t>(predictors & 0xFFFF), out[1598]);
    EXPECT_EQ(static_cast<int16_t>(predictors >> 16), out[1599]);
}

// An LZ writer using every command form: literals, short, middle and long copies.
std::vector<uint8_t> Compress(const std::vector<uint8_t>& data, bool longHeader) {
    std::vector<uint8_t> out = longHeader ? std::vector<uint8_t>{0x11, 0xFB, 0, 0, 0} : std::vector<uint8_t>{0x10, 0xFB};
    // The unpacked size takes three bytes, highest first, after either header. A size of 70000 is
    // written as 01 11 70.
    out.push_back(uint8_t(data.size() >> 16)); out.push_back(uint8_t(data.size() >> 8)); out.push_back(uint8_t(data.size()));
    size_t at = 0, literalStart = 0;
    std::unordered_map<uint32_t, size_t> seen;  // last place of each 4-byte string
    auto flushLiterals = [&](size_t upTo, size_t keep) {  // leaves `keep` (0 to 3) literals for the command
        while (upTo - literalStart - keep >= 4) {
            // Literal blocks hold a multiple of 4 bytes, at most 112. With 130 pending and 2 to
            // keep, this writes 112 and then 16. The largest block has the command byte 0xFB, just
            // below the end commands that start at 0xFC.
            const size_t n = std::min<size_t>((upTo - literalStart - keep) / 4 * 4, 112);
            out.push_back(uint8_t(0xE0 | (n / 4 - 1)));
            out.insert(out.end(), data.begin() + literalStart, data.begin() + literalStart + n);
            literalStart += n;
        }
    };
    while (at < data.size()) {
        size_t bestLength = 0, bestDistance = 0;
        auto tryDistance = [&](size_t d) {
            // A lookup may return the current position, recorded while an earlier short match was
            // handled, and that gives distance 0. A place further on would wrap to a huge
            // distance, which the second test refuses. The last limit is the 17 bits that the long
            // form has for distance minus one.
            if (d == 0 || d > at || d > 131072) return;
            size_t n = 0;
            while (at + n < data.size() && n < 1028 && data[at + n - d] == data[at + n]) ++n;
            // Only a longer match replaces the best one, so at equal length the first one tried
            // stays. The distances from 1 to 64 are tried in rising order before the table's
            // candidate, so the nearer copy wins.
            if (n > bestLength) { bestLength = n; bestDistance = d; }
        };
        // The table remembers one place for each 4-byte string, so near distances are tried one by
        // one, which also finds overlapping runs.
        for (size_t d = 1; d <= 64; ++d) tryDistance(d);
        uint32_t key = 0;
        if (at + 4 <= data.size()) {
            key = uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 | uint32_t(data[at + 3]) << 24;
            if (auto found = seen.find(key); found != seen.end()) tryDistance(at - found->second);
        }
        // Positions inside the match are recorded as well, since the main loop jumps over them.
        // The upper bound keeps the 4-byte read inside the data: with 10 bytes the last position
        // recorded is 6, which reads bytes 6 to 9.
        for (size_t p = at; p < std::min(at + std::max<size_t>(bestLength, 1), data.size() - std::min<size_t>(data.size(), 3)); ++p)
            seen[uint32_t(data[p]) | uint32_t(data[p + 1]) << 8 | uint32_t(data[p + 2]) << 16 | uint32_t(data[p + 3]) << 24] = p;
        // Five is the shortest length that all three copy forms can hold, because the long form
        // stores the length minus 5. Shorter matches stay literals.
        if (bestLength < 5) { ++at; continue; }
        // Keeping the remainder modulo 4 makes the rest a whole number of blocks, and the 0 to 3
        // bytes left fit the command's two-bit count. Of 14 literals, 12 go out as a block and 2
        // travel with the copy.
        flushLiterals(at, (at - literalStart) % 4);
        const size_t literals = at - literalStart;
        const size_t d = bestDistance - 1;
        size_t length = bestLength;
        // The short form takes lengths 3 to 10 and distances up to 1024. Length 5 at distance 300
        // stores d = 299 = 0x12B, so the bytes are 0x28 plus the literal count, then 0x2B.
        if (length <= 10 && d < 1024) {
            out.push_back(uint8_t((d >> 8) << 5 | (length - 3) << 2 | literals)); out.push_back(uint8_t(d));
        } else if (length <= 67 && d < 16384) {
            // The middle form takes lengths 4 to 67 and distances up to 16384, with the literal
            // count in the top two bits of the second byte. Length 20 at distance 5000 gives 0x90,
            // then 0x13 plus those bits, then 0x87.
            out.push_back(uint8_t(0x80 | (length - 4))); out.push_back(uint8_t(literals << 6 | d >> 8)); out.push_back(uint8_t(d));
        } else {
            length = std::min<size_t>(length, 1028);
            // The long form takes lengths 5 to 1028. A 400-byte copy from 80000 bytes back, as in
            // the far input below, has d = 0x1387F and length - 5 = 0x18B, so the bytes are 0xD4
            // plus the literal count, 0x38, 0x7F and 0x8B.
            out.push_back(uint8_t(0xC0 | ((d >> 16) & 1) << 4 | ((length - 5) >> 8) << 2 | literals));
            out.push_back(uint8_t(d >> 8)); out.push_back(uint8_t(d)); out.push_back(uint8_t(length - 5));
        }
        // The literals follow the command bytes but come before the copy in the output, so the
        // distance counts from the position after them.
        out.insert(out.end(), data.begin() + literalStart, data.begin() + at);
        at += length;
        literalStart = at;
    }
    flushLiterals(data.size(), (data.size() - literalStart) % 4);
    // The end command carries the last 0 to 3 bytes. The input 1, 2, 3 becomes 0xFF followed by
    // those bytes, and empty data becomes 0xFC alone.
    out.push_back(uint8_t(0xFC | (data.size() - literalStart)));
    out.insert(out.end(), data.begin() + literalStart, data.end());
    return out;
}

TEST(MovraLz, WrittenStreamsUnpackToTheirData) {
    std::mt19937 random(3);
    std::vector<std::vector<uint8_t>> inputs;
    inputs.push_back({});
    inputs.push_back({1, 2, 3});
    std::vector<uint8_t> mixed;
    // Each stretch of 700 bytes has 300 random ones, which need literal blocks, and then 400 that
    // change value every 50 bytes, which suit copies.
    for (int i = 0; i < 3000; ++i) mixed.push_back(i % 700 < 300 ? uint8_t(random()) : uint8_t(i / 50));
    inputs.push_back(mixed);
    std::vector<uint8_t> runs(70000, 7);  // distance 1 repeats the last byte
    for (size_t i = 0; i < runs.size(); i += 997) runs[i] = uint8_t(i);
    inputs.push_back(runs);
    // A block repeated more than 65536 bytes later: the long copy's distance needs its 17th bit.
    std::vector<uint8_t> far(90000);
    for (auto& b : far) b = uint8_t(random());
    std::copy(far.begin(), far.begin() + 400, far.begin() + 80000);
    inputs.push_back(far);
    for (const auto& data : inputs)
        for (bool longHeader : {false, true}) {
            const auto packed = Compress(data, longHeader);
            // Without a destination and with a last argument of 0, the call reports the unpacked
            // size and writes nothing.
            EXPECT_EQ(MovraDecompress(packed.data(), packed.size(), nullptr, 0, 0), data.size());
            // The spare byte gives even the empty input a real destination. It is dropped before
            // the comparison.
            std::vector<uint8_t> out(data.size() + 1, 0xEE);
            ASSERT_EQ(MovraDecompress(packed.data(), packed.size(), out.data(), out.size(), 1), data.size());
            out.pop_back();
            EXPECT_EQ(out, data);
        }
}

TEST(MovraLz, BadStreamsReturnZero) {
    // A short header that announces 8 unpacked bytes.
    const std::vector<uint8_t> header = {0x10, 0xFB, 0, 0, 8};
    auto with = [&](std::vector<uint8_t> commands) {
        auto v = header;
        v.insert(v.end(), commands.begin(), commands.end());
        return v;
    };
    // In the second case 4 literals and a copy of 10 would need 14 bytes where there is room for
    // 8. In the third, 0xE1 promises 8 literals and only 2 follow. The last has 4 of the 8 bytes
    // that a long header takes.
    const struct { const char* what; std::vector<uint8_t> stream; size_t room; } cases[] = {
        {"copy from before the output", with({0x01, 0x05, 'a', 0xFC}), 16},  // 1 literal, distance 6
        {"copy past the destination", with({0xE0, 'a', 'b', 'c', 'd', 0x1C, 0x00, 0xFC}), 8},
        {"literals past the source", with({0xE1, 'a', 'b'}), 16},
        {"no end command", with({0xE0, 'a', 'b', 'c', 'd'}), 16},
        {"short header", {0x11, 0xFB, 0, 0}, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> out(c.room);
        EXPECT_EQ(MovraDecompress(c.stream.data(), c.stream.size(), out.data(), out.size(), 1), 0u);
    }
    EXPECT_EQ(MovraDecompress(nullptr, 10, nullptr, 0, 1), 0u);
    // Distance 1 repeats the last byte.
    const auto repeat = with({0x01, 0x00, 'z', 0xFC});
    std::vector<uint8_t> out(4);
    // The result is the size from the header, 8, although the commands write only 4 bytes: one
    // literal and a copy of 3.
    ASSERT_EQ(MovraDecompress(repeat.data(), repeat.size(), out.data(), out.size(), 1), 8u);
    EXPECT_EQ(out, (std::vector<uint8_t>{'z', 'z', 'z', 'z'}));
}

TEST(MovraBits, FieldsOfEveryWidthLeastSignificantBitFirst) {
    std::mt19937 random(11);
    for (int width = 1; width <= 12; ++width) {
        std::vector<uint32_t> fields(50);
        // Rounded up to whole bytes, so the last byte can have unused zero bits. At width 3 there
        // are 19 bytes, and field 50 covers two spare bits and one bit past the source.
        std::vector<uint8_t> bytes((50 * width + 7) / 8);
        for (size_t i = 0; i < fields.size(); ++i) {
            fields[i] = random() & ((1u << width) - 1);
            for (int b = 0; b < width; ++b)
                if ((fields[i] >> b) & 1) bytes[(i * width + b) / 8] |= uint8_t(1 << ((i * width + b) % 8));
        }
        // Filled with 99 so that a field past the source has to be written as 0, not just left
        // alone.
        std::vector<uint32_t> out(52, 99);
        MovraUnpackBits(out.data(), bytes.data(), bytes.size(), 52, width);
        for (size_t i = 0; i < 50; ++i) ASSERT_EQ(out[i], fields[i]) << width;
        EXPECT_EQ(out[50], 0u);  // past the source
    }
}

TEST(MovraVq, BlocksFromCodebookAndReference) {
    const int blocksPerRow = 3, blockRows = 2, pitch = 12;
    std::vector<uint8_t> reference(pitch * 8), codebook(16 * 4);
    for (size_t i = 0; i < reference.size(); ++i) reference[i] = uint8_t(i);
    // Codebook bytes run from 200 to 249 and reference bytes from 0 to 95, so a block taken from
    // the wrong place cannot match by chance.
    for (size_t i = 0; i < codebook.size(); ++i) codebook[i] = uint8_t(200 + i % 50);
    const int32_t offsets[2] = {0, 4};  // same place, one block to the right
    // Indices below the number of motion offsets, here 2, copy from the reference. Larger ones
    // pick codebook entry index - 2, so 5 means entry 3, the last one.
    const uint32_t indices[6] = {0, 2, 1, 5, 3, 0};
    std::vector<uint8_t> out(pitch * 8);
    MovraVqFrame frame{indices, 6, reference.data(), reference.size(), out.data(), out.size(), 2, offsets,
                       codebook.data(), 4, pitch, blocksPerRow, blockRows};
    ASSERT_TRUE(MovraDecodeVqBlocks(frame));
    auto expectBlock = [&](int bx, int by, auto pixel) {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) ASSERT_EQ(out[(by * 4 + y) * pitch + bx * 4 + x], pixel(x, y)) << bx << by;
    };
    expectBlock(0, 0, [&](int x, int y) { return reference[y * pitch + x]; });
    expectBlock(1, 0, [&](int x, int y) { return codebook[0 + y * 4 + x]; });
    // The offset is added to the address, not to a column. For the rightmost block, columns 8 to
    // 11 become 12 to 15, which are the first four pixels of the next row.
    expectBlock(2, 0, [&](int x, int y) { return reference[y * pitch + 8 + x + 4]; });
    // Index 5 is entry 3, which starts at byte 3 * 16 = 48.
    expectBlock(0, 1, [&](int x, int y) { return codebook[48 + y * 4 + x]; });
    // An index past the codebook, a motion offset out of the frame and a wrong pitch stop the frame.
    const uint32_t badIndex[6] = {0, 6, 0, 0, 0, 0};
    MovraVqFrame bad = frame;
    bad.indices = badIndex;
    EXPECT_FALSE(MovraDecodeVqBlocks(bad));
    // The last block begins at row 4, column 8. Shifted by 4, its bottom row would read bytes 96
    // to 99 of a 96-byte reference.
    const uint32_t farMotion[6] = {0, 0, 0, 0, 0, 1};
    bad.indices = farMotion;
    EXPECT_FALSE(MovraDecodeVqBlocks(bad));
    bad = frame;
    // The pitch has to be 4 * blocksPerRow = 12.
    bad.pitch = 16;
    EXPECT_FALSE(MovraDecodeVqBlocks(bad));
}

TEST(MovraPixels, DoubledPixelsAndSixBitPalette) {
    const uint8_t source[4] = {1, 2, 3, 4};
    uint8_t out[8] = {};
    // The count is in source pixels, so the output needs twice as many bytes.
    MovraDoublePixels(source, out, 4);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 8), (std::vector<uint8_t>{1, 1, 2, 2, 3, 3, 4, 4}));
    uint8_t entries[256 * 4];
    for (int i = 0; i < 256 * 4; ++i) entries[i] = uint8_t(i);
    MovraSetPalette(entries);
    EXPECT_EQ(MovraPalette()[0], 0);
    // Entries take 4 bytes and the palette keeps 3 of them, cut to six bits. The last kept byte is
    // entry byte 1022, whose value 254 becomes 63.
    EXPECT_EQ(MovraPalette()[3 * 255 + 2], uint8_t((4 * 255 + 2) & 255) >> 2);
}

}  // namespace
}  // namespace kz::movra
