// MPEG audio decoder (Layers I, II and III of MPEG-1 and of the lower sampling frequencies) that turns
// an elementary stream held in memory into signed 16-bit PCM. Standalone: it uses only the standard
// library, so the music player, tools, tests and fuzzers link it alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kz::mpeg {

// Process-wide switch: when on, every decoder keeps the even samples of each synthesis block only, so
// the output runs at half the stream's sampling frequency.
void SetMp3HalfRate(bool on);
bool GetMp3HalfRate();

// Process-wide choice of the Layer III synthesis: the 16-bit fixed-point form (the default) or the
// single-precision form that rounds each output sample.
void SetMp3Layer3FloatSynthesis(bool on);
bool GetMp3Layer3FloatSynthesis();

// Layer III main data: a ring of 4096 bytes that frames append to and granules read bits from,
// big-endian. The read position is a bit count that only grows (the decoder takes whole rounds of the
// ring off it), taken modulo the ring on each access; there is no end check.
struct BitReservoir {
    // The 8 bytes past the ring repeat its first 8, so that a 64-bit read needs no wrap.
    uint8_t ring[4096 + 8] = {};
    uint32_t writeIndex = 0;
    uint64_t bits = 0;

    void putByte(uint8_t b) {
        ring[writeIndex] = b;
        if (writeIndex < 8) ring[4096 + writeIndex] = b;
        writeIndex = (writeIndex + 1) & 4095;
    }
    // The next 32 bits, left-aligned (its low bits are 0 past the 25th); nothing is consumed.
    uint32_t peek() const {
        const uint8_t* p = ring + (static_cast<uint32_t>(bits >> 3) & 4095);
        return ((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]) << (bits & 7);
    }
    // n from 1 to 25.
    uint32_t getBits(int n) {
        const uint32_t word = peek();
        bits += static_cast<uint32_t>(n);
        return word >> (32 - n);
    }
    uint32_t get1Bit() {
        const uint32_t bit = (ring[static_cast<uint32_t>(bits >> 3) & 4095] >> (7 - (bits & 7))) & 1;
        ++bits;
        return bit;
    }
    void skipBits(uint64_t n) { bits += n; }
    void rewindBits(uint64_t n) { bits -= n; }
    void rewindBytes(uint64_t n) { bits -= 8 * n; }
    uint64_t bitsRead() const { return bits; }
};

class Mp3Decoder {
public:
    Mp3Decoder();
    virtual ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    // 0 on success, -1 when the data is shorter than a header or does not start with a usable one.
    int32_t open(const uint8_t* data, size_t size);
    // Like open from a header word alone: there is no data, every bit reads as zero.
    int32_t openFromHeaderWord(uint32_t header, int32_t unused);
    // Fills `out` with up to `count` bytes of PCM (16-bit little-endian, channels interleaved) and
    // returns how many were written: fewer only when the stream ended at a reserved header.
    int32_t decode(uint8_t* out, int32_t count);
    void rewind();
    void close();

    bool isOpen() const { return open_; }
    uint32_t sampleRate() const { return sampleRate_; }
    uint32_t bitPosition() const { return static_cast<uint32_t>(bitPos_); }
    uint32_t channelCount() const { return channels_; }
    uint32_t layer() const { return layer_; }
    int32_t pcmBytesPerFrame() const { return pcmBytesPerFrame_; }
    int32_t frameLength() const { return frameLength_; }

    // One block of 32 subband samples per channel into 32 sample frames at `out` (null: the history
    // only). The 16-bit form takes Q14 samples, the float forms 1.0 as full scale.
    void synthesize16(int16_t* out, const int16_t block[2][32]);
    void synthesizeFloat(int16_t* out, const float block[2][32]);
    void synthesizeFloatLayer3(int16_t* out, const float block[2][32]);

protected:
    virtual int32_t readNextHeader();
    virtual int32_t readFirstHeader();

private:
    struct GranuleInfo {
        uint32_t part23Length = 0, bigValues = 0, globalGain = 0, scalefacCompress = 0;
        uint32_t windowSwitching = 0, blockType = 0, mixedBlock = 0;
        uint32_t tableSelect[3] = {}, subblockGain[3] = {};
        uint32_t region0Count = 0, region1Count = 0, preflag = 0, scalefacScale = 0, count1Table = 0;
    };
    struct ScaleFactors {
        int32_t l[23] = {};
        int32_t s[3][13] = {};
    };

    int32_t parseHeader(uint32_t word);
    int32_t decodeFrame();
    // n bits (1 to 24) at the bit position; bits at or past the end of the data read as zero.
    uint32_t getBits(int n) {
        const uint64_t byte = bitPos_ >> 3;
        if (byte + 8 <= size_) {
            // Eight bytes in one load, the usual case: the frame lies inside the data.
            uint64_t word;
            std::memcpy(&word, data_ + byte, sizeof(word));
            word = __builtin_bswap64(word) << (bitPos_ & 7);
            bitPos_ += static_cast<uint64_t>(n);
            return static_cast<uint32_t>(word >> (64 - n));
        }
        return getBitsNearEnd(n);
    }
    uint32_t getBitsNearEnd(int n);
    uint32_t peekWord(uint64_t bytePos) const;
    void setStreamConstants();
    // The stream starts afresh: the synthesis history, the block count and the layer III state.
    void beginStream();

