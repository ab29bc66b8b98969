// Macroblocks written here in both codings, decoded to pixels and compared with a double-precision
// inverse DCT of the same coefficients.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "media/movra/movra.h"

namespace kz::movra {
namespace {

// Maps a scan position to a raster index, eight per row: position 2 is index 8, the start of the
// second row.
constexpr uint8_t kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                 12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
// Swaps row and column of the zigzag entry, since the streams scan the transposed block. Position
// 1 has zigzag entry 1 (row 0, column 1) and becomes index 8 (row 1, column 0). The writers below
// must go through this to agree with the raster order of levels.
int Order(int i) { return ((kZigzag[i] & 7) << 3) | (kZigzag[i] >> 3); }

constexpr double kStep = 4.0;  // the quantiser step the dequantisation table carries
// The transform's last shift truncates, so a sample may sit a hair more than 1 below the exact value.
constexpr double kWithinOne = 1.01;

// Dequantisation for the scaled transform: step * C(u) C(v) / 4, over its column scales, in Q17.
void SetDequant() {
    // The transform leaves out these per-column and per-row factors, so the table divides by them.
    // For DC the entry is 4 * 0.5 / 4 * 131072 = 65536, one half in Q17: a DC level of 100 gives
    // samples of 50.
    auto scale = [](int k) { return k == 0 ? 1.0 : 2.0 * std::cos(k * M_PI / 16); };
    auto c = [](int k) { return k == 0 ? std::sqrt(0.5) : 1.0; };
    for (int v = 0; v < 8; ++v)
        for (int u = 0; u < 8; ++u)
            MovraUserTables().dequant[v * 8 + u] =
                static_cast<int32_t>(std::lround(kStep * c(u) * c(v) / 4 / (scale(u) * scale(v)) * 131072.0));
}

// The double-precision inverse DCT of levels * step (levels in raster order, row v, column u).
std::vector<double> ReferenceIdct(const int32_t levels[64]) {
    // Sums all 64 coefficients for each of the 64 samples straight from the definition. It is
    // slow, but shares no tables, scaling or rounding with the decoder, so an error there can't
    // cancel out here.
    std::vector<double> out(64);
    auto c = [](int k) { return k == 0 ? std::sqrt(0.5) : 1.0; };
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            double sum = 0;
            for (int v = 0; v < 8; ++v)
                for (int u = 0; u < 8; ++u)
                    sum += c(u) * c(v) * levels[v * 8 + u] * kStep * std::cos((2 * x + 1) * u * M_PI / 16) *
                           std::cos((2 * y + 1) * v * M_PI / 16);
            out[y * 8 + x] = sum / 4;
        }
    return out;
}

// Random levels: a DC around the middle of the 7-bit range and a few small AC values.
void RandomLevels(std::mt19937& random, int32_t levels[64], int dcCentre) {
    // The DC lands within 4 of dcCentre. Up to 11 draws then place AC levels of -5 to 5; position
    // starts at 1, so the DC is kept, and a later draw may overwrite an earlier one.
    for (int i = 0; i < 64; ++i) levels[i] = 0;
    levels[0] = dcCentre + static_cast<int>(random() % 9) - 4;
    const int count = static_cast<int>(random() % 12);
    for (int n = 0; n < count; ++n) {
        const int position = 1 + static_cast<int>(random() % 63);
        levels[Order(position)] = static_cast<int>(random() % 11) - 5;
    }
}

TEST(MovraTransform, WithinOneOfTheDoublePrecisionDct) {
    SetDequant();
    std::mt19937 random(21);
    for (int trial = 0; trial < 300; ++trial) {
        int32_t levels[64];
        RandomLevels(random, levels, 100);
        // Every third block gets all 63 AC levels, from -30 to 30, so that dense blocks are tried
        // as well as sparse ones.
        if (trial % 3 == 0)
            for (int i = 1; i < 64; ++i) levels[i] = static_cast<int>(random() % 61) - 30;
        int32_t coefficients[64], out[64];
        // The transform is called directly here, so the test does the dequantisation itself; both
        // arrays are in raster order.
        for (int i = 0; i < 64; ++i) coefficients[i] = levels[i] * MovraUserTables().dequant[i];
        MovraInverseTransform(coefficients, out);
        const auto expected = ReferenceIdct(levels);
        for (int i = 0; i < 64; ++i) ASSERT_NEAR(out[i], expected[i], kWithinOne) << trial << " " << i;
    }
}

// 7-bit tables that put Y, U and V in the bytes of a 32-bit pixel.
void SetSevenBitTables() {
    // These tables are shared by the whole program and keep their values after a test, so each
    // test sets the ones it relies on before decoding.
    auto& t = MovraUserTables();
    for (int i = 0; i < 128; ++i) {
        t.y7[i] = uint32_t(i);
        t.u7[i] = uint32_t(i) << 8;
        t.v7[i] = uint32_t(i) << 16;
    }
}

struct Macroblock {
    int32_t levels[6][64];  // four Y blocks, U, V
};

Macroblock RandomMacroblock(std::mt19937& random) {
    Macroblock m;
    // A DC level gives half its value as a sample, so luma centres on 32 and chroma on 20. AC
    // levels can push samples below 0, which ExpectPixels allows for by wrapping.
    for (int b = 0; b < 6; ++b) RandomLevels(random, m.levels[b], b < 4 ? 64 : 40);
    return m;
}

// The pixels the macroblock must give: each component's IDCT, rounded, at the 4:2:0 places.
void ExpectPixels(const Macroblock& m, const std::vector<uint8_t>& pixels, int pitch, int bytes) {
    std::vector<double> planes[6];
    for (int b = 0; b < 6; ++b) planes[b] = ReferenceIdct(m.levels[b]);
    for (int row = 0; row < 16; ++row)
        for (int x = 0; x < 16; ++x) {
            // Blocks 0 and 1 are the upper pair, 2 and 3 the lower: row 9, x 3 falls in block 2,
            // at its row 1, column 3.
            const int block = (row / 8) * 2 + x / 8;
            const double y = planes[block][(row % 8) * 8 + x % 8];
            // Each chroma sample covers two by two pixels: row 9, x 3 reads row 4, column 1 of
            // blocks 4 and 5.
            const double u = planes[4][(row / 2) * 8 + x / 2], v = planes[5][(row / 2) * 8 + x / 2];
            uint32_t pixel = 0;
            // Pixels are put together low byte first, so the check doesn't depend on the alignment
            // of the buffer or the byte order of the host.
            for (int i = 0; i < bytes; ++i) pixel |= uint32_t(pixels[row * pitch + x * bytes + i]) << (8 * i);
            // The 7-bit tables take each component modulo 128.
            auto wrapped = [](double got, double want) {
                const double d = got - want;
                // Removes the nearest multiple of 128, so a sample just below zero still matches:
                // 127 read for a wanted -1 differs by 128, which becomes 0.
                return d - 128 * std::round(d / 128);
            };
            ASSERT_NEAR(wrapped(pixel & 0xFF, y), 0, kWithinOne) << row << "," << x;
            // V's byte lies above a 16-bit pixel, so at two bytes per pixel only luma is compared.
            if (bytes == 4) {
                ASSERT_NEAR(wrapped((pixel >> 8) & 0xFF, u), 0, kWithinOne);
                ASSERT_NEAR(wrapped((pixel >> 16) & 0xFF, v), 0, kWithinOne);
            }
        }
}

// The short-code writer: bits least significant first.
struct LsbWriter {
    std::vector<uint8_t> bytes;
    size_t bits = 0;
    // Bit 0 of value goes first, into the lowest free bit: putting 50 and then 0xF9, eight bits
    // each, gives the bytes 32 F9. A new byte is opened only when a bit needs it.
    void put(uint32_t value, int n) {
        for (int i = 0; i < n; ++i, ++bits) {
            if (bits % 8 == 0) bytes.push_back(0);
            if ((value >> i) & 1) bytes.back() |= uint8_t(1 << (bits % 8));
        }
    }
};

// Each block is its DC as a raw byte followed by codes for positions 1 to 63. The low two bits of
// a code tell its kind: 00 a single zero, 01 a run, 10 a level of 1 or -1, 11 a longer level.
std::vector<uint8_t> ShortCodeStream(const Macroblock& m) {
    LsbWriter w;
    for (const auto& levels : m.levels) {
        w.put(static_cast<uint8_t>(levels[0]), 8);
        int zeros = 0;
        // A run code carries n in five bits and stands for 2n zeros, or 2n + 1 when its third bit
        // is set: seven zeros are 0b101 with n = 3. The longest run, 63, still fits one code with
        // n = 31.
        auto flushZeros = [&] {
            while (zeros >= 2) {
                const int n = std::min(zeros / 2, 31);
                const bool odd = zeros >= 2 * n + 1 && n == zeros / 2 && zeros % 2;
                w.put(odd ? 0b101 : 0b001, 3);
                w.put(n, 5);
                zeros -= 2 * n + (odd ? 1 : 0);
            }
            if (zeros == 1) w.put(0b000, 3);
            zeros = 0;
        };
        for (int position = 1; position < 64; ++position) {
            const int value = levels[Order(position)];
            if (value == 0) { ++zeros; continue; }
            flushZeros();
            // Six bits hold -32 to 31, but the pattern 63 would be -1, which has its own short
            // code, so it is free to announce a full byte. Level 5 is written as 0x17; level 40 as
            // 0xFF, then 0x28.
            if (value == 1) w.put(0b010, 3);
            else if (value == -1) w.put(0b110, 3);
            else if (value >= -32 && value <= 31) { w.put(0b011 | ((value & 63) << 2), 8); }
            else { w.put(0b011 | (63 << 2), 8); w.put(static_cast<uint8_t>(value), 8); }
        }
        // This coding has no end-of-block code, so trailing zeros must be written out; without
        // them the next block's DC would be read as more coefficients.
        flushZeros();
    }
    return w.bytes;
}

TEST(MovraShortCode, MacroblocksGiveTheirPixels) {
    SetDequant();
    SetSevenBitTables();
    std::mt19937 random(8);
    for (int trial = 0; trial < 40; ++trial) {
        Macroblock m = RandomMacroblock(random);
        if (trial == 0)  // escapes: values beyond six bits
            m.levels[0][Order(5)] = 40, m.levels[1][Order(63)] = -60;
        const auto stream = ShortCodeStream(m);
        for (int bytes : {4, 2}) {
            // Eight spare bytes follow each row, so a decoder that took rows to be packed would
            // put its pixels in the wrong place.
            const int pitch = 16 * bytes + 8;
            std::vector<uint8_t> pixels(pitch * 16);
            const bool ok = bytes == 4
                ? MovraDecodeMacroblockShortCode32(stream.data(), stream.size(), pixels.data(), pixels.size(), pitch)
                : MovraDecodeMacroblockShortCode16(stream.data(), stream.size(), pixels.data(), pixels.size(), pitch);
            ASSERT_TRUE(ok);
            ExpectPixels(m, pixels, pitch, bytes);
        }
    }
}

TEST(MovraShortCode, AllZeroRunsAndShortBuffers) {
    SetDequant();
    SetSevenBitTables();
    // 62 zeros (n = 31) and one more zero per block: every AC position is zero.
    LsbWriter w;
    for (int b = 0; b < 6; ++b) {
        w.put(50, 8);
        // The three-bit run code and its five-bit count go out in one put, low bits first. These
        // 62 zeros and the single one below fill all 63 AC positions, making 19 bits a block.
        w.put(0b001 | (31 << 3), 8);
        w.put(0b000, 3);
    }
    std::vector<uint8_t> pixels(16 * 4 * 16);
    ASSERT_TRUE(MovraDecodeMacroblockShortCode32(w.bytes.data(), w.bytes.size(), pixels.data(), pixels.size(), 64));
    Macroblock flat{};
    for (auto& levels : flat.levels) levels[0] = 50;
    ExpectPixels(flat, pixels, 64, 4);
    // A destination smaller than 16 rows, and a source that ends early (the rest reads as zeros).
    EXPECT_FALSE(MovraDecodeMacroblockShortCode32(w.bytes.data(), w.bytes.size(), pixels.data(), pixels.size() - 1, 64));
    EXPECT_TRUE(MovraDecodeMacroblockShortCode16(w.bytes.data(), 3, pixels.data(), pixels.size(), 32));
}

// The VLC writer: bits into 32-bit little-endian words, most significant first.
struct WordWriter {
    std::vector<uint32_t> words;
    size_t bits = 0;
    // The first bit written takes bit 31 of the word. Since bytes() emits words low byte first, a
    // lone 0b10 comes out as 00 00 00 80.
    void put(uint32_t value, int n) {
        for (int i = n - 1; i >= 0; --i, ++bits) {
            if (bits % 32 == 0) words.push_back(0);
            if ((value >> i) & 1) words.back() |= 1u << (31 - bits % 32);
        }
    }
    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> out;
        for (uint32_t w : words) for (int i = 0; i < 4; ++i) out.push_back(uint8_t(w >> (8 * i)));
        return out;
    }
};

