// Layer III: the bit reservoir, side information, scale factors, Huffman decoding, requantisation,
// stereo processing, reordering, alias reduction and the hybrid filter bank, ending in the synthesis.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "media/mpeg/mp3_decoder.h"
#include "media/mpeg/mp3_tables.h"

namespace kz::mpeg {

namespace {

struct HuffmanTree {
    static constexpr int32_t kNoLeaf = -1;
    // Node pairs; a child below 0 is a leaf holding -(value + 1), 0 a missing branch.
    std::vector<int16_t> nodes;
    // Blocks of 256 entries by the next 8 bits, block 0 for the root: a leaf (value << 8 | length, bit
    // 31 clear), the block of the node reached after all 8 bits (bit 31 set), or kNoLeaf where the
    // bits leave the tree.
    std::vector<int32_t> lookup;
    // By the next 10 bits: a pair whose code and signs all lie within them, without linbits (bit 31
    // clear): x and y signed in bits 0-7 and 8-15, the bits taken in 16-19, |x| and |y| in 20-23 and
    // 24-27; otherwise bit 31 set.
    std::vector<int32_t> quick;
    int linbits = 0;
    bool empty = true;

    void buildQuick() {
        quick.assign(1024, static_cast<int32_t>(0x80000000u));
        for (uint32_t bits = 0; bits < 1024; ++bits) {
            int node = 0, depth = 0, payload = -1;
            while (depth < 10) {
                const int next = nodes[node * 2 + ((bits >> (9 - depth)) & 1)];
                ++depth;
                if (next < 0) {
                    payload = -next - 1;
                    break;
                }
                if (next == 0) break;
                node = next;
            }
            if (payload < 0) continue;
            const int x = payload >> 4, y = payload & 15;
            if (linbits && (x == 15 || y == 15)) continue;
            int used = depth;
            if (used + (x != 0) + (y != 0) > 10) continue;
            const int sx = x && ((bits >> (9 - used++)) & 1) ? -x : x;
            const int sy = y && ((bits >> (9 - used++)) & 1) ? -y : y;
            quick[bits] = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint8_t>(sx)) |
                                               static_cast<uint32_t>(static_cast<uint8_t>(sy)) << 8 |
                                               static_cast<uint32_t>(used) << 16 | static_cast<uint32_t>(x) << 20 |
                                               static_cast<uint32_t>(y) << 24);
        }
    }

    void buildLookup() {
        lookup.clear();
        std::vector<int> blockOf(nodes.size() / 2, -1);
        buildBlock(0, blockOf);
    }

    int buildBlock(int start, std::vector<int>& blockOf) {
        const int block = static_cast<int>(lookup.size() / 256);
        blockOf[start] = block;
        lookup.resize(lookup.size() + 256, kNoLeaf);
        for (int index = 0; index < 256; ++index) {
            int node = start;
            for (int depth = 0; depth < 8; ++depth) {
                const int next = nodes[node * 2 + ((index >> (7 - depth)) & 1)];
                if (next < 0) {
                    lookup[block * 256 + index] = ((-next - 1) << 8) | (depth + 1);
                    break;
                }
                if (next == 0) break;
                node = next;
                if (depth == 7) {
                    const int below = blockOf[node] >= 0 ? blockOf[node] : buildBlock(node, blockOf);
                    lookup[block * 256 + index] = static_cast<int32_t>(0x80000000u | static_cast<uint32_t>(below));
                }
            }
        }
        return block;
    }

    // Leaves hold x * 16 + y (a quadruple's four bits for the count1 tables).
    void build(const uint32_t* codes, int count, int size) {
        nodes.assign(2, 0);
        empty = false;
        for (int value = 0; value < count; ++value) {
            const int length = static_cast<int>(codes[value] >> 20);
            const uint32_t code = codes[value] & 0xFFFFF;
            int node = 0;
            for (int bit = length - 1; bit >= 0; --bit) {
                const int b = (code >> bit) & 1;
                if (bit == 0) {
                    const int payload = size ? (value / size) * 16 + value % size : value;
                    nodes[node * 2 + b] = static_cast<int16_t>(-(payload + 1));
                } else {
                    if (nodes[node * 2 + b] <= 0) {
                        nodes[node * 2 + b] = static_cast<int16_t>(nodes.size() / 2);
                        nodes.push_back(0);
                        nodes.push_back(0);
                    }
                    node = nodes[node * 2 + b];
                }
            }
        }
    }
};

// Four subbands side by side: every step of the hybrid filter bank runs on all four at once.
using Lanes = float __attribute__((vector_size(16)));

struct Layer3Tables {
    HuffmanTree pairs[34];
    int pairSize[34] = {};
    // sign(q) |q|^(4/3) for q = -8206 to 8206, at q + 8206.
    float pow43[2 * 8206 + 1];
    float gain[128];
    float tanRatio[16];
    float lsfIntensity[2][32];
    float cs[8], ca[8];
    // The factorised transforms' constants: 2 cos((2k + 1) pi / 4n) for the 18-, 9- and 6-point
    // DCT-IV, the 9-point DCT-II's cos(p (2k + 1) pi / 18) for k = 0 to 3, and the 3-point DCT-IV's
    // cos((2p + 1)(2k + 1) pi / 12).
    float twiddle18[18], twiddle9[9], twiddle6[6];
    float dct9[9][4];
    float dct4of3[3][3];
    // By block type (0, 1, 3; the short window lives in the 12-point transform, so type 2 holds 1) and
    // output i: the window, negated in the odd subbands at odd i (the frequency inversion), for up to
    // eight subbands side by side.
    float imdctWindow[4][36][8];
    // The short window sin(pi/12 (i + 0.5)) of the 12 outputs of one short block.
    float shortWindow[12];
    // The count1 quadruples with their signs, by the next 10 bits (the longest code, 6 bits, and four
    // signs) for tables A and B: the four values as bytes, and the bits they take (0: the bits leave
    // the code).
    uint32_t quadValues[2][1024];
    uint8_t quadLength[2][1024];