    // Layer III
    int32_t decodeLayer3(int16_t* out);
    bool readSideInfo();
    void readScaleFactors(int gr, int ch);
    // The lower sampling frequencies' scale-factor list (into lsfScratch_), then its distribution.
    void readLsfScaleData(int ch);
    void readLsfScaleFactors(int ch);
    void decodeHuffman(int gr, int ch, uint32_t part2Start);
    void requantize(int gr, int ch);
    void processStereo(int gr);
    // Intensity factors of the lower sampling frequencies for a position (0 to 31) and base.
    static void lsfIntensityFactors(int position, float base, float& left, float& right);
    void reorderShortBlocks(int gr, int ch, const float* in, float* out);
    void reduceAliases(int gr, int ch, float* lines);
    void hybridSynthesis(int gr, int ch, const float* lines, float* hybrid);
    // Moves `count` main-data bytes of the frame into the reservoir.
    void appendMainData(int count);
    bool decodePair(int table, int& x, int& y);

    // Layers I and II
    int32_t decodeLayer1(int16_t* out);
    int32_t decodeLayer2(int16_t* out);
    // A Layer II allocation as read: bits per sample or codeword (0: none), the degrouping table (-1:
    // ungrouped), the step 2 / levels and the middle value.
    struct Layer2Class {
        uint8_t bits = 0;
        int8_t group = -1;
        float step = 0;
        int32_t middle = 0;
    };
    // One Layer II granule: three requantised samples per subband and channel, from scale-factor part
    // `part` (0 to 2) of the frame.
    void readLayer2Samples(const Layer2Class (*classes)[32], int limit, int bound, const uint8_t (*scf)[32][3],
                           int part, float (*samples)[2][32]);

    // `count` blocks through either float form: truncating (Layers I and II) or rounding (Layer III)
    // each output; `out` advances by the stride after each block.
    void synthesisFloatBlocks(int16_t* out, int count, const float (*blocks)[2][32], bool round);

    // Stream
    const uint8_t* data_ = nullptr;
    uint64_t size_ = 0;
    uint64_t bitPos_ = 0;
    uint64_t nextFramePos_ = 0;
    bool open_ = false;
    bool started_ = false;
    bool ended_ = false;

    // Header fields
    uint32_t lsf_ = 0, layer_ = 0, protection_ = 1, bitrateCode_ = 0, bitrate_ = 0;
    uint32_t sampleRateCode_ = 0, sampleRate_ = 0, padding_ = 0, mode_ = 0, modeExt_ = 0;
    uint32_t flags_ = 0, channels_ = 0, sfbRow_ = 0, stride_ = 0;
    int32_t frameLength_ = 0;

    // Fixed at open
    int32_t pcmBytesPerFrame_ = 0;
    uint32_t granules_ = 2;
    uint32_t openLayer_ = 0;

    int16_t pcm_[2304] = {};
    int32_t readPos_ = 0;

    // Layer III
    BitReservoir reservoir_;  // its bits read count in the same bytes as frameStart_
    int64_t frameStart_ = 0;
    uint32_t mainDataBegin_ = 0;
    uint32_t scfsi_[2][4] = {};
    GranuleInfo gi_[2][2];
    ScaleFactors sf_[2];
    int32_t nonzero_[2] = {576, 576};
    // The second halves of the last granule's transforms by sample then subband (576 values per channel),
    // negated where the frequency inversion will negate the output they are added to.
    alignas(16) float overlap_[2][576] = {};
    int32_t quant_[576] = {};
    float xr_[2][576] = {};
    uint8_t isPos_[576] = {};
    int32_t lsfScratch_[48] = {};

    // Synthesis
    uint32_t blockCounter_ = 1;
    // The 16-bit history: the values each block gives V[32 + j] (up to sign) by position, and by
    // position p the pairs (V[j] of block p, V[32 + j] of block p + 1) the window multiplies.
    alignas(16) int16_t hist16Odd_[2][16][32] = {};
    alignas(16) int16_t hist16Pairs_[2][16][64] = {};
    int silentBlocks_[2] = {16, 16};  // all-zero blocks in a row at the 16-bit history's newest end, up to 16
    alignas(16) float histFloat_[2][16][64] = {};
};

// Per-channel source of float samples over one decoder shared by the channels of a stream.
struct Mp3SharedBlock;
struct Mp3SourceRecord;
using Mp3ReadFn = int32_t (*)(Mp3SourceRecord* source, int32_t count, float* out);
using Mp3CloseFn = void (*)(Mp3SourceRecord* source);
using Mp3PositionFn = int32_t (*)(const Mp3SourceRecord* source);

struct Mp3SourceRecord {
    int16_t channel = 0;
    Mp3ReadFn read = nullptr;
    Mp3CloseFn close = nullptr;
    Mp3SharedBlock* shared = nullptr;
    int32_t channelCount = 0;
    int32_t delivered = 0;
    int32_t total = 0;
};

struct Mp3SourceDescription {
    const uint8_t* data = nullptr;
    size_t size = 0;
    int32_t channelCount = 0;
    int32_t totalSamples = 0;
    Mp3PositionFn* positionGetter = nullptr;
};

class Mp3ChannelSource {
public:
    static constexpr int32_t kBufferSamples = 4096;
    // 0 on success, -1 when the shared decoder cannot be made or opened.
    static int32_t open(Mp3SourceRecord* source, const Mp3SourceDescription& description);
};

// First-fit allocator over a caller's zero-filled block.
class Mp3Arena {
public:
    static void init(void* block, uint32_t size);
    static void* allocate(uint32_t n);
    static void free(void* p);
    static int32_t usage();
    static bool ready();
};

}  // namespace kz::mpeg