struct Code { uint32_t code; int length; };
// Indexed by how many bits the DC difference needs, 0 to 8, so PutDc can take differences from
// -255 to 255.
const Code kLumaDc[9] = {{0b100, 3}, {0b00, 2}, {0b01, 2}, {0b101, 3}, {0b110, 3}, {0b1110, 4}, {0b11110, 5}, {0b111110, 6}, {0b1111110, 7}};
const Code kChromaDc[9] = {{0b00, 2}, {0b01, 2}, {0b10, 2}, {0b110, 3}, {0b1110, 4}, {0b11110, 5}, {0b111110, 6}, {0b1111110, 7}, {0b11111110, 8}};

void PutDc(WordWriter& w, const Code* table, int difference) {
    const int magnitude = std::abs(difference);
    int size = 0;
    while ((1 << size) <= magnitude) ++size;
    w.put(table[size].code, table[size].length);
    // Positive differences are written as they are; negative ones have 2^size - 1 added, which
    // leaves their top bit 0. With size 3, 5 is 101 and -5 is 010. A difference of 0 is the size
    // code alone.
    if (size) w.put(difference > 0 ? difference : difference + (1 << size) - 1, size);
}

// A few run/level codes, otherwise the escape.
void PutCoefficient(WordWriter& w, int run, int level) {
    const struct { int run, level; uint32_t code; int length; } table[] = {
        {0, 1, 0b11, 2}, {1, 1, 0b011, 3}, {0, 2, 0b0100, 4}, {2, 1, 0b0101, 4}, {0, 3, 0b00101, 5}, {3, 1, 0b00111, 5}};
    for (const auto& e : table)
        if (e.run == run && e.level == std::abs(level)) {
            w.put(e.code, e.length);
            // The listed codes cover the magnitude only, and the sign follows as one bit: run 0,
            // level -2 is 0100 and then 1.
            w.put(level < 0, 1);
            return;
        }
    w.put(0b000001, 6);
    w.put(run, 6);
    // A level byte of 0 or 0x80 announces a second byte, so neither can be a level itself. 200 is
    // written 00 C8 and -150 as 80 6A; -128 also takes the long form.
    if (level >= -127 && level <= 127 && level != 0) w.put(static_cast<uint8_t>(level), 8);
    else if (level > 0) { w.put(0, 8); w.put(level, 8); }
    else { w.put(0x80, 8); w.put(level + 256, 8); }
}