    Layer3Tables() {
        struct Source { const uint32_t* codes; int size; };
        const Source sources[34] = {
            {nullptr, 0}, {tables::kPairCodes1, 2}, {tables::kPairCodes2, 3}, {tables::kPairCodes3, 3},
            {nullptr, 0}, {tables::kPairCodes5, 4}, {tables::kPairCodes6, 4}, {tables::kPairCodes7, 6},
            {tables::kPairCodes8, 6}, {tables::kPairCodes9, 6}, {tables::kPairCodes10, 8},
            {tables::kPairCodes11, 8}, {tables::kPairCodes12, 8}, {tables::kPairCodes13, 16},
            {nullptr, 0}, {tables::kPairCodes15, 16},
            {tables::kPairCodes16, 16}, {tables::kPairCodes16, 16}, {tables::kPairCodes16, 16},
            {tables::kPairCodes16, 16}, {tables::kPairCodes16, 16}, {tables::kPairCodes16, 16},
            {tables::kPairCodes16, 16}, {tables::kPairCodes16, 16},
            {tables::kPairCodes24, 16}, {tables::kPairCodes24, 16}, {tables::kPairCodes24, 16},
            {tables::kPairCodes24, 16}, {tables::kPairCodes24, 16}, {tables::kPairCodes24, 16},
            {tables::kPairCodes24, 16}, {tables::kPairCodes24, 16},
            {tables::kQuadCodesA, 0}, {tables::kQuadCodesB, 0},
        };
        const int linbits[34] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 1, 2, 3, 4, 6, 8, 10, 13, 4, 5, 6, 7, 8, 9, 11, 13, 0, 0};
        for (int t = 0; t < 34; ++t) {
            pairSize[t] = sources[t].size;
            pairs[t].linbits = linbits[t];
            if (!sources[t].codes) continue;
            const int count = t >= 32 ? 16 : sources[t].size * sources[t].size;
            pairs[t].build(sources[t].codes, count, sources[t].size);
            pairs[t].buildLookup();
            if (t < 32) pairs[t].buildQuick();
        }
        for (int q = 0; q < 2; ++q)
            for (uint32_t bits = 0; bits < 1024; ++bits) {
                const int32_t entry = pairs[32 + q].lookup[bits >> 2];
                quadValues[q][bits] = 0;
                quadLength[q][bits] = 0;
                if (entry < 0) continue;
                int used = entry & 0xFF;
                const int values = ((entry >> 12) << 4) | ((entry >> 8) & 15);
                uint32_t packed = 0;
                for (int n = 0; n < 4; ++n) {
                    int v = (values >> (3 - n)) & 1;
                    if (v && ((bits >> (9 - used++)) & 1)) v = -1;
                    packed |= static_cast<uint32_t>(static_cast<uint8_t>(static_cast<int8_t>(v))) << (8 * n);
                }
                quadValues[q][bits] = packed;
                quadLength[q][bits] = static_cast<uint8_t>(used);
            }
        for (int i = 0; i <= 8206; ++i) {
            const float v = static_cast<float>(std::pow(double(i), 4.0 / 3.0));
            pow43[8206 + i] = v;
            pow43[8206 - i] = -v;
        }
        pow43[8206] = 0.0f;
        for (int k = 0; k < 128; ++k) gain[k] = static_cast<float>(std::pow(2.0, -k / 2.0));
        for (int k = 0; k < 16; ++k)
            tanRatio[k] = k == 6 ? 1e11f : static_cast<float>(std::tan(k * M_PI / 12.0));
        for (int k = 0; k < 32; ++k) {
            lsfIntensity[0][k] = static_cast<float>(std::pow(2.0, -k / 4.0));
            lsfIntensity[1][k] = static_cast<float>(std::pow(2.0, -k / 2.0));
        }
        for (int i = 0; i < 8; ++i) {
            const double c = tables::kAliasCi[i];
            cs[i] = static_cast<float>(1.0 / std::sqrt(1.0 + c * c));
            ca[i] = static_cast<float>(c / std::sqrt(1.0 + c * c));
        }
        double window[4][36];
        for (int i = 0; i < 36; ++i) window[0][i] = std::sin(M_PI / 36 * (i + 0.5));
        for (int i = 0; i < 36; ++i) {
            window[1][i] = i < 18 ? std::sin(M_PI / 36 * (i + 0.5))
                         : i < 24 ? 1.0
                         : i < 30 ? std::sin(M_PI / 12 * (i - 18 + 0.5))
                                  : 0.0;
            window[3][i] = i < 6 ? 0.0
                         : i < 12 ? std::sin(M_PI / 12 * (i - 6 + 0.5))
                         : i < 18 ? 1.0
                                  : std::sin(M_PI / 36 * (i + 0.5));
            window[2][i] = 1.0;
        }
        for (int bt = 0; bt < 4; ++bt)
            for (int i = 0; i < 36; ++i)
                for (int lane = 0; lane < 8; ++lane)
                    imdctWindow[bt][i][lane] = static_cast<float>((i & lane & 1) ? -window[bt][i] : window[bt][i]);
        for (int k = 0; k < 18; ++k) twiddle18[k] = static_cast<float>(2 * std::cos((2 * k + 1) * M_PI / 72));
        for (int k = 0; k < 9; ++k) twiddle9[k] = static_cast<float>(2 * std::cos((2 * k + 1) * M_PI / 36));
        for (int k = 0; k < 6; ++k) twiddle6[k] = static_cast<float>(2 * std::cos((2 * k + 1) * M_PI / 24));
        for (int p = 0; p < 9; ++p)
            for (int k = 0; k < 4; ++k) dct9[p][k] = static_cast<float>(std::cos(p * (2 * k + 1) * M_PI / 18));
        for (int p = 0; p < 3; ++p)
            for (int k = 0; k < 3; ++k)
                dct4of3[p][k] = static_cast<float>(std::cos((2 * p + 1) * (2 * k + 1) * M_PI / 12));
        for (int i = 0; i < 12; ++i) shortWindow[i] = static_cast<float>(std::sin(M_PI / 12 * (i + 0.5)));
    }
};

const Layer3Tables& Layer3TablesOnce() {
    static const Layer3Tables t;
    return t;
}

