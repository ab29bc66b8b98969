// Movra's DCT-coded macroblocks: the short-code and VLC codings of six 8x8 blocks (four Y, U, V),
// the inverse transform and the colour conversion into 16- or 32-bit pixels.
#include <algorithm>
#include <climits>
#include <cstring>

#include "media/movra/movra.h"

namespace kz::movra {

namespace {

// Coefficient order: the zigzag scan of the transposed block.
constexpr uint8_t kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                 12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
inline int Order(int i) { return ((kZigzag[i] & 7) << 3) | (kZigzag[i] >> 3); }

struct Vlc {
    uint16_t code;
    uint8_t length;
    uint8_t run;    // run of zeros before the level
    uint8_t level;
};
// Next-coefficient codes: run, level; end of block "10", escape "000001".
constexpr Vlc kCoefficients[] = {
    {0b11, 2, 0, 1}, {0b011, 3, 1, 1}, {0b0100, 4, 0, 2}, {0b0101, 4, 2, 1}, {0b00101, 5, 0, 3},
    {0b00111, 5, 3, 1}, {0b00110, 5, 4, 1}, {0b000110, 6, 1, 2}, {0b000111, 6, 5, 1}, {0b000101, 6, 6, 1},
    {0b000100, 6, 7, 1}, {0b0000110, 7, 0, 4}, {0b0000100, 7, 2, 2}, {0b0000111, 7, 8, 1},
    {0b0000101, 7, 9, 1}, {0b00100110, 8, 0, 5}, {0b00100001, 8, 0, 6}, {0b00100101, 8, 1, 3},
    {0b00100100, 8, 3, 2}, {0b00100111, 8, 10, 1}, {0b00100011, 8, 11, 1}, {0b00100010, 8, 12, 1},
    {0b00100000, 8, 13, 1}, {0b0000001010, 10, 0, 7}, {0b0000001100, 10, 1, 4}, {0b0000001011, 10, 2, 3},
    {0b0000001111, 10, 4, 2}, {0b0000001001, 10, 5, 2}, {0b0000001110, 10, 14, 1}, {0b0000001101, 10, 15, 1},
    {0b0000001000, 10, 16, 1}, {0b000000011101, 12, 0, 8}, {0b000000011000, 12, 0, 9},
    {0b000000010011, 12, 0, 10}, {0b000000010000, 12, 0, 11}, {0b000000011011, 12, 1, 5},
    {0b000000010100, 12, 2, 4}, {0b000000011100, 12, 3, 3}, {0b000000010010, 12, 4, 3},
    {0b000000011110, 12, 6, 2}, {0b000000010101, 12, 7, 2}, {0b000000010001, 12, 8, 2},
    {0b000000011111, 12, 17, 1}, {0b000000011010, 12, 18, 1}, {0b000000011001, 12, 19, 1},
    {0b000000010111, 12, 20, 1}, {0b000000010110, 12, 21, 1}, {0b0000000011010, 13, 0, 12},
    {0b0000000011001, 13, 0, 13}, {0b0000000011000, 13, 0, 14}, {0b0000000010111, 13, 0, 15},
    {0b0000000010110, 13, 1, 6}, {0b0000000010101, 13, 1, 7}, {0b0000000010100, 13, 2, 5},
    {0b0000000010011, 13, 3, 4}, {0b0000000010010, 13, 5, 3}, {0b0000000010001, 13, 9, 2},
    {0b0000000010000, 13, 10, 2}, {0b0000000011111, 13, 22, 1}, {0b0000000011110, 13, 23, 1},
    {0b0000000011101, 13, 24, 1}, {0b0000000011100, 13, 25, 1}, {0b0000000011011, 13, 26, 1},
    {0b00000000011111, 14, 0, 16}, {0b00000000011110, 14, 0, 17}, {0b00000000011101, 14, 0, 18},
    {0b00000000011100, 14, 0, 19}, {0b00000000011011, 14, 0, 20}, {0b00000000011010, 14, 0, 21},
    {0b00000000011001, 14, 0, 22}, {0b00000000011000, 14, 0, 23}, {0b00000000010111, 14, 0, 24},
    {0b00000000010110, 14, 0, 25}, {0b00000000010101, 14, 0, 26}, {0b00000000010100, 14, 0, 27},
    {0b00000000010011, 14, 0, 28}, {0b00000000010010, 14, 0, 29}, {0b00000000010001, 14, 0, 30},
    {0b00000000010000, 14, 0, 31}, {0b000000000011000, 15, 0, 32}, {0b000000000010111, 15, 0, 33},
    {0b000000000010110, 15, 0, 34}, {0b000000000010101, 15, 0, 35}, {0b000000000010100, 15, 0, 36},
    {0b000000000010011, 15, 0, 37}, {0b000000000010010, 15, 0, 38}, {0b000000000010001, 15, 0, 39},
    {0b000000000010000, 15, 0, 40}, {0b000000000011111, 15, 1, 8}, {0b000000000011110, 15, 1, 9},
    {0b000000000011101, 15, 1, 10}, {0b000000000011100, 15, 1, 11}, {0b000000000011011, 15, 1, 12},
    {0b000000000011010, 15, 1, 13}, {0b000000000011001, 15, 1, 14}, {0b0000000000010011, 16, 1, 15},
    {0b0000000000010010, 16, 1, 16}, {0b0000000000010001, 16, 1, 17}, {0b0000000000010000, 16, 1, 18},
    {0b0000000000010100, 16, 6, 3}, {0b0000000000011010, 16, 11, 2}, {0b0000000000011001, 16, 12, 2},
    {0b0000000000011000, 16, 13, 2}, {0b0000000000010111, 16, 14, 2}, {0b0000000000010110, 16, 15, 2},
    {0b0000000000010101, 16, 16, 2}, {0b0000000000011111, 16, 27, 1}, {0b0000000000011110, 16, 28, 1},
    {0b0000000000011101, 16, 29, 1}, {0b0000000000011100, 16, 30, 1}, {0b0000000000011011, 16, 31, 1},
};
// DC size codes: {code, length} by size 0 to 8, luminance then chrominance.
constexpr uint8_t kDcLuma[9][2] = {{0b100, 3}, {0b00, 2}, {0b01, 2}, {0b101, 3}, {0b110, 3},
                                   {0b1110, 4}, {0b11110, 5}, {0b111110, 6}, {0b1111110, 7}};
constexpr uint8_t kDcChroma[9][2] = {{0b00, 2}, {0b01, 2}, {0b10, 2}, {0b110, 3}, {0b1110, 4},
                                     {0b11110, 5}, {0b111110, 6}, {0b1111110, 7}, {0b11111110, 8}};

struct State {
    int32_t coefficients[64];
    int32_t y[16 * 16], u[8 * 8], v[8 * 8];
    const uint8_t* vlcSource = nullptr;
    size_t vlcSize = 0;
    uint64_t vlcBit = 0;
};
State g_state;

// The VLC reader: 32-bit little-endian words, each read from its most significant bit.
uint32_t VlcBit() {
    const uint64_t word = g_state.vlcBit >> 5;
    const uint64_t byte = word * 4 + 3 - ((g_state.vlcBit & 31) >> 3);
    const int bit = 7 - static_cast<int>(g_state.vlcBit & 7);
    ++g_state.vlcBit;
    if (byte >= g_state.vlcSize) return 0;
    return (g_state.vlcSource[byte] >> bit) & 1;
}
uint32_t VlcBits(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 1) | VlcBit();
    return v;
}

// Reads a code of `table` ({code, length}); the index or -1.
int VlcDcSize(const uint8_t (*table)[2]) {
    uint32_t code = 0;
    for (int length = 1; length <= 8; ++length) {
        code = (code << 1) | VlcBit();
        for (int s = 0; s < 9; ++s)
            if (table[s][1] == length && table[s][0] == code) return s;
    }
    return -1;
}

// The next coefficient: false at the end of the block (or a code that is not in the table).
bool VlcCoefficient(int& run, int& level) {
    uint32_t code = 0;
    for (int length = 1; length <= 16; ++length) {
        code = (code << 1) | VlcBit();
        if (length == 2 && code == 0b10) return false;
        if (length == 6 && code == 0b000001) {
            run = static_cast<int>(VlcBits(6));
            level = static_cast<int8_t>(VlcBits(8));
            if (level == 0) level = static_cast<int>(VlcBits(8));
            else if (level == -128) level = static_cast<int>(VlcBits(8)) - 256;
            return true;
        }
        for (const Vlc& c : kCoefficients)
            if (c.length == length && c.code == code) {
                run = c.run;
                level = VlcBit() ? -c.level : c.level;
                return true;
            }
    }
    return false;
}

// The passes run in 64 bits: a stream's coefficients come from the file, and hostile ones must not
// overflow; real streams give the same results as in 32 bits.
inline int64_t Scale(int64_t v) { return static_cast<int64_t>((static_cast<__int128>(v) * 1518500250) >> 32) * 2; }
inline int64_t Round(double v) {
    // Adding 1.5 * 2^52 leaves the value rounded to an integer in the low bits.
    const double shifted = v + 6755399441055744.0;
    int64_t bits;
    std::memcpy(&bits, &shifted, sizeof(bits));
    return bits - 0x4338000000000000;
}

int32_t Saturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// One pass of the 8-point inverse transform over eight values `inStride` apart, the results shifted
// right by `shift` and stored `outStride` apart.
void IdctPass(const int32_t* in, int inStride, int32_t* out, int outStride, int shift) {
    const int64_t x0 = in[0], x1 = in[inStride], x2 = in[2 * inStride], x3 = in[3 * inStride];
    const int64_t x4 = in[4 * inStride], x5 = in[5 * inStride], x6 = in[6 * inStride], x7 = in[7 * inStride];
    const int64_t z13 = x3 + x5, z10 = x5 - x3, z11 = x1 + x7, z12 = x1 - x7;
    const int64_t t7 = z11 + z13, t11 = Scale(z11 - z13);
    const double z5 = 0.38268343f * static_cast<double>(z10 + z12);
    const int64_t a = Round(double(0.5411961f) * static_cast<double>(z10) + z5);
    const int64_t b = Round(double(1.306563f) * static_cast<double>(z12) - z5);
    const int64_t p1 = a + t11, p2 = t11 + b, p3 = b + t7;
    const int64_t d = Scale(x2 - x6), s = x2 + x6 + d;
    const int64_t e0 = x0 + x4 + s, e3 = x0 + x4 - s, e1 = x0 - x4 + d, e2 = x0 - x4 - d;
    const int64_t r[8] = {e0 + p3, e1 + p2, e2 + p1, e3 + a, e3 - a, e2 - p1, e1 - p2, e0 - p3};
    for (int i = 0; i < 8; ++i) out[i * outStride] = Saturate(r[i] >> shift);
}

// A dequantised coefficient: a stream's levels and tables come from the file, and a hostile product
// saturates instead of overflowing.
inline int32_t Dequantise(int64_t level, int32_t factor) { return Saturate(level * factor); }

// The row pass: one row of the coefficient block into the transform buffer, written as column
// entries; a row whose AC values are all zero gives its DC value everywhere.
void MovraIdctRow(const int32_t* row, int32_t (*columns)[9], int rowIndex) {
    bool dcOnly = true;
    for (int i = 1; i < 8; ++i) dcOnly &= row[i] == 0;
    if (dcOnly) {
        for (int i = 0; i < 8; ++i) columns[i][rowIndex] = row[0];
        return;
    }
    int32_t r[8];
    IdctPass(row, 1, r, 1, 0);
    for (int i = 0; i < 8; ++i) columns[i][rowIndex] = r[i];
}

// The column pass: one column of the transform buffer into its place of a macroblock buffer, each
// result shifted right by 17.
void MovraIdctColumn(const int32_t* column, int32_t* out, int outPitch) { IdctPass(column, 1, out, outPitch, 17); }

// The transform of the library's coefficient block into a place of a macroblock buffer.
void Transform(const int32_t* coefficients, int32_t* out, int outPitch) {
    int32_t columns[8][9];
    for (int row = 0; row < 8; ++row) MovraIdctRow(coefficients + 8 * row, columns, row);
    for (int column = 0; column < 8; ++column) MovraIdctColumn(columns[column], out + column, outPitch);
}

// Short-code blocks: bytes read least significant bit first, at least 8 bits kept in the buffer.
struct ShortReader {
    const uint8_t* source;
    size_t size;
    size_t next = 0;
    uint32_t buffer = 0;
    int count = 0;
    void fill() {
        while (count <= 24) {
            const uint32_t byte = next < size ? source[next] : 0;
            ++next;
            buffer |= byte << count;
            count += 8;
        }
    }
    uint32_t peek() { fill(); return buffer; }
    void skip(int n) { buffer >>= n; count -= n; }
};

void MovraDecodeBlockShortCode(ShortReader& reader, int32_t* out, int outPitch) {
    const MovraTables& t = MovraUserTables();
    int32_t* c = g_state.coefficients;
    std::memset(c, 0, sizeof(g_state.coefficients));
    c[0] = Dequantise(static_cast<int8_t>(reader.peek() & 0xFF), t.dequant[0]);
    reader.skip(8);
    int position = 1;
    while (position < 64) {
        const uint32_t bits = reader.peek();
        int value = 0, zeros = 0;
        switch (bits & 7) {
        case 0b000: zeros = 1; reader.skip(3); break;
        case 0b100: zeros = 2; reader.skip(3); break;
        case 0b010: value = 1; reader.skip(3); break;
        case 0b110: value = -1; reader.skip(3); break;
        case 0b001: zeros = 2 * static_cast<int>((bits >> 3) & 31); reader.skip(8); break;
        case 0b101: zeros = 2 * static_cast<int>((bits >> 3) & 31) + 1; reader.skip(8); break;
        default: {
            value = static_cast<int8_t>((bits & 0xFC)) >> 2;  // bits 2-7, signed
            reader.skip(8);
            if (value == -1) {
                value = static_cast<int8_t>(reader.peek() & 0xFF);
                reader.skip(8);
            }
        }
        }
        if (zeros) {
            position += zeros;  // a run past the block stops it
            continue;
        }
        const int at = Order(position);
        c[at] = Dequantise(value, t.dequant[at]);
        ++position;
    }
    Transform(c, out, outPitch);
}

// One row of pixels of the macroblock buffers: rows 2r and 2r + 1 use chroma row r, each U, V pair
// serving two neighbouring pixels.
template <bool kFull, int kBytes>
void ConvertRow(uint8_t* dst, int row) {
    const MovraTables& t = MovraUserTables();
    auto full = [&](int table, int32_t index) -> uint32_t {
        if (!t.channel[table] || t.channelSize[table] == 0) return 0;
        const int64_t i = std::clamp<int64_t>(index, 0, int64_t(t.channelSize[table]) - 1);
        return t.channel[table][i];
    };
    for (int x = 0; x < 16; ++x) {
        const int32_t y = g_state.y[row * 16 + x];
        const int32_t u = g_state.u[(row / 2) * 8 + x / 2], v = g_state.v[(row / 2) * 8 + x / 2];
        uint32_t pixel;
        if (kFull) {
            const int iu = u & 255, iv = v & 255;
            pixel = full(0, y + t.firstByV[iv]) + full(1, y + t.secondByU[iu]) +
                    full(2, y + t.thirdByU[iu] + t.thirdByV[iv]);
        } else {
            pixel = t.y7[y & 127] + t.u7[u & 127] + t.v7[v & 127];
        }
        for (int b = 0; b < kBytes; ++b) dst[x * kBytes + b] = static_cast<uint8_t>(pixel >> (8 * b));
    }
}

// Through the 7-bit tables: the sum of the Y, U and V entries.
void MovraConvertRow32(uint8_t* dst, int row) { ConvertRow<false, 4>(dst, row); }
void MovraConvertRow16(uint8_t* dst, int row) { ConvertRow<false, 2>(dst, row); }
// Through the full-range tables: the sum of the three per-channel tables the chroma selects.
void MovraConvertRowFull32(uint8_t* dst, int row) { ConvertRow<true, 4>(dst, row); }
void MovraConvertRowFull16(uint8_t* dst, int row) { ConvertRow<true, 2>(dst, row); }

// Pixels of one macroblock, 16 rows one pitch apart.
template <bool kFull, int kBytes>
void Convert(uint8_t* destination, int32_t pitch) {
    constexpr auto kRow = kFull ? (kBytes == 4 ? MovraConvertRowFull32 : MovraConvertRowFull16)
                                : (kBytes == 4 ? MovraConvertRow32 : MovraConvertRow16);
    for (int row = 0; row < 16; ++row) kRow(destination + int64_t(row) * pitch, row);
}

bool DestinationFits(size_t size, int32_t pitch, int bytes) {
    return pitch >= 16 * bytes && int64_t(size) >= int64_t(pitch) * 15 + 16 * bytes;
}

template <int kBytes>
bool ShortCode(const uint8_t* source, size_t sourceSize, uint8_t* destination, size_t destinationSize, int32_t pitch) {
    if (!destination || !DestinationFits(destinationSize, pitch, kBytes)) return false;
    ShortReader reader{source, source ? sourceSize : 0};
    reader.buffer = reader.size ? source[0] : 0;
    reader.count = 8;
    reader.next = 1;
    MovraDecodeBlockShortCode(reader, g_state.y, 16);
    MovraDecodeBlockShortCode(reader, g_state.y + 8, 16);
    MovraDecodeBlockShortCode(reader, g_state.y + 128, 16);
    MovraDecodeBlockShortCode(reader, g_state.y + 136, 16);
    MovraDecodeBlockShortCode(reader, g_state.u, 8);
    MovraDecodeBlockShortCode(reader, g_state.v, 8);
    Convert<false, kBytes>(destination, pitch);
    return true;
}

// The block's DC difference, added to its component's predictor, then its AC codes.
void MovraDecodeBlockVlc(int component, int32_t& predictor, int32_t* out, int outPitch) {
    const MovraTables& t = MovraUserTables();
    int32_t* c = g_state.coefficients;
    std::memset(c, 0, sizeof(g_state.coefficients));
    const int size = VlcDcSize(component == 0 ? kDcLuma : kDcChroma);
    if (size > 0) {
        int32_t difference = static_cast<int32_t>(VlcBits(size));
        if (!(difference >> (size - 1))) difference = difference - (1 << size) + 1;
        predictor = static_cast<int32_t>(std::clamp<int64_t>(int64_t{predictor} + difference, INT32_MIN, INT32_MAX));
    }
    c[0] = Dequantise(predictor, t.dequant[0]);
    int position = 0, run = 0, level = 0;
    while (VlcCoefficient(run, level)) {
        position += run + 1;
        if (position > 63) continue;  // past the block: dropped, read on to its end of block
        const int at = Order(position);
        c[at] = Dequantise(level, t.dequant[at]);
    }
    Transform(c, out, outPitch);
}

template <bool kFull, int kBytes>
bool MovraDecodeMacroblockVlc(uint8_t* destination, size_t destinationSize, int32_t pitch, int32_t dc[3]) {
    if (!destination || !DestinationFits(destinationSize, pitch, kBytes)) return false;
    MovraDecodeBlockVlc(0, dc[0], g_state.y, 16);
    MovraDecodeBlockVlc(0, dc[0], g_state.y + 8, 16);
    MovraDecodeBlockVlc(0, dc[0], g_state.y + 128, 16);
    MovraDecodeBlockVlc(0, dc[0], g_state.y + 136, 16);
    MovraDecodeBlockVlc(1, dc[1], g_state.u, 8);
    MovraDecodeBlockVlc(2, dc[2], g_state.v, 8);
    Convert<kFull, kBytes>(destination, pitch);
    return true;
}

}  // namespace

