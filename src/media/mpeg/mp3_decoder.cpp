// The decoder's stream level: header parsing, the walk from frame to frame, the bounded frame bit
// reader and the delivery of PCM with the decoder delay skipped once.
#include "media/mpeg/mp3_decoder.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace kz::mpeg {

namespace {

// Walks an MPEG audio stream frame by frame and hands out its PCM as a byte stream of whatever
// length is asked for. Opening parses the first header, fixes the PCM frame size from it and
// clears the synthesis history; each decode call then copies from the current PCM frame and
// decodes another when that one is used up. Two process-wide switches, half rate and float
// synthesis, are shared by all decoders.
std::atomic<bool> g_halfRate{false};
std::atomic<bool> g_layer3Float{false};

constexpr uint32_t kSampleRates[6] = {44100, 48000, 32000, 22050, 24000, 16000};
// Bit rates in kbit/s: MPEG-1 Layers I, II, III, then the lower frequencies' Layer I and II/III.
constexpr uint16_t kBitrates[5][16] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
};

}  // namespace

// Set this before opening a stream and leave it until the stream is closed: the PCM frame size is
// fixed at open, while the stride is worked out again at each header.
void SetMp3HalfRate(bool on) { g_halfRate = on; }
bool GetMp3HalfRate() { return g_halfRate; }
void SetMp3Layer3FloatSynthesis(bool on) { g_layer3Float = on; }
bool GetMp3Layer3FloatSynthesis() { return g_layer3Float; }

Mp3Decoder::Mp3Decoder() = default;

Mp3Decoder::~Mp3Decoder() {
    if (open_) close();
}

// 0: accepted. -1: no sync or free format (the stream cannot be walked). -2: a reserved layer,
// bit-rate or sampling-frequency code; nothing is changed.
int32_t Mp3Decoder::parseHeader(uint32_t word) {
    if ((word & 0xFFF00000u) != 0xFFF00000u) return -1;
    const uint32_t layerBits = (word >> 17) & 3;
    const uint32_t rateCode = (word >> 12) & 15;
    const uint32_t freqCode = (word >> 10) & 3;
    if (layerBits == 0 || rateCode == 15 || freqCode == 3) return -2;

    lsf_ = ((word >> 19) & 1) ? 0 : 1;
    layer_ = 4 - layerBits;
    protection_ = (word >> 16) & 1;
    bitrateCode_ = rateCode;
    sampleRateCode_ = freqCode;
    padding_ = (word >> 9) & 1;
    mode_ = (word >> 6) & 3;
    modeExt_ = (word >> 4) & 3;
    flags_ = (word >> 2) & 3;
    channels_ = mode_ == 3 ? 1 : 2;
    sampleRate_ = kSampleRates[freqCode + 3 * lsf_];
    // The lower-frequency rows come first here, the reverse of the order in kSampleRates.
    sfbRow_ = lsf_ ? freqCode : freqCode + 3;
    stride_ = channels_ * (GetMp3HalfRate() ? 16 : 32);
    // The fields above are already updated here, but bitrate_ and frameLength_ keep their earlier
    // values.
    if (rateCode == 0) return -1;

    const int table = lsf_ ? (layer_ == 1 ? 3 : 4) : static_cast<int>(layer_) - 1;
    bitrate_ = kBitrates[table][rateCode];
    if (layer_ == 1) {
        frameLength_ = static_cast<int32_t>((12000 * bitrate_ / sampleRate_ + padding_) * 4) - 4;
    } else {
        // Layer III at 128 kbit/s and 44100 Hz gives 18432000 / 44100 = 417, so 413 bytes follow
        // the header without padding and 414 with it.
        uint32_t q = 144000 * bitrate_ / sampleRate_;
        if (layer_ == 3 && lsf_) q >>= 1;
        frameLength_ = static_cast<int32_t>(q + padding_) - 4;
    }
    return 0;
}

uint32_t Mp3Decoder::peekWord(uint64_t bytePos) const {
    if (data_ && bytePos + 4 <= size_) {
        const uint8_t* p = data_ + bytePos;
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    }
    // Near or past the end, the missing bytes read as zero, so a caller needs no bounds check of
    // its own.
    uint32_t word = 0;
    for (int i = 0; i < 4; ++i) {
        const uint64_t at = bytePos + i;
        word = (word << 8) | ((data_ && at < size_) ? data_[at] : 0u);
    }
    return word;
}

// After the shift by up to 7 bits only 25 bits are sure to be valid, so n must be 1 to 25; 0 would
// shift by 32, which is undefined.
uint32_t Mp3Decoder::getBitsNearEnd(int n) {
    const uint32_t word = peekWord(bitPos_ >> 3) << (bitPos_ & 7);
    bitPos_ += n;
    return word >> (32 - n);
}

int32_t Mp3Decoder::readFirstHeader() {
    if (!data_ || size_ < 4) return -1;
    return parseHeader(peekWord(0)) == 0 ? 0 : -1;
}