// The 32 subband samples of one block in Q14 with ties to even; out of range gives -32768.
void ToSubbandSamples(const float* in, int16_t* out) {
#ifdef __SSE2__
    // The conversion rounds to the nearest, ties to even, in the default mode, and gives INT32_MIN for
    // what it cannot hold (NaN too); the saturating pack keeps the negative side, the positive side is
    // sent to INT32_MIN first.
    const __m128 scale = _mm_set1_ps(16384.0f);
    const __m128i top = _mm_set1_epi32(32767), lowest = _mm_set1_epi32(INT32_MIN);
    for (int i = 0; i < 32; i += 8) {
        __m128i half[2];
        for (int h = 0; h < 2; ++h) {
            const __m128i rounded = _mm_cvtps_epi32(_mm_mul_ps(_mm_loadu_ps(in + i + 4 * h), scale));
            const __m128i over = _mm_cmpgt_epi32(rounded, top);
            half[h] = _mm_or_si128(_mm_andnot_si128(over, rounded), _mm_and_si128(over, lowest));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(half[0], half[1]));
    }
#else
    for (int i = 0; i < 32; ++i) {
        // Adding and taking away 1.5 * 2^23 rounds to the nearest in the default mode.
        const float scaled = in[i] * 16384.0f;
        const float nearest = (scaled + 12582912.0f) - 12582912.0f;
        out[i] = nearest >= -32768.0f && nearest <= 32767.0f ? static_cast<int16_t>(nearest) : int16_t{-32768};
    }
#endif
}

void RequantizeBand(const int32_t* quant, float* xr, int start, int stop, float factor, const float* pow43) {
    for (int i = start; i < stop; ++i) {
        // No branch on zero lines (most of them) nor on the sign: the table holds both. The Huffman
        // decoding never gives a magnitude above 15 plus 13 linbits, 8206.
        xr[i] = factor * pow43[8206 + quant[i]];
    }
}

// At least 32 reservoir bits in a register for the Huffman loops, refilled from the ring only when
// they run low, so that a code's lookup does not wait for a load. `pos` is the reservoir's bit count.
struct BitWindow {
    const uint8_t* ring;
    uint64_t pos;
    uint64_t cache = 0;
    int valid = 0;

    explicit BitWindow(const BitReservoir& reservoir) : ring(reservoir.ring), pos(reservoir.bits) { refill(); }
    void refill() {
        // One big-endian load of eight bytes: the ring repeats its first eight bytes past its end.
        uint64_t word;
        std::memcpy(&word, ring + (static_cast<uint32_t>(pos >> 3) & 4095), sizeof(word));
        cache = __builtin_bswap64(word) << (pos & 7);
        valid = 64 - static_cast<int>(pos & 7);
    }
    void need(int n) {
        if (valid < n) refill();
    }
    uint32_t top32() const { return static_cast<uint32_t>(cache >> 32); }
    void consume(int n) {
        cache <<= n;
        valid -= n;
        pos += static_cast<uint64_t>(n);
    }
    // A value followed by its sign bit when it is not zero, without a branch on the value.
    int withSign(int value) {
        const int present = value != 0;
        const int negative = static_cast<int>(cache >> 63) & present;
        consume(present);
        return (value ^ -negative) + negative;
    }
    // n from 1 to 32.
    uint32_t take(int n) {
        const uint32_t value = static_cast<uint32_t>(cache >> (64 - n));
        consume(n);
        return value;
    }
};

// The number of subbands up to the last one that holds a line other than zero.
int SubbandsInUse(const float* lines) {
    int limit = 32;
    for (; limit > 0; --limit) {
        // A line is zero when its bits but the sign are (the integer form vectorises).
        uint32_t any = 0;
        for (int i = 0; i < 18; ++i) any |= std::bit_cast<uint32_t>(lines[18 * (limit - 1) + i]) & 0x7FFFFFFFu;
        if (any) break;
    }
    return limit;
}

bool IsShort(uint32_t windowSwitching, uint32_t blockType) { return windowSwitching && blockType == 2; }