void MovraSetBitstream(const uint8_t* source, size_t size) {
    g_state.vlcSource = source;
    g_state.vlcSize = source ? size : 0;
    g_state.vlcBit = 0;
}

int32_t MovraReadParameterPair(int32_t* first, int32_t* second) {
    if (!VlcBit()) return 0;
    VlcBit();
    *first = static_cast<int32_t>(VlcBits(4));
    *second = static_cast<int32_t>(VlcBits(4));
    return 1;
}

bool MovraDecodeMacroblockShortCode32(const uint8_t* s, size_t n, uint8_t* d, size_t dn, int32_t pitch) {
    return ShortCode<4>(s, n, d, dn, pitch);
}
bool MovraDecodeMacroblockShortCode16(const uint8_t* s, size_t n, uint8_t* d, size_t dn, int32_t pitch) {
    return ShortCode<2>(s, n, d, dn, pitch);
}
bool MovraDecodeMacroblockVlc32(uint8_t* d, size_t dn, int32_t pitch, int32_t dc[3]) {
    return MovraDecodeMacroblockVlc<false, 4>(d, dn, pitch, dc);
}
bool MovraDecodeMacroblockVlc16(uint8_t* d, size_t dn, int32_t pitch, int32_t dc[3]) {
    return MovraDecodeMacroblockVlc<false, 2>(d, dn, pitch, dc);
}
bool MovraDecodeMacroblockVlcFull32(uint8_t* d, size_t dn, int32_t pitch, int32_t dc[3]) {
    return MovraDecodeMacroblockVlc<true, 4>(d, dn, pitch, dc);
}
bool MovraDecodeMacroblockVlcFull16(uint8_t* d, size_t dn, int32_t pitch, int32_t dc[3]) {
    return MovraDecodeMacroblockVlc<true, 2>(d, dn, pitch, dc);
}

void MovraInverseTransform(const int32_t coefficients[64], int32_t out[64]) { Transform(coefficients, out, 8); }

}  // namespace kz::movra