int32_t Mp3Decoder::readNextHeader() {
    const uint64_t start = nextFramePos_;
    const int32_t parsed = parseHeader(peekWord(start >> 3));
    // A result of -1 does not stop the walk: frameLength_ still holds the last good length, and
    // the next position is reckoned from that.
    if (parsed == -2) return -1;  // a reserved header: the stream ends here
    bitPos_ = start + 32;
    // A frame needs its header at least, so a bad length can never stall the walk.
    nextFramePos_ = bitPos_ + 8 * static_cast<uint64_t>(std::max<int32_t>(frameLength_, 0));
    return 0;
}

void Mp3Decoder::setStreamConstants() {
    const bool half = GetMp3HalfRate();
    int32_t samples = layer_ == 1 ? 384 : 1152;
    if (layer_ == 3 && lsf_) samples = 576;
    // Two bytes per sample: a stereo MPEG-1 Layer III frame is 2 * 1152 * 2 = 4608 bytes, or 2304
    // at half rate.
    pcmBytesPerFrame_ = static_cast<int32_t>(channels_) * samples * 2;
    if (half) pcmBytesPerFrame_ /= 2;
    granules_ = lsf_ ? 1 : 2;
    openLayer_ = layer_;
}

int32_t Mp3Decoder::open(const uint8_t* data, size_t size) {
    if (open_) close();
    open_ = true;
    // The data is not copied, so it must outlive decoding.
    data_ = data;
    size_ = data ? size : 0;
    ended_ = false;
    if (readFirstHeader() != 0) return -1;
    beginStream();
    return 0;
}

void Mp3Decoder::beginStream() {
    std::memset(hist16Pairs_, 0, sizeof(hist16Pairs_));
    std::memset(hist16Odd_, 0, sizeof(hist16Odd_));
    silentBlocks_[0] = silentBlocks_[1] = 16;
    std::memset(histFloat_, 0, sizeof(histFloat_));
    started_ = false;
    setStreamConstants();
    blockCounter_ = 1;
    frameStart_ = 0;
    nonzero_[0] = nonzero_[1] = 576;
    std::memset(overlap_, 0, sizeof(overlap_));
    // A new stream: whatever the reservoir held belongs to the old one.
    reservoir_.bits = 0;
    reservoir_.writeIndex = 0;
    // Must follow setStreamConstants, because it uses the new frame size to mark the PCM buffer as
    // used up.
    rewind();
}

// Sets up the stream constants from a header alone; with no data attached, every later bit read
// gives zero.
int32_t Mp3Decoder::openFromHeaderWord(uint32_t header, int32_t) {
    if (open_) close();
    open_ = true;
    data_ = nullptr;
    size_ = 0;
    ended_ = false;
    if (parseHeader(header) != 0) return -1;
    beginStream();
    return 0;
}

void Mp3Decoder::rewind() {
    // A read position at the frame's end means nothing is left to deliver, so the next decode call
    // starts with a fresh frame. started_ is untouched, so a rewind alone does not skip the delay
    // again.
    readPos_ = pcmBytesPerFrame_;
    bitPos_ = 0;
    nextFramePos_ = 0;
    ended_ = false;
}

void Mp3Decoder::close() { open_ = false; }

int32_t Mp3Decoder::decodeFrame() {
    if (ended_ || readNextHeader() != 0) {
        ended_ = true;
        bitPos_ = std::max<uint64_t>(bitPos_, size_ * 8);
        return -1;
    }
    // A protection bit of 0 means a 16-bit CRC follows the header; it is stepped over, not
    // checked.
    if (protection_ == 0) getBits(16);
    switch (layer_) {
    case 3: decodeLayer3(pcm_); break;
    case 2: decodeLayer2(pcm_); break;
    case 1: decodeLayer1(pcm_); break;
    default: break;
    }
    return 0;
}

int32_t Mp3Decoder::decode(uint8_t* out, int32_t count) {
    if (!open_ || pcmBytesPerFrame_ <= 0) return 0;
    int32_t produced = 0;
    while (produced < count) {
        if (readPos_ >= pcmBytesPerFrame_) {
            if (decodeFrame() < 0) return produced;
            if (!started_) {
                started_ = true;
                // These are bytes per channel, so 2210 is 1105 samples. The layer found at open is
                // used, since layer_ changes with each header.
                const int32_t skip = openLayer_ == 1 ? 1090 : openLayer_ == 2 ? 962 : 2210;
                readPos_ = static_cast<int32_t>(channels_) * skip;
                // The delay can be longer than a frame: stereo Layer III at the lower frequencies
                // skips 4420 bytes of 2304-byte frames, so one more frame is decoded and delivery
                // starts at byte 2116.
                while (readPos_ > pcmBytesPerFrame_) {
                    if (decodeFrame() < 0) return produced;
                    readPos_ -= pcmBytesPerFrame_;
                }
            } else {
                readPos_ = 0;
            }
        }
        const int32_t n = std::min(pcmBytesPerFrame_ - readPos_, count - produced);
        std::memcpy(out + produced, reinterpret_cast<const uint8_t*>(pcm_) + readPos_, n);
        readPos_ += n;
        produced += n;
    }
    return produced;
}

}  // namespace kz::mpeg