inline Lanes LoadLanes(const float* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

inline void StoreLanes(float* p, Lanes v) { std::memcpy(p, &v, sizeof(v)); }

// The 9-point DCT-II D[p] = sum over k of v[k] cos(p (2k + 1) pi / 18): the inputs k and 8 - k share
// their cosines up to the sign (-1)^p, so the even outputs take four sums and the middle input, the odd
// ones four differences.
template <typename T>
[[gnu::always_inline]] inline void Dct2Of9(const T* v, T* d) {
    const Layer3Tables& t = Layer3TablesOnce();
    T a[4], b[4];
    for (int k = 0; k < 4; ++k) {
        a[k] = v[k] + v[8 - k];
        b[k] = v[k] - v[8 - k];
    }
    d[0] = a[0] + a[1] + a[2] + a[3] + v[4];
    for (int p = 2; p < 9; p += 2) {
        const T middle = (p & 2) ? -v[4] : v[4];
        d[p] = a[0] * t.dct9[p][0] + a[1] * t.dct9[p][1] + a[2] * t.dct9[p][2] + a[3] * t.dct9[p][3] + middle;
    }
    for (int p = 1; p < 9; p += 2)
        d[p] = b[0] * t.dct9[p][0] + b[1] * t.dct9[p][1] + b[2] * t.dct9[p][2] + b[3] * t.dct9[p][3];
}

// A DCT-IV of n points y[m] = sum over k of x[k] cos((2m + 1)(2k + 1) pi / 4n) from the DCT-II C of the
// inputs scaled by 2 cos((2k + 1) pi / 4n): C[m] = y[m] + y[m - 1] and C[0] = 2 y[0].
template <typename T>
[[gnu::always_inline]] inline void UnfoldDct4(const T* c, T* y, int n) {
    y[0] = c[0] * 0.5f;
    for (int m = 1; m < n; ++m) y[m] = c[m] - y[m - 1];
}

// The 18-point DCT-IV at the heart of the 36-point inverse MDCT, through an 18-point DCT-II that halves
// into a 9-point DCT-II (the even outputs) and a 9-point DCT-IV (the odd ones, itself a 9-point DCT-II).
template <typename T>
[[gnu::always_inline]] inline void Dct4Of18(const T* x, T* y) {
    const Layer3Tables& t = Layer3TablesOnce();
    T sums[9], diffs[9], even[9], odd[9], oddDct2[9], c[18];
    for (int k = 0; k < 9; ++k) {
        const T lo = x[k] * t.twiddle18[k], hi = x[17 - k] * t.twiddle18[17 - k];
        sums[k] = lo + hi;
        diffs[k] = (lo - hi) * t.twiddle9[k];
    }
    Dct2Of9(sums, even);
    Dct2Of9(diffs, oddDct2);
    UnfoldDct4(oddDct2, odd, 9);
    for (int p = 0; p < 9; ++p) {
        c[2 * p] = even[p];
        c[2 * p + 1] = odd[p];
    }
    UnfoldDct4(c, y, 18);
}

// The 6-point DCT-IV of a short block the same way: a 3-point DCT-II of the sums, a 3-point DCT-IV of
// the differences.
template <typename T>
[[gnu::always_inline]] inline void Dct4Of6(const T* x, T* y) {
    const Layer3Tables& t = Layer3TablesOnce();
    T s[3], d[3], c[6];
    for (int k = 0; k < 3; ++k) {
        const T lo = x[k] * t.twiddle6[k], hi = x[5 - k] * t.twiddle6[5 - k];
        s[k] = lo + hi;
        d[k] = lo - hi;
    }
    c[0] = s[0] + s[1] + s[2];
    c[2] = (s[0] - s[2]) * 0.8660254f;  // cos(pi/6)
    c[4] = (s[0] + s[2]) * 0.5f - s[1];
    for (int p = 0; p < 3; ++p)
        c[2 * p + 1] = d[0] * t.dct4of3[p][0] + d[1] * t.dct4of3[p][1] + d[2] * t.dct4of3[p][2];
    UnfoldDct4(c, y, 6);
}

// The inverse MDCT of 18 lines into 36 outputs (unwindowed for the long block types). The outputs are
// the DCT-IV's, mirrored: x[i] = y[i + 9] for i < 9, -y[26 - i] up to 27, -y[i - 27] from there.
// Block type 2 is three 12-point transforms of the interleaved short blocks, each windowed and
// overlapped six outputs after the one before, starting at output 6.
template <typename T>
[[gnu::always_inline]] inline void Imdct(const T* in, int type, T* x) {
    if (type == 2) {
        const Layer3Tables& t = Layer3TablesOnce();
        for (int i = 0; i < 36; ++i) x[i] = T{};
        for (int w = 0; w < 3; ++w) {
            T lines[6], y[6];
            for (int k = 0; k < 6; ++k) lines[k] = in[3 * k + w];
            Dct4Of6(lines, y);
            T* z = x + 6 + 6 * w;
            // 12 outputs from 6: z[i] = y[i + 3] for i < 3, -y[8 - i] up to 9, -y[i - 9] from there.
            for (int i = 0; i < 3; ++i) z[i] += y[i + 3] * t.shortWindow[i];
            for (int i = 3; i < 9; ++i) z[i] -= y[8 - i] * t.shortWindow[i];
            for (int i = 9; i < 12; ++i) z[i] -= y[i - 9] * t.shortWindow[i];
        }
        return;
    }
    T y[18];
    Dct4Of18(in, y);
    for (int i = 0; i < 9; ++i) x[i] = y[i + 9];
    for (int i = 9; i < 27; ++i) x[i] = -y[26 - i];
    for (int i = 27; i < 36; ++i) x[i] = -y[i - 27];
}


// Eight subbands side by side where the processor has AVX2.
using WideLanes = float __attribute__((vector_size(32)));

// Whole vectors to and from floats; by reference, so that no vector wider than the default target's
// registers crosses a call. The loads and stores go straight to registers (a copy through the stack
// would stall the vector load that follows it).
template <typename V>
struct Unaligned;
template <>
struct Unaligned<Lanes> {
    typedef float Type __attribute__((vector_size(16), aligned(4), may_alias));
};
template <>
struct Unaligned<WideLanes> {
    typedef float Type __attribute__((vector_size(32), aligned(4), may_alias));
};

template <typename V>
[[gnu::always_inline]] inline void LoadVector(V& v, const float* p) {
    v = *reinterpret_cast<const typename Unaligned<V>::Type*>(p);
}

template <typename V>
[[gnu::always_inline]] inline void StoreVector(float* p, const V& v) {
    *reinterpret_cast<typename Unaligned<V>::Type*>(p) = v;
}

// The hybrid filter bank of one granule and channel, as many subbands at a time as V has lanes: each
// subband's inverse MDCT windowed and added to the last granule's second half, which it replaces.
// `overlap` and `hybrid` run by sample then subband; lines from subband `limit` on are zero.
template <typename V>
[[gnu::always_inline]] inline void HybridBank(int type, bool mixed, int limit, const float* lines, float* overlap,
                                              float* hybrid) {
    constexpr int kLanes = sizeof(V) / sizeof(float);
    const Layer3Tables& t = Layer3TablesOnce();
    for (int sb = 0; sb < 32; sb += kLanes) {
        if (sb >= limit) {
            // Silent lines: the output is the overlap alone.
            for (int i = 0; i < 18; ++i) {
                V previous;
                LoadVector(previous, overlap + 32 * i + sb);
                StoreVector(hybrid + 32 * i + sb, previous);
                StoreVector(overlap + 32 * i + sb, V{});
            }
            continue;
        }
        V in[18], x[36];
        for (int k = 0; k < 18; ++k)
            for (int lane = 0; lane < kLanes; ++lane) in[k][lane] = lines[18 * (sb + lane) + k];
        Imdct(in, type, x);
        for (int i = 0; i < 36; ++i) {
            V window;
            LoadVector(window, t.imdctWindow[type][i]);
            x[i] *= window;
        }
        if (sb == 0 && mixed) {
            // Subbands 0 and 1 of a mixed granule are long blocks of type 0: both transforms, each
            // lane keeping its own.
            V longX[36];
            Imdct(in, 0, longX);
            V isLong{};
            isLong[0] = isLong[1] = 1.0f;
            for (int i = 0; i < 36; ++i) {
                V window;
                LoadVector(window, t.imdctWindow[0][i]);
                x[i] = longX[i] * window * isLong + x[i] * (1.0f - isLong);
            }
        }
        for (int i = 0; i < 18; ++i) {
            V previous;
            LoadVector(previous, overlap + 32 * i + sb);
            StoreVector(hybrid + 32 * i + sb, x[i] + previous);
            StoreVector(overlap + 32 * i + sb, x[18 + i]);
        }
    }
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx2")]] void HybridBankWide(int type, bool mixed, int limit, const float* lines, float* overlap,
                                            float* hybrid) {
    HybridBank<WideLanes>(type, mixed, limit, lines, overlap, hybrid);
}

void HybridBankNarrow(int type, bool mixed, int limit, const float* lines, float* overlap, float* hybrid) {
    HybridBank<Lanes>(type, mixed, limit, lines, overlap, hybrid);
}

const auto g_hybridBank = [] {
    __builtin_cpu_init();  // this runs among the static constructors
    return __builtin_cpu_supports("avx2") ? HybridBankWide : HybridBankNarrow;
}();
#else
const auto g_hybridBank = [](int type, bool mixed, int limit, const float* lines, float* overlap, float* hybrid) {
    HybridBank<Lanes>(type, mixed, limit, lines, overlap, hybrid);
};
#endif

}  // namespace

