// Polyphase synthesis: 32 subband samples per channel become 32 PCM sample frames. The history keeps
// the 32 matrixing values Y of the last 16 blocks; the 64 values V of the standard's filter follow
// from them (V[i] = Y[16 + i], V[16] = 0, V[i] = -Y[48 - i], V[i] = -Y[i - 48]).
#include <algorithm>
#include <cmath>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KZ_MPEG_WIDE 1
#endif

#include "media/mpeg/mp3_decoder.h"
#include "media/mpeg/mp3_tables.h"

namespace kz::mpeg {

namespace {

struct SynthesisTables {
    int16_t cos16[32][16];   // Q14 matrixing coefficients
    // The same for the packed multiply-add, by parity p of m, pair of inputs (2kp, 2kp + 1) and group q
    // of four outputs m = 2 (4q + l) + p: the coefficient pairs of the four, lane l at 2l and 2l + 1.
    alignas(16) int16_t cosPairs[2][8][4][8];
    int16_t window16[512];   // D[i] in Q14, truncated
    float windowFloat[512];  // D[i] times 32768
    // The fast DCT's factors 1/(2 cos((2k + 1) pi / 2n)) for n = 32, 16, 8, 4, 2 (n/2 each), in turn.
    float dctFactors[31];
    // The Q14 window with the signs of V folded in, by block pair m, as pairs (even block, odd block)
    // for output sample j at 2j and 2j + 1.
    alignas(16) int16_t pairedWindow[8][64];
};

int32_t WindowCoefficient(int n) {
    if (n <= 256) return tables::kSynthesisWindowHalf[n];
    const int m = 512 - n;
    const int sign = (((m / 64) + (n / 64)) & 1) ? -1 : 1;
    return tables::kSynthesisWindowHalf[m] * sign;
}

void BuildSynthesisTables(SynthesisTables& t) {
    for (int m = 0; m < 32; ++m)
        for (int k = 0; k < 16; ++k)
            t.cos16[m][k] = static_cast<int16_t>(std::trunc(16384.0 * std::cos(m * (2 * k + 1) * M_PI / 64.0) + 0.5));
    for (int p = 0; p < 2; ++p)
        for (int kp = 0; kp < 8; ++kp)
            for (int q = 0; q < 4; ++q)
                for (int l = 0; l < 4; ++l) {
                    const int m = 2 * (4 * q + l) + p;
                    t.cosPairs[p][kp][q][2 * l] = t.cos16[m][2 * kp];
                    t.cosPairs[p][kp][q][2 * l + 1] = t.cos16[m][2 * kp + 1];
                }
    float* factor = t.dctFactors;
    for (int n = 32; n >= 2; n /= 2)
        for (int k = 0; k < n / 2; ++k)
            *factor++ = static_cast<float>(1.0 / (2.0 * std::cos((2 * k + 1) * M_PI / (2.0 * n))));
    for (int n = 0; n < 512; ++n) {
        const int32_t d = WindowCoefficient(n);
        t.window16[n] = static_cast<int16_t>(d / 4);
        t.windowFloat[n] = static_cast<float>(d) * 0.5f;
    }
    // Sample j reads V[j] from the even blocks (+Y, nothing at j = 16, -Y from j = 17) and V[32 + j]
    // from the odd ones (always -Y).
    for (int m = 0; m < 8; ++m)
        for (int j = 0; j < 32; ++j) {
            const int evenSign = j < 16 ? 1 : j == 16 ? 0 : -1;
            t.pairedWindow[m][2 * j] = static_cast<int16_t>(evenSign * t.window16[j + 64 * m]);
            t.pairedWindow[m][2 * j + 1] = static_cast<int16_t>(-t.window16[j + 64 * m + 32]);
        }
}

const SynthesisTables& SynthesisTablesOnce() {
    static const SynthesisTables t = [] {
        SynthesisTables built;
        BuildSynthesisTables(built);
        return built;
    }();
    return t;
}

#ifdef __SSE2__
// Eight 16-bit lanes in reverse order.
inline __m128i Reverse16(__m128i v) {
    return _mm_shuffle_epi32(_mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0x1B), 0x1B), 0x4E);
}
#endif