TEST(MovraVlc, MacroblocksGiveTheirPixelsAndKeepThePredictors) {
    SetDequant();
    SetSevenBitTables();
    std::mt19937 random(13);
    std::vector<Macroblock> blocks;
    WordWriter w;
    // Mirrors the decoder's dc array: one running DC for each of Y, U and V, carried from block to
    // block and across macroblocks without a reset.
    int32_t predictors[3] = {0, 0, 0};
    for (int n = 0; n < 10; ++n) {
        Macroblock m = RandomMacroblock(random);
        if (n == 1) m.levels[2][Order(9)] = 200, m.levels[3][Order(2)] = -150;  // both escapes of long levels
        blocks.push_back(m);
        for (int b = 0; b < 6; ++b) {
            const int component = b < 4 ? 0 : b - 3;
            PutDc(w, component == 0 ? kLumaDc : kChromaDc, m.levels[b][0] - predictors[component]);
            predictors[component] = m.levels[b][0];
            int run = 0;
            for (int position = 1; position < 64; ++position) {
                const int level = m.levels[b][Order(position)];
                if (!level) { ++run; continue; }
                PutCoefficient(w, run, level);
                run = 0;
            }
            // Zeros after the last coded level are not written; the end-of-block code stands for
            // them.
            w.put(0b10, 2);
        }
    }
    const auto stream = w.bytes();
    MovraSetBitstream(stream.data(), stream.size());
    // Starts at zero as the writer's predictors did, and is handed to every call. The read
    // position also carries over, so the macroblocks must be decoded in the order they were
    // written.
    int32_t dc[3] = {0, 0, 0};
    for (const auto& m : blocks) {
        std::vector<uint8_t> pixels(64 * 16);
        ASSERT_TRUE(MovraDecodeMacroblockVlc32(pixels.data(), pixels.size(), 64, dc));
        ExpectPixels(m, pixels, 64, 4);
    }
    // The predictors hold levels before dequantisation; luma's is left by the fourth Y block, the
    // last one coded.
    EXPECT_EQ(dc[0], blocks.back().levels[3][0]);
    EXPECT_EQ(dc[2], blocks.back().levels[5][0]);
}