void Mp3Decoder::appendMainData(int count) {
    if ((bitPos_ & 7) != 0 || data_ == nullptr) {
        for (int i = 0; i < count; ++i) reservoir_.putByte(static_cast<uint8_t>(getBits(8)));
        return;
    }
    // Whole bytes: copied in at most two pieces around the ring's end; bytes past the stream read 0.
    uint64_t at = bitPos_ >> 3;
    bitPos_ += uint64_t(count) * 8;
    while (count > 0) {
        uint32_t& write = reservoir_.writeIndex;
        const uint32_t piece = std::min<uint32_t>(uint32_t(count), 4096 - write);
        const uint32_t present = at < size_ ? static_cast<uint32_t>(std::min<uint64_t>(piece, size_ - at)) : 0;
        if (present) std::memcpy(reservoir_.ring + write, data_ + at, present);
        std::memset(reservoir_.ring + write + present, 0, piece - present);
        write = (write + piece) & 4095;
        at += piece;
        count -= static_cast<int>(piece);
    }
    std::memcpy(reservoir_.ring + 4096, reservoir_.ring, 8);
}

bool Mp3Decoder::readSideInfo() {
    const int channels = static_cast<int>(channels_);
    if (lsf_) {
        mainDataBegin_ = getBits(8);
        getBits(channels == 1 ? 1 : 2);
    } else {
        mainDataBegin_ = getBits(9);
        getBits(channels == 1 ? 5 : 3);
        for (int ch = 0; ch < channels; ++ch)
            for (int band = 0; band < 4; ++band) scfsi_[ch][band] = getBits(1);
    }
    const int granules = lsf_ ? 1 : 2;
    for (int gr = 0; gr < granules; ++gr)
        for (int ch = 0; ch < channels; ++ch) {
            GranuleInfo& g = gi_[gr][ch];
            g.part23Length = getBits(12);
            g.bigValues = getBits(9);
            g.globalGain = getBits(8);
            g.scalefacCompress = getBits(lsf_ ? 9 : 4);
            g.windowSwitching = getBits(1);
            if (g.windowSwitching) {
                g.blockType = getBits(2);
                if (g.blockType == 0) return false;
                g.mixedBlock = getBits(1);
                for (int r = 0; r < 2; ++r) g.tableSelect[r] = getBits(5);
                for (int w = 0; w < 3; ++w) g.subblockGain[w] = getBits(3);
                g.region0Count = (g.blockType == 2 && !g.mixedBlock) ? 8 : 7;
                g.region1Count = 20 - g.region0Count;
            } else {
                g.blockType = 0;
                g.mixedBlock = 0;
                for (int r = 0; r < 3; ++r) g.tableSelect[r] = getBits(5);
                g.region0Count = getBits(4);
                g.region1Count = getBits(3);
            }
            if (!lsf_) g.preflag = getBits(1);
            g.scalefacScale = getBits(1);
            g.count1Table = getBits(1);
        }
    return true;
}

void Mp3Decoder::readScaleFactors(int gr, int ch) {
    const GranuleInfo& g = gi_[gr][ch];
    ScaleFactors& sf = sf_[ch];
    const int slen1 = tables::kSlen[0][g.scalefacCompress & 15];
    const int slen2 = tables::kSlen[1][g.scalefacCompress & 15];
    auto read = [this](int bits) -> int32_t { return bits ? static_cast<int32_t>(reservoir_.getBits(bits)) : 0; };
    if (IsShort(g.windowSwitching, g.blockType)) {
        int firstShort = 0;
        if (g.mixedBlock) {
            for (int b = 0; b < 8; ++b) sf.l[b] = read(slen1);
            firstShort = 3;
        }
        for (int b = firstShort; b < 12; ++b)
            for (int w = 0; w < 3; ++w) sf.s[w][b] = read(b < 6 ? slen1 : slen2);
        for (int w = 0; w < 3; ++w) sf.s[w][12] = 0;
        return;
    }
    static constexpr int kGroups[5] = {0, 6, 11, 16, 21};
    for (int group = 0; group < 4; ++group) {
        if (gr == 1 && scfsi_[ch][group]) continue;
        for (int b = kGroups[group]; b < kGroups[group + 1]; ++b) sf.l[b] = read(group < 2 ? slen1 : slen2);
    }
    sf.l[21] = sf.l[22] = 0;
}

void Mp3Decoder::readLsfScaleData(int ch) {
    GranuleInfo& g = gi_[0][ch];
    const uint32_t c = g.scalefacCompress;
    int slen[4] = {};
    int blockNumber = 0;
    if (ch == 1 && (modeExt_ & 1) && mode_ == 1) {
        const uint32_t i = c >> 1;
        if (i < 180) {
            slen[0] = i / 36; slen[1] = (i % 36) / 6; slen[2] = i % 6; blockNumber = 3;
        } else if (i < 244) {
            const uint32_t j = i - 180;
            slen[0] = (j % 64) / 16; slen[1] = (j % 16) / 4; slen[2] = j % 4; blockNumber = 4;
        } else {
            slen[0] = (i - 244) / 3; slen[1] = (i - 244) % 3; blockNumber = 5;
        }
        g.preflag = 0;
    } else if (c < 400) {
        slen[0] = (c >> 4) / 5; slen[1] = (c >> 4) % 5; slen[2] = (c & 15) >> 2; slen[3] = c & 3;
        g.preflag = 0;
    } else if (c < 500) {
        const uint32_t d = c - 400;
        slen[0] = (d >> 2) / 5; slen[1] = (d >> 2) % 5; slen[2] = d & 3; blockNumber = 1;
        g.preflag = 0;
    } else {
        const uint32_t d = c - 500;
        slen[0] = (d / 3) & 7; slen[1] = d % 3; blockNumber = 2;
        g.preflag = 1;
    }
    const bool shortBlocks = IsShort(g.windowSwitching, g.blockType);
    const int typeNumber = shortBlocks ? (g.mixedBlock ? 2 : 1) : 0;
    std::memset(lsfScratch_, 0, sizeof(lsfScratch_));
    int k = 0;
    for (int part = 0; part < 4; ++part) {
        const int count = tables::kLsfBandCounts[blockNumber][typeNumber][part];
        for (int n = 0; n < count && k < 48; ++n, ++k)
            lsfScratch_[k] = slen[part] ? static_cast<int32_t>(reservoir_.getBits(slen[part])) : 0;
    }
}