// The matrixing of the 16-bit form: Y[m], m = 0 to 31, is the sum of the 16 products c(m, k) u[k] in
// 32-bit two's complement shifted right by 14, kept as its low 16 bits, where u[k] is S[k] + S[31 - k]
// for even m and S[k] - S[31 - k] for odd m (both wrapped to 16 bits).
#ifdef __SSE2__
// The matrixing's inputs: u[0] the sums S[k] + S[31 - k], u[1] the differences, k = 0 to 7 and 8 to 15.
[[gnu::always_inline]] inline void MatrixingInputs(const int16_t* s, __m128i (&u)[2][2]) {
    const __m128i* in = reinterpret_cast<const __m128i*>(s);
    const __m128i lo = _mm_loadu_si128(in), hi = _mm_loadu_si128(in + 1);
    const __m128i mirrorLo = Reverse16(_mm_loadu_si128(in + 3)), mirrorHi = Reverse16(_mm_loadu_si128(in + 2));
    u[0][0] = _mm_add_epi16(lo, mirrorLo);
    u[0][1] = _mm_add_epi16(hi, mirrorHi);
    u[1][0] = _mm_sub_epi16(lo, mirrorLo);
    u[1][1] = _mm_sub_epi16(hi, mirrorHi);
}

// Inputs 2 kp and 2 kp + 1 of one parity, repeated in every 32-bit lane.
[[gnu::always_inline]] inline __m128i InputPair(const __m128i (&u)[2][2], int p, int kp) {
    const __m128i half = u[p][kp >> 2];
    switch (kp & 3) {
    case 0: return _mm_shuffle_epi32(half, 0x00);
    case 1: return _mm_shuffle_epi32(half, 0x55);
    case 2: return _mm_shuffle_epi32(half, 0xAA);
    default: return _mm_shuffle_epi32(half, 0xFF);
    }
}

// Y in order from the outputs of each parity (parts[p][h]: outputs 16 h to 16 h + 15 of parity p).
[[gnu::always_inline]] inline void InterleaveParities(const __m128i (&parts)[2][2], __m128i* y) {
    for (int h = 0; h < 2; ++h) {
        y[2 * h] = _mm_unpacklo_epi16(parts[0][h], parts[1][h]);
        y[2 * h + 1] = _mm_unpackhi_epi16(parts[0][h], parts[1][h]);
    }
}