// A block coding more coefficients than it holds: those past it are dropped, and the macroblock after
// it still decodes in step.
TEST(MovraVlc, CoefficientsPastTheBlockAreDropped) {
    SetDequant();
    SetSevenBitTables();
    WordWriter w;
    for (int b = 0; b < 6; ++b) {
        PutDc(w, b < 4 ? kLumaDc : kChromaDc, b == 0 ? 60 : b == 4 ? 30 : 0);
        // The first 63 coefficients, with no zeros between them, fill the AC positions. The other
        // 17 have run 5, which isn't in the short table, so the decoder must still read their
        // escapes in full to stay in step.
        if (b == 1)
            for (int n = 0; n < 80; ++n) PutCoefficient(w, n < 63 ? 0 : 5, 0 == n % 2 ? 1 : -1);
        w.put(0b10, 2);
    }
    Macroblock next{};
    for (int b = 0; b < 6; ++b) {
        next.levels[b][0] = b < 4 ? 70 : b == 4 ? 35 : 0;
        // Differences from the DCs left by the first macroblock: 60 + 10 = 70 for luma and 30 + 5
        // = 35 for U.
        PutDc(w, b < 4 ? kLumaDc : kChromaDc, b == 0 ? 10 : b == 4 ? 5 : 0);
        w.put(0b10, 2);
    }
    const auto stream = w.bytes();
    MovraSetBitstream(stream.data(), stream.size());
    int32_t dc[3] = {0, 0, 0};
    std::vector<uint8_t> pixels(64 * 16);
    ASSERT_TRUE(MovraDecodeMacroblockVlc32(pixels.data(), pixels.size(), 64, dc));
    // Overwrites the first picture. Only this second one is compared, as it comes out right only
    // if the surplus codes were consumed exactly.
    ASSERT_TRUE(MovraDecodeMacroblockVlc32(pixels.data(), pixels.size(), 64, dc));
    ExpectPixels(next, pixels, 64, 4);
}