void Mp3Decoder::readLsfScaleFactors(int ch) {
    readLsfScaleData(ch);
    const GranuleInfo& g = gi_[0][ch];
    ScaleFactors& sf = sf_[ch];
    const bool shortBlocks = IsShort(g.windowSwitching, g.blockType);
    int k = 0;
    if (shortBlocks) {
        int firstShort = 0;
        if (g.mixedBlock) {
            for (int b = 0; b < 8; ++b) sf.l[b] = lsfScratch_[k++];
            firstShort = 3;
        }
        for (int b = firstShort; b < 12; ++b)
            for (int w = 0; w < 3; ++w) sf.s[w][b] = lsfScratch_[k++];
        for (int w = 0; w < 3; ++w) sf.s[w][12] = 0;
    } else {
        for (int b = 0; b < 21; ++b) sf.l[b] = lsfScratch_[k++];
        sf.l[21] = sf.l[22] = 0;
    }
}

bool Mp3Decoder::decodePair(int table, int& x, int& y) {
    const HuffmanTree& tree = Layer3TablesOnce().pairs[table];
    if (tree.empty) {
        x = y = 0;
        return true;
    }
    // Eight bits at a time through the lookup blocks (codes are at most 19 bits long).
    const uint64_t start = reservoir_.bitsRead();
    uint32_t block = 0;
    for (;;) {
        const int32_t entry = tree.lookup[block * 256 + (reservoir_.peek() >> 24)];
        if (entry == HuffmanTree::kNoLeaf) break;
        if (entry >= 0) {
            reservoir_.skipBits(entry & 0xFF);
            x = entry >> 12;
            y = (entry >> 8) & 15;
            return true;
        }
        reservoir_.skipBits(8);
        block = static_cast<uint32_t>(entry) & 0x7FFFFFFF;
    }
    // Bits that leave the tree: walked bit by bit up to the missing branch, giving no pair.
    reservoir_.rewindBits(reservoir_.bitsRead() - start);
    int node = 0;
    for (int bits = 0; bits < 32; ++bits) {
        const int next = tree.nodes[node * 2 + reservoir_.get1Bit()];
        if (next < 0) {
            const int payload = -next - 1;
            x = payload >> 4;
            y = payload & 15;
            return true;
        }
        if (next == 0) return false;
        node = next;
    }
    return false;
}

void Mp3Decoder::decodeHuffman(int gr, int ch, uint32_t part2Start) {
    const GranuleInfo& g = gi_[gr][ch];
    const Layer3Tables& t = Layer3TablesOnce();
    const uint64_t end = static_cast<uint64_t>(part2Start) + g.part23Length;
    const int16_t* longBands = tables::kLongBands[sfbRow_ % 6];
    int region1 = 576, region2 = 576;
    if (IsShort(g.windowSwitching, g.blockType)) {
        region1 = 36;
    } else {
        region1 = longBands[std::min<uint32_t>(g.region0Count + 1, 22)];
        region2 = longBands[std::min<uint32_t>(g.region0Count + g.region1Count + 2, 22)];
    }
    const int bigLines = 2 * static_cast<int>(std::min<uint32_t>(g.bigValues, 288));
    int x = 0, y = 0;
    const int regionEnds[3] = {std::min(region1, bigLines), std::min(std::max(region1, region2), bigLines), bigLines};
    int i = 0;
    for (int region = 0; region < 3; ++region) {
        const HuffmanTree& tree = t.pairs[g.tableSelect[region]];
        const int table = static_cast<int>(g.tableSelect[region]);
        const int stop = regionEnds[region];
        if (tree.empty) {
            // Pairs of zeros without a bit read; a later code outside its tree repeats this pair.
            if (i < stop) x = y = 0;
            for (; i < stop; ++i) quant_[i] = 0;
            continue;
        }
        const int linbits = tree.linbits;
        BitWindow bits(reservoir_);
        const int32_t* quick = tree.quick.data();
        for (; i < stop; i += 2) {
            bits.need(32);
            const uint32_t word = bits.top32();
            // Most pairs: code and signs within the next 10 bits, no linbits.
            if (const int32_t q = quick[word >> 22]; q >= 0) {
                bits.consume((q >> 16) & 15);
                quant_[i] = static_cast<int8_t>(q);
                quant_[i + 1] = static_cast<int8_t>(q >> 8);
                x = (q >> 20) & 15;
                y = (q >> 24) & 15;
                continue;
            }
            // Codes of up to 16 bits (nearly all the others) in at most two lookups.
            int32_t entry = tree.lookup[word >> 24];
            int used = 0;
            if (entry < 0 && entry != HuffmanTree::kNoLeaf) {
                used = 8;
                entry = tree.lookup[(static_cast<uint32_t>(entry) & 0x7FFFFFFF) * 256 + ((word >> 16) & 0xFF)];
            }
            if (entry >= 0) {
                bits.consume(used + (entry & 0xFF));
                x = entry >> 12;
                y = (entry >> 8) & 15;
            } else {
                reservoir_.bits = bits.pos;
                decodePair(table, x, y);
                bits.pos = reservoir_.bits;
                bits.refill();
            }
            int vx = x, vy = y;
            if (linbits && vx == 15) {
                bits.need(linbits);
                vx += static_cast<int>(bits.take(linbits));
            }
            bits.need(1);
            vx = bits.withSign(vx);
            if (linbits && vy == 15) {
                bits.need(linbits);
                vy += static_cast<int>(bits.take(linbits));
            }
            bits.need(1);
            vy = bits.withSign(vy);
            quant_[i] = vx;
            quant_[i + 1] = vy;
        }
        reservoir_.bits = bits.pos;
    }
    int lines = bigLines;
    const int quadTable = g.count1Table ? 33 : 32;
    int q = 0, dummy = 0;
    BitWindow bits(reservoir_);
    const uint32_t* quadValues = t.quadValues[quadTable - 32];
    const uint8_t* quadLength = t.quadLength[quadTable - 32];
    while (bits.pos < end && lines + 4 <= 576) {
        // A quadruple's code has at most 6 bits, followed by at most four signs: one lookup.
        bits.need(10);
        const uint32_t next = bits.top32() >> 22;
        if (const int length = quadLength[next]) {
            bits.consume(length);
            const uint32_t packed = quadValues[next];
            for (int n = 0; n < 4; ++n) quant_[lines + n] = static_cast<int8_t>(packed >> (8 * n));
            lines += 4;
            continue;
        }
        reservoir_.bits = bits.pos;
        decodePair(quadTable, q, dummy);
        q = (q << 4) | dummy;  // the quadruple's four bits
        for (int n = 0; n < 4; ++n) {
            int v = (q >> (3 - n)) & 1;
            if (v && reservoir_.get1Bit()) v = -v;
            quant_[lines + n] = v;
        }
        lines += 4;
        bits.pos = reservoir_.bits;
        bits.refill();
    }
    reservoir_.bits = bits.pos;
    if (reservoir_.bitsRead() > end) {
        reservoir_.rewindBits(reservoir_.bitsRead() - end);
        lines = std::max(0, lines - 4);
    } else {
        reservoir_.skipBits(end - reservoir_.bitsRead());
    }
    std::fill(quant_ + lines, quant_ + 576, 0);
    nonzero_[ch] = lines;
}