// Y[8 h] to Y[8 h + 7] in y[h].
void Dct32Fixed(const int16_t* s, __m128i* y) {
    const SynthesisTables& t = SynthesisTablesOnce();
    __m128i u[2][2];
    MatrixingInputs(s, u);
    // Four outputs at a time, two inputs per multiply-add: no horizontal sums.
    __m128i parts[2][2];  // by parity: outputs 0-7 and 8-15 of that parity as 16-bit values
    for (int p = 0; p < 2; ++p) {
        __m128i acc[4] = {_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
        for (int kp = 0; kp < 8; ++kp) {
            const __m128i pair = InputPair(u, p, kp);
            const __m128i* c = reinterpret_cast<const __m128i*>(t.cosPairs[p][kp]);
            for (int q = 0; q < 4; ++q) acc[q] = _mm_add_epi32(acc[q], _mm_madd_epi16(pair, _mm_load_si128(c + q)));
        }
        // Shifted by 14 and cut to the low 16 bits (sign-extended, so that the saturating pack keeps them).
        for (int q = 0; q < 4; ++q) acc[q] = _mm_srai_epi32(_mm_slli_epi32(_mm_srai_epi32(acc[q], 14), 16), 16);
        parts[p][0] = _mm_packs_epi32(acc[0], acc[1]);
        parts[p][1] = _mm_packs_epi32(acc[2], acc[3]);
    }
    InterleaveParities(parts, y);
}
#else
void Dct32Fixed(const int16_t* s, int16_t* y) {
    const SynthesisTables& t = SynthesisTablesOnce();
    int16_t sum[16], diff[16];
    for (int k = 0; k < 16; ++k) {
        sum[k] = static_cast<int16_t>(s[k] + s[31 - k]);
        diff[k] = static_cast<int16_t>(s[k] - s[31 - k]);
    }
    for (int m = 0; m < 32; ++m) {
        const int16_t* u = (m & 1) ? diff : sum;
        uint32_t acc = 0;
        for (int k = 0; k < 16; ++k) acc += static_cast<uint32_t>(int32_t(t.cos16[m][k]) * int32_t(u[k]));
        y[m] = static_cast<int16_t>(static_cast<int32_t>(acc) >> 14);
    }
}
#endif

#ifdef KZ_MPEG_WIDE
// Dct32Fixed eight outputs per multiply-add where the processor has AVX2 (the same integer sums).
[[gnu::target("avx2")]] void Dct32FixedWide(const int16_t* s, __m128i* y) {
    const SynthesisTables& t = SynthesisTablesOnce();
    __m128i u[2][2];
    MatrixingInputs(s, u);
    __m128i parts[2][2];
    for (int p = 0; p < 2; ++p) {
        __m256i acc[2] = {_mm256_setzero_si256(), _mm256_setzero_si256()};  // groups 0-1 and 2-3
        for (int kp = 0; kp < 8; ++kp) {
            const __m256i pairs = _mm256_broadcastsi128_si256(InputPair(u, p, kp));
            const __m256i* c = reinterpret_cast<const __m256i*>(t.cosPairs[p][kp]);
            for (int g = 0; g < 2; ++g)
                acc[g] = _mm256_add_epi32(acc[g], _mm256_madd_epi16(pairs, _mm256_loadu_si256(c + g)));
        }
        for (int g = 0; g < 2; ++g) acc[g] = _mm256_srai_epi32(_mm256_slli_epi32(_mm256_srai_epi32(acc[g], 14), 16), 16);
        // The pack works within each half: groups 0, 2 | 1, 3, put back in order.
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(acc[0], acc[1]), 0xD8);
        parts[p][0] = _mm256_castsi256_si128(packed);
        parts[p][1] = _mm256_extracti128_si256(packed, 1);
    }
    InterleaveParities(parts, y);
}

// The 16-bit form's 32 window sums of one channel, eight per multiply-add where the processor has AVX2.
[[gnu::target("avx2")]] void WindowSums16Wide(const int16_t (*pairHistory)[64], uint32_t newest, int16_t* pcm) {
    const SynthesisTables& t = SynthesisTablesOnce();
    __m256i sums[4] = {_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256()};
    for (int m = 0; m < 8; ++m) {
        const __m256i* pairs = reinterpret_cast<const __m256i*>(pairHistory[(newest + 2 * m) & 15]);
        const __m256i* window = reinterpret_cast<const __m256i*>(t.pairedWindow[m]);
        for (int q = 0; q < 4; ++q)
            sums[q] = _mm256_add_epi32(sums[q], _mm256_madd_epi16(_mm256_loadu_si256(pairs + q), _mm256_loadu_si256(window + q)));
    }
    for (int h = 0; h < 2; ++h) {
        const __m256i packed = _mm256_packs_epi32(_mm256_srai_epi32(sums[2 * h], 13), _mm256_srai_epi32(sums[2 * h + 1], 13));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pcm + 16 * h), _mm256_permute4x64_epi64(packed, 0xD8));
    }
}

// Whether the processor has AVX2, for the wide forms of both syntheses.
const bool g_wide = [] {
    __builtin_cpu_init();  // this runs among the static constructors
    return __builtin_cpu_supports("avx2") != 0;
}();
#endif