TEST(MovraVlc, FullRangeTablesAndParameterPairs) {
    SetDequant();
    auto& t = MovraUserTables();
    // Static because the shared tables keep pointers into these vectors after the test has
    // returned.
    static std::vector<uint32_t> ramp(256), zero(256, 0);
    for (int i = 0; i < 256; ++i) ramp[i] = uint32_t(i);
    t.channel[0] = ramp.data();
    t.channel[1] = zero.data();
    t.channel[2] = zero.data();
    for (int i = 0; i < 3; ++i) t.channelSize[i] = 256;
    for (int i = 0; i < 256; ++i) t.firstByV[i] = t.secondByU[i] = t.thirdByU[i] = t.thirdByV[i] = 0;
    // A parameter pair, then a macroblock of flat blocks that start with the end-of-block code.
    WordWriter w;
    // A 1 bit announces a pair, and the two four-bit values come after one more bit. The lone 0
    // bit that follows says there is no further pair, so the macroblock starts at bit 11, off any
    // byte boundary.
    w.put(1, 1); w.put(0, 1); w.put(9, 4); w.put(3, 4);
    w.put(0, 1);
    for (int b = 0; b < 6; ++b) {
        PutDc(w, b < 4 ? kLumaDc : kChromaDc, b == 0 ? 90 : b == 4 ? 20 : 0);
        w.put(0b10, 2);
    }
    const auto stream = w.bytes();
    MovraSetBitstream(stream.data(), stream.size());
    int32_t a = 0, b = 0;
    ASSERT_EQ(MovraReadParameterPair(&a, &b), 1);
    EXPECT_EQ(a, 9);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(MovraReadParameterPair(&a, &b), 0);
    int32_t dc[3] = {0, 0, 0};
    std::vector<uint8_t> pixels(32 * 16);
    ASSERT_TRUE(MovraDecodeMacroblockVlcFull16(pixels.data(), pixels.size(), 32, dc));
    Macroblock flat{};
    for (int i = 0; i < 4; ++i) flat.levels[i][0] = 90;
    ExpectPixels(flat, pixels, 32, 2);
}

}  // namespace
// A stream whose tables and levels multiply past 32 bits decodes to some picture without undefined
// arithmetic (the sanitizer build aborts on an overflow): the bytes a fuzzer found, then every
// coefficient at its largest.
TEST(MovraVlc, HostileTablesAndLevelsSaturate) {
    auto& tables = MovraUserTables();
    // The largest entry is 16,384,000, so a level of 255 already multiplies to about 4.2 billion,
    // past the 32-bit range.
    for (int i = 0; i < 64; ++i) tables.dequant[i] = (i + 1) * 1000 * 256;
    std::vector<uint8_t> pixels(64 * 16);
    const uint8_t found[] = {0xFF, 0x00, 0x7A};
    MovraSetBitstream(found, sizeof found);
    int32_t dc[3] = {0, 0, 0};
    // Three bytes don't hold four macroblocks, yet each call must succeed: running out of input is
    // not reported as a failure.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(MovraDecodeMacroblockVlc32(pixels.data(), pixels.size(), 64, dc));

    for (int i = 0; i < 64; ++i) tables.dequant[i] = INT32_MAX;
    int32_t coefficients[64], out[64];
    for (int32_t& c : coefficients) c = INT32_MIN;
    MovraInverseTransform(coefficients, out);
    // All ones read as one level escape after another, each giving -1, to be multiplied by the
    // largest table entry. The 64 bytes end inside the first block, after its DC and 31 whole
    // escapes.
    std::vector<uint8_t> ones(64, 0xFF);
    EXPECT_TRUE(MovraDecodeMacroblockShortCode32(ones.data(), ones.size(), pixels.data(), pixels.size(), 64));
}

}  // namespace kz::movra