void Mp3Decoder::requantize(int gr, int ch) {
    const GranuleInfo& g = gi_[gr][ch];
    const Layer3Tables& t = Layer3TablesOnce();
    const ScaleFactors& sf = sf_[ch];
    const int16_t* longBands = tables::kLongBands[sfbRow_ % 6];
    const int16_t* shortBands = tables::kShortBands[sfbRow_ % 6];
    const float globalGain =
        static_cast<float>(std::pow(2.0, (static_cast<double>(g.globalGain) - 210.0) / 4.0));
    float* xr = xr_[ch];
    const int nonzero = nonzero_[ch];
    // The bands below write every line under the nonzero count.
    std::fill(xr + nonzero, xr + 576, 0.0f);
    // Lines [start, stop) of one band and window share one factor: the global gain times 2^(-k/2).
    auto band = [this, xr, globalGain, &t](int start, int stop, int k) {
        RequantizeBand(quant_, xr, start, stop, globalGain * t.gain[std::min(k, 127)], t.pow43);
    };
    const bool shortBlocks = IsShort(g.windowSwitching, g.blockType);
    const int longEnd = !shortBlocks ? 576 : g.mixedBlock ? 36 : 0;
    const int longStop = std::min(longEnd, nonzero);
    // scalefac_scale doubles the scale factors (a multiplication: GCC's sanitizers miscompile the shift).
    const int scaleStep = g.scalefacScale ? 2 : 1;
    for (int sfb = 0; sfb < 22; ++sfb) {
        const int start = longBands[sfb];
        if (start >= longStop) break;
        const int k = (sf.l[sfb] + (g.preflag ? tables::kPretab[sfb] : 0)) * scaleStep;
        band(start, std::min<int>(longBands[sfb + 1], longStop), k);
    }
    if (!shortBlocks) return;
    for (int b = g.mixedBlock ? 3 : 0; b < 13; ++b) {
        const int width = shortBands[b + 1] - shortBands[b];
        for (int w = 0; w < 3; ++w) {
            const int k = 4 * static_cast<int>(g.subblockGain[w]) + sf.s[w][b] * scaleStep;
            const int start = 3 * shortBands[b] + w * width;
            band(start, std::min(start + width, nonzero), k);
        }
    }
}

void Mp3Decoder::processStereo(int gr) {
    if (channels_ != 2) return;
    const Layer3Tables& t = Layer3TablesOnce();
    const bool msOn = mode_ == 1 && (modeExt_ & 2);
    const bool isOn = mode_ == 1 && (modeExt_ & 1);
    const GranuleInfo& right = gi_[gr][1];
    const ScaleFactors& sf = sf_[1];
    const int16_t* longBands = tables::kLongBands[sfbRow_ % 6];
    const int16_t* shortBands = tables::kShortBands[sfbRow_ % 6];
    const float* xrR = xr_[1];
    if (isOn) {
        std::memset(isPos_, 7, sizeof(isPos_));
        auto markLong = [&](int firstBand, int lastBand) {
            for (int band = firstBand; band <= lastBand; ++band) {
                const int position = band == 21 ? sf.l[20] : sf.l[band];
                for (int i = longBands[band]; i < longBands[band + 1]; ++i)
                    isPos_[i] = static_cast<uint8_t>(std::min(position, 255));
            }
        };
        const bool shortBlocks = IsShort(right.windowSwitching, right.blockType);
        bool shortPartSilent = true;
        if (shortBlocks) {
            for (int w = 0; w < 3; ++w) {
                int firstBand = right.mixedBlock ? 3 : 0;
                for (int band = 12; band >= firstBand; --band) {
                    const int width = shortBands[band + 1] - shortBands[band];
                    const int start = 3 * shortBands[band] + w * width;
                    bool any = false;
                    for (int f = 0; f < width; ++f) any |= xrR[start + f] != 0.0f;
                    if (any) {
                        firstBand = band + 1;
                        shortPartSilent = false;
                        break;
                    }
                }
                for (int band = firstBand; band < 13; ++band) {
                    const int width = shortBands[band + 1] - shortBands[band];
                    const int start = 3 * shortBands[band] + w * width;
                    const int position = band == 12 ? sf.s[w][11] : sf.s[w][band];
                    for (int f = 0; f < width; ++f) isPos_[start + f] = static_cast<uint8_t>(std::min(position, 255));
                }
            }
        }
        if (!shortBlocks || (right.mixedBlock && shortPartSilent)) {
            const int lastBand = shortBlocks ? 7 : 21;
            int firstBand = 0;
            for (int band = lastBand; band >= 0; --band) {
                bool any = false;
                for (int i = longBands[band]; i < longBands[band + 1]; ++i) any |= xrR[i] != 0.0f;
                if (any) {
                    firstBand = band + 1;
                    break;
                }
            }
            markLong(firstBand, lastBand);
        }
    }
    float* left = xr_[0];
    float* rightLines = xr_[1];
    if (!isOn) {
        // Mid/side alone: one straight loop over the lines that are not zero in both channels.
        if (msOn) {
            const int lines = std::max(nonzero_[0], nonzero_[1]);
            for (int i = 0; i < lines; ++i) {
                const float m = left[i], s = rightLines[i];
                left[i] = (m + s) * 0.70710677f;
                rightLines[i] = (m - s) * 0.70710677f;
            }
        }
        nonzero_[0] = nonzero_[1] = 576;
        return;
    }
    const float base = t.lsfIntensity[gi_[gr][0].scalefacCompress & 1][1];  // 2^-1/4 or 2^-1/2
    for (int i = 0; i < 576; ++i) {
        const int position = isPos_[i];
        if (position == 7) {
            if (msOn) {
                const float m = left[i], s = rightLines[i];
                left[i] = (m + s) * 0.70710677f;
                rightLines[i] = (m - s) * 0.70710677f;
            }
            continue;
        }
        const float l = left[i];
        if (!lsf_) {
            const float r = t.tanRatio[position & 15];
            rightLines[i] = l / (1.0f + r);
            left[i] = rightLines[i] * r;
        } else {
            float kl, kr;
            lsfIntensityFactors(position & 31, base, kl, kr);
            left[i] = l * kl;
            rightLines[i] = l * kr;
        }
    }
    nonzero_[0] = nonzero_[1] = 576;
}