// Writes the 32 samples of each channel interleaved at `out`, every other one at half rate.
void Interleave(const int16_t (*pcm)[32], int channels, int16_t* out) {
    if (channels == 1 && !GetMp3HalfRate()) {
        std::memcpy(out, pcm[0], sizeof(pcm[0]));
        return;
    }
    if (channels == 2 && !GetMp3HalfRate()) {
        for (int j = 0; j < 32; ++j) {
            out[2 * j] = pcm[0][j];
            out[2 * j + 1] = pcm[1][j];
        }
        return;
    }
    const int step = GetMp3HalfRate() ? 2 : 1;
    for (int ch = 0; ch < channels; ++ch) {
        int16_t* dst = out + ch;
        for (int j = 0; j < 32; j += step) {
            *dst = pcm[ch][j];
            dst += channels;
        }
    }
}

}  // namespace

void Mp3Decoder::synthesize16(int16_t* out, const int16_t block[2][32]) {
    const SynthesisTables& t = SynthesisTablesOnce();
    const int channels = static_cast<int>(channels_);
    blockCounter_ = (blockCounter_ - 1) & 15;
    const uint32_t newest = blockCounter_;
    for (int ch = 0; ch < channels; ++ch) {
        // Kept in the two orders the window reads them in: V[j] and V[32 + j] up to their signs, that is
        // even[j] = Y[16 + j] (j < 16), 0 (j = 16), Y[48 - j] (j > 16) and odd[j] = Y[16 - j] (j <= 16),
        // Y[j - 16] (j > 16).
        int16_t* odd = hist16Odd_[ch][newest];
        const int16_t* older = hist16Odd_[ch][(newest + 1) & 15];
        int16_t* pairs = hist16Pairs_[ch][newest];
        // Silence (common between sounds) gives zero matrixing values without the products; once the
        // whole history is zero, so is the output.
        int16_t any = 0;
        for (int k = 0; k < 32; ++k) any |= block[ch][k];
        silentBlocks_[ch] = any == 0 ? std::min(silentBlocks_[ch] + 1, 16) : 0;
#ifdef __SSE2__
        __m128i even[4], oddV[4];
        if (any == 0) {
            for (int h = 0; h < 4; ++h) even[h] = oddV[h] = _mm_setzero_si128();
        } else {
            __m128i y[4];
#ifdef KZ_MPEG_WIDE
            if (g_wide) Dct32FixedWide(block[ch], y);
            else
#endif
                Dct32Fixed(block[ch], y);
            const __m128i r0 = Reverse16(y[0]), r1 = Reverse16(y[1]);  // Y[7..0], Y[15..8]
            const __m128i r2 = Reverse16(y[2]), r3 = Reverse16(y[3]);  // Y[23..16], Y[31..24]
            even[0] = y[2];
            even[1] = y[3];
            even[2] = _mm_slli_si128(r3, 2);                                   // 0, Y[31..25]
            even[3] = _mm_or_si128(_mm_srli_si128(r3, 14), _mm_slli_si128(r2, 2));  // Y[24..17]
            oddV[0] = _mm_or_si128(_mm_srli_si128(r2, 14), _mm_slli_si128(r1, 2));  // Y[16..9]
            oddV[1] = _mm_or_si128(_mm_srli_si128(r1, 14), _mm_slli_si128(r0, 2));  // Y[8..1]
            oddV[2] = y[0];
            oddV[3] = y[1];
        }
        // The window pairs the even block at an even distance from the newest with the odd block just
        // older; that pair is whole now for the newest position, and stays so until it is rewritten.
        for (int h = 0; h < 4; ++h) {
            _mm_store_si128(reinterpret_cast<__m128i*>(odd) + h, oddV[h]);
            const __m128i old = _mm_load_si128(reinterpret_cast<const __m128i*>(older) + h);
            _mm_store_si128(reinterpret_cast<__m128i*>(pairs) + 2 * h, _mm_unpacklo_epi16(even[h], old));
            _mm_store_si128(reinterpret_cast<__m128i*>(pairs) + 2 * h + 1, _mm_unpackhi_epi16(even[h], old));
        }
#else
        alignas(16) int16_t even[32] = {};
        if (any == 0) {
            std::memset(odd, 0, sizeof(hist16Odd_[ch][0]));
        } else {
            int16_t y[32];
            Dct32Fixed(block[ch], y);
            for (int j = 0; j < 16; ++j) even[j] = y[16 + j];
            for (int j = 17; j < 32; ++j) even[j] = y[48 - j];
            for (int j = 0; j < 16; ++j) odd[j] = y[16 - j];
            for (int j = 16; j < 32; ++j) odd[j] = y[j - 16];
        }
        for (int j = 0; j < 32; ++j) {
            pairs[2 * j] = even[j];
            pairs[2 * j + 1] = older[j];
        }
#endif
    }
    if (!out) return;
    alignas(16) int16_t pcm[2][32];
    for (int ch = 0; ch < channels; ++ch) {
        if (silentBlocks_[ch] == 16) {
            std::memset(pcm[ch], 0, sizeof(pcm[ch]));
            continue;
        }
        // Sums of 16 products in 32-bit two's complement, shifted right by 13 and saturated.
#ifdef KZ_MPEG_WIDE
        if (g_wide) {
            WindowSums16Wide(hist16Pairs_[ch], newest, pcm[ch]);
            continue;
        }
#endif
#ifdef __SSE2__
        __m128i sums[8];
        for (auto& v : sums) v = _mm_setzero_si128();
        for (int m = 0; m < 8; ++m) {
            const __m128i* pairs = reinterpret_cast<const __m128i*>(hist16Pairs_[ch][(newest + 2 * m) & 15]);
            const __m128i* window = reinterpret_cast<const __m128i*>(t.pairedWindow[m]);
            for (int q = 0; q < 8; ++q)
                sums[q] = _mm_add_epi32(sums[q], _mm_madd_epi16(_mm_load_si128(pairs + q), _mm_load_si128(window + q)));
        }
        for (int q = 0; q < 4; ++q)
            _mm_store_si128(reinterpret_cast<__m128i*>(pcm[ch] + 8 * q),
                            _mm_packs_epi32(_mm_srai_epi32(sums[2 * q], 13), _mm_srai_epi32(sums[2 * q + 1], 13)));
#else
        uint32_t acc[32] = {};
        for (int m = 0; m < 8; ++m) {
            const int16_t* pairs = hist16Pairs_[ch][(newest + 2 * m) & 15];
            const int16_t* window = t.pairedWindow[m];
            for (int j = 0; j < 32; ++j)
                acc[j] += static_cast<uint32_t>(int32_t(pairs[2 * j]) * window[2 * j]) +
                          static_cast<uint32_t>(int32_t(pairs[2 * j + 1]) * window[2 * j + 1]);
        }
        for (int j = 0; j < 32; ++j) {
            const int32_t v = static_cast<int32_t>(acc[j]) >> 13;
            pcm[ch][j] = static_cast<int16_t>(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
        }
#endif
    }
    Interleave(pcm, channels, out);
}

namespace {

// One output of the float form: the sum truncated toward zero (rounded to the nearest for the Layer III
// variant) and clipped to 16 bits.
[[gnu::always_inline]] inline int16_t StoreClippedSample(float sum, bool round) {
    const float clipped = sum > 32767.0f ? 32767.0f : sum < -32768.0f ? -32768.0f : sum;
    // Adding and taking away 1.5 * 2^23 rounds to the nearest (ties to even) in the default mode.
    return static_cast<int16_t>(round ? (clipped + 12582912.0f) - 12582912.0f : clipped);
}

}  // namespace

namespace {

// The fast DCT y[m] = sum over k of cos(m (2k + 1) pi / 2n) x[k] halves a transform of size n into two
// of size n/2: the sums x[k] + x[n-1-k] give the even outputs, the differences scaled by
// 1/(2 cos((2k + 1) pi / 2n)) the odd ones, each odd output being the sum of two neighbouring outputs of
// its half. The halving runs over all blocks of one size at once (32/n blocks side by side), down to
// size 1, and the merging back up the same way.
template <int N, typename T>
[[gnu::always_inline]] inline void SplitBlocks(const T* in, T* out, const float* factors) {
    for (int b = 0; b < 32; b += N)
        for (int k = 0; k < N / 2; ++k) {
            out[b + k] = in[b + k] + in[b + N - 1 - k];
            out[b + N / 2 + k] = (in[b + k] - in[b + N - 1 - k]) * factors[k];
        }
}

template <int N, typename T>
[[gnu::always_inline]] inline void MergeBlocks(const T* in, T* out) {
    for (int b = 0; b < 32; b += N) {
        for (int m = 0; m < N / 2; ++m) out[b + 2 * m] = in[b + m];
        for (int m = 0; m < N / 2 - 1; ++m) out[b + 2 * m + 1] = in[b + N / 2 + m] + in[b + N / 2 + m + 1];
        out[b + N - 1] = in[b + N - 1];
    }
}

// The matrixing of the float form: the 32 values Y from 32 subband samples, for one block or (T a
// vector) for as many blocks side by side as T has lanes.
template <typename T>
[[gnu::always_inline]] inline void Dct32Float(const T* s, T* y) {
    const float* f = SynthesisTablesOnce().dctFactors;
    T a[32], b[32];
    SplitBlocks<32>(s, a, f);
    SplitBlocks<16>(a, b, f + 16);
    SplitBlocks<8>(b, a, f + 24);
    SplitBlocks<4>(a, b, f + 28);
    SplitBlocks<2>(b, a, f + 30);  // blocks of size 1 are their own transforms; merging pairs keeps them
    MergeBlocks<4>(a, b);
    MergeBlocks<8>(b, a);
    MergeBlocks<16>(a, b);
    MergeBlocks<32>(b, y);
}

// V of the standard's filter from Y.
[[gnu::always_inline]] inline void VFromY(const float* y, float* v) {
    for (int i = 0; i < 16; ++i) v[i] = y[16 + i];
    v[16] = 0.0f;
    for (int i = 17; i < 48; ++i) v[i] = -y[48 - i];
    for (int i = 48; i < 64; ++i) v[i] = -y[i - 48];
}

// The matrixing of `count` blocks (1 to 8) of channel `ch`, the blocks side by side in the lanes of V,
// into y[block].
template <typename V>
[[gnu::always_inline]] inline void Dct32FloatBlocks(const float (*blocks)[2][32], int count, int ch, float (*y)[32]) {
    constexpr int kLanes = sizeof(V) / sizeof(float);
    for (int first = 0; first < count; first += kLanes) {
        V s[32], out[32];
        for (int k = 0; k < 32; ++k)
            for (int lane = 0; lane < kLanes; ++lane) s[k][lane] = blocks[std::min(first + lane, count - 1)][ch][k];
        Dct32Float(s, out);
        for (int lane = 0; lane < kLanes && first + lane < count; ++lane)
            for (int k = 0; k < 32; ++k) y[first + lane][k] = out[k][lane];
    }
}

// The 32 window sums of one channel of the float form: each adds its 16 products in the standard's
// order, and the 32 run side by side.
[[gnu::always_inline]] inline void FloatWindowSums(const float (*history)[64], uint32_t newest, float* sums) {
    const float* window = SynthesisTablesOnce().windowFloat;
    for (int j = 0; j < 32; ++j) sums[j] = 0.0f;
#pragma GCC unroll 8
    for (int m = 0; m < 8; ++m) {
        const float* even = history[(newest + 2 * m) & 15];
        const float* odd = history[(newest + 2 * m + 1) & 15] + 32;
        const float* windowEven = window + 64 * m;
        const float* windowOdd = windowEven + 32;
        for (int j = 0; j < 32; ++j) {
            sums[j] += even[j] * windowEven[j];
            sums[j] += odd[j] * windowOdd[j];
        }
    }
}

// The 32 outputs of one channel of the float form from its history.
[[gnu::always_inline]] inline void FloatChannelOutput(const float (*history)[64], uint32_t newest, int16_t* pcm,
                                                      bool round) {
    // Sums of their own, so that they stay in registers.
    float sums[32];
    FloatWindowSums(history, newest, sums);
    for (int j = 0; j < 32; ++j) pcm[j] = StoreClippedSample(sums[j], round);
}

using Lanes4 = float __attribute__((vector_size(16)));
using Lanes8 = float __attribute__((vector_size(32)));

#ifdef KZ_MPEG_WIDE
// Both steps eight values wide where the processor has AVX2 (no fused multiply-add: every value is the
// same to the bit).
[[gnu::target("avx2")]] void Dct32FloatBlocksWide(const float (*blocks)[2][32], int count, int ch, float (*y)[32]) {
    Dct32FloatBlocks<Lanes8>(blocks, count, ch, y);
}

void Dct32FloatBlocksNarrow(const float (*blocks)[2][32], int count, int ch, float (*y)[32]) {
    Dct32FloatBlocks<Lanes4>(blocks, count, ch, y);
}

[[gnu::target("avx2")]] void FloatChannelOutputWide(const float (*history)[64], uint32_t newest, int16_t* pcm,
                                                    bool round) {
    FloatChannelOutput(history, newest, pcm, round);
}

void FloatChannelOutputNarrow(const float (*history)[64], uint32_t newest, int16_t* pcm, bool round) {
    FloatChannelOutput(history, newest, pcm, round);
}

const auto g_dct32FloatBlocks = g_wide ? Dct32FloatBlocksWide : Dct32FloatBlocksNarrow;
const auto g_floatChannelOutput = g_wide ? FloatChannelOutputWide : FloatChannelOutputNarrow;
#else
const auto g_dct32FloatBlocks = [](const float (*blocks)[2][32], int count, int ch, float (*y)[32]) {
    Dct32FloatBlocks<Lanes4>(blocks, count, ch, y);
};
const auto g_floatChannelOutput = [](const float (*history)[64], uint32_t newest, int16_t* pcm, bool round) {
    FloatChannelOutput(history, newest, pcm, round);
};
#endif

}  // namespace

void Mp3Decoder::synthesisFloatBlocks(int16_t* out, int count, const float (*blocks)[2][32], bool round) {
    const int channels = static_cast<int>(channels_);
    // The matrixing does not depend on the history: eight blocks of a channel go through it at once.
    for (int first = 0; first < count; first += 8) {
        const int group = std::min(8, count - first);
        float y[2][8][32];
        for (int ch = 0; ch < channels; ++ch) g_dct32FloatBlocks(blocks + first, group, ch, y[ch]);
        for (int b = 0; b < group; ++b) {
            blockCounter_ = (blockCounter_ - 1) & 15;
            int16_t pcm[2][32];
            for (int ch = 0; ch < channels; ++ch) {
                VFromY(y[ch][b], histFloat_[ch][blockCounter_]);
                if (out) g_floatChannelOutput(histFloat_[ch], blockCounter_, pcm[ch], round);
            }
            if (out) {
                Interleave(pcm, channels, out);
                out += stride_;
            }
        }
    }
}

void Mp3Decoder::synthesizeFloat(int16_t* out, const float block[2][32]) {
    float one[1][2][32];
    std::memcpy(one, block, sizeof(one));
    synthesisFloatBlocks(out, 1, one, false);
}

void Mp3Decoder::synthesizeFloatLayer3(int16_t* out, const float block[2][32]) {
    float one[1][2][32];
    std::memcpy(one, block, sizeof(one));
    synthesisFloatBlocks(out, 1, one, true);
}

}  // namespace kz::mpeg