void Mp3Decoder::lsfIntensityFactors(int position, float base, float& left, float& right) {
    left = right = 1.0f;
    if (position == 0) return;
    if (position & 1) left = std::pow(base, static_cast<float>((position + 1) / 2));
    else right = std::pow(base, static_cast<float>(position / 2));
}

void Mp3Decoder::reorderShortBlocks(int gr, int ch, const float* in, float* out) {
    const GranuleInfo& g = gi_[gr][ch];
    if (!IsShort(g.windowSwitching, g.blockType)) {
        std::memcpy(out, in, 576 * sizeof(float));
        return;
    }
    const int16_t* shortBands = tables::kShortBands[sfbRow_ % 6];
    int firstBand = 0;
    if (g.mixedBlock) {
        std::memcpy(out, in, 36 * sizeof(float));
        firstBand = 3;
    }
    for (int band = firstBand; band < 13; ++band) {
        const int start = shortBands[band];
        const int width = shortBands[band + 1] - start;
        for (int w = 0; w < 3; ++w)
            for (int f = 0; f < width; ++f) out[3 * (start + f) + w] = in[3 * start + w * width + f];
    }
}

void Mp3Decoder::reduceAliases(int gr, int ch, float* lines) {
    const GranuleInfo& g = gi_[gr][ch];
    const Layer3Tables& t = Layer3TablesOnce();
    int boundaries = 31;
    if (IsShort(g.windowSwitching, g.blockType)) boundaries = g.mixedBlock ? 1 : 0;
    // Boundaries between two silent subbands leave them silent.
    boundaries = std::min(boundaries, SubbandsInUse(lines));
    // Four butterflies at a time: the lower lines run downwards from the boundary, so they are reversed.
    auto reverse = [](Lanes v) { return Lanes{v[3], v[2], v[1], v[0]}; };
    for (int sb = 1; sb <= boundaries; ++sb)
        for (int i = 0; i < 8; i += 4) {
            float* lowerLines = lines + 18 * sb - 4 - i;  // lines 18 sb - 1 - i down to 18 sb - 4 - i, reversed
            float* upperLines = lines + 18 * sb + i;
            const Lanes lo = reverse(LoadLanes(lowerLines)), up = LoadLanes(upperLines);
            const Lanes cs = LoadLanes(t.cs + i), ca = LoadLanes(t.ca + i);
            StoreLanes(lowerLines, reverse(lo * cs - up * ca));
            StoreLanes(upperLines, up * cs + lo * ca);
        }
}

void Mp3Decoder::hybridSynthesis(int gr, int ch, const float* lines, float* hybrid) {
    const GranuleInfo& g = gi_[gr][ch];
    const bool shortBlocks = IsShort(g.windowSwitching, g.blockType);
    const int type = shortBlocks ? 2 : static_cast<int>(g.blockType & 3);
    // The overlap by sample then subband, already negated where the frequency inversion will want it.
    g_hybridBank(type, shortBlocks && g.mixedBlock, SubbandsInUse(lines), lines, overlap_[ch], hybrid);
}

int32_t Mp3Decoder::decodeLayer3(int16_t* out) {
    const int channels = static_cast<int>(channels_);
    if (!readSideInfo()) {
        // A forbidden block type ends the side information; the fields not read keep their values.
    }
    const int sideInfo = lsf_ ? (channels == 1 ? 9 : 17) : (channels == 1 ? 17 : 32);
    const int mainBytes = std::max(0, frameLength_ - sideInfo - (protection_ == 0 ? 2 : 0));
    appendMainData(mainBytes);

    int64_t mainDataEnd = static_cast<int64_t>(reservoir_.bitsRead() >> 3);
    if (reservoir_.bitsRead() & 7) {
        reservoir_.skipBits(8 - (reservoir_.bitsRead() & 7));
        ++mainDataEnd;
    }
    const int64_t discard = frameStart_ - mainDataEnd - static_cast<int64_t>(mainDataBegin_);
    frameStart_ += mainBytes;
    if (mainDataEnd > 4096) {
        frameStart_ -= 4096;
        reservoir_.rewindBytes(4096);
    }
    if (discard > 0) reservoir_.skipBits(static_cast<uint64_t>(discard) * 8);

    const bool floatForm = GetMp3Layer3FloatSynthesis();
    const int granules = static_cast<int>(std::min<uint32_t>(granules_, lsf_ ? 1 : 2));
    for (int gr = 0; gr < granules; ++gr) {
        for (int ch = 0; ch < channels; ++ch) {
            const uint32_t part2Start = static_cast<uint32_t>(reservoir_.bitsRead());
            if (lsf_) readLsfScaleFactors(ch);
            else readScaleFactors(gr, ch);
            decodeHuffman(gr, ch, part2Start);
            requantize(gr, ch);
        }
        processStereo(gr);
        // By sample s then subband: block s of the synthesis is row s.
        float hybrid[2][18][32];
        int16_t subband[18][2][32];
        for (int ch = 0; ch < channels; ++ch) {
            float lines[576];
            reorderShortBlocks(gr, ch, xr_[ch], lines);
            reduceAliases(gr, ch, lines);
            hybridSynthesis(gr, ch, lines, hybrid[ch][0]);
            if (!floatForm)
                for (int s = 0; s < 18; ++s) ToSubbandSamples(hybrid[ch][s], subband[s][ch]);
        }
        for (int s = 0; s < 18; ++s) {
            if (floatForm) {
                float block[2][32];
                for (int ch = 0; ch < channels; ++ch) std::memcpy(block[ch], hybrid[ch][s], sizeof(block[ch]));
                synthesizeFloatLayer3(out, block);
            } else {
                synthesize16(out, subband[s]);
            }
            if (out) out += stride_;
        }
    }
    return 0;
}

}  // namespace kz::mpeg
