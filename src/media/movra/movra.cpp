// Movra's sound, LZ, bit-field, vector-quantised frame and palette routines.
#include "media/movra/movra.h"

#include <algorithm>
#include <cstring>

namespace kz::movra {

namespace {

constexpr int16_t kSteps[89] = {
    7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60, 66,
    73, 80, 88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408, 449,
    494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066, 2272, 2499,
    2749, 3024, 3327, 3660, 4026, 4428, 4871, 5358, 5894, 6484, 7132, 7845, 8630, 9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Step index changes by the code's low three bits, times 64: -64 is one step down, 512 is eight
// steps up.
constexpr int32_t kIndexChanges[8] = {-64, -64, -64, -64, 128, 256, 384, 512};

// Predictor change for each step and 4-bit code, worked out once so that decoding is a lookup. Bit
// 3 is the sign, and each fraction of the step is truncated separately: step 7 with code 7 gives 0
// + 7 + 3 + 1 = 11, and code 15 gives -11.
struct AdpcmTable {
    int32_t difference[89][16];
    AdpcmTable() {
        for (int k = 0; k < 89; ++k)
            for (int n = 0; n < 16; ++n) {
                const int step = kSteps[k];
                int d = step / 8;
                if (n & 4) d += step;
                if (n & 2) d += step / 2;
                if (n & 1) d += step / 4;
                difference[k][n] = (n & 8) ? -d : d;
            }
    }
};
const AdpcmTable kAdpcm;

// One code: the new predictor and step index (times 64).
inline void AdpcmStep(int code, int32_t& predictor, int32_t& stepIndex) {
    // 5632 is 88 * 64, the last row of the table; clamping first keeps a caller's out-of-range
    // state from indexing outside it. The difference uses the step from before this code's own
    // change.
    const int k = std::clamp(stepIndex, 0, 5632) >> 6;
    predictor = std::clamp(predictor + kAdpcm.difference[k][code], -32768, 32767);
    stepIndex = std::clamp(stepIndex + kIndexChanges[code & 7], 0, 5632);
}

uint8_t g_palette[256 * 3];
MovraTables g_tables;

}  // namespace

MovraTables& MovraUserTables() { return g_tables; }
// The pointer stays valid, and a later MovraSetPalette shows through it.
const uint8_t* MovraPalette() { return g_palette; }

uint32_t MovraAdpcmDecodeMono(uint32_t startIndex, const uint8_t* source, size_t sourceSize, int16_t* out,
                              uint32_t count, int32_t* predictorVar, int32_t* stepVar) {
    // Just the low 16 bits count on entry, sign-extended, so 0xFFFF is taken as -1.
    int32_t predictor = static_cast<int16_t>(*predictorVar & 0xFFFF);
    int32_t stepIndex = *stepVar;
    size_t at = 0;
    // The high nibble comes first in a byte; an odd start skips it, so two source bytes then give
    // three samples.
    bool low = startIndex & 1;
    uint32_t done = 0;
    for (; done < count && at < sourceSize; ++done) {
        const int code = low ? source[at] & 15 : source[at] >> 4;
        if (low) ++at;
        low = !low;
        AdpcmStep(code, predictor, stepIndex);
        out[done] = static_cast<int16_t>(predictor);
    }
    *predictorVar = predictor;
    *stepVar = std::clamp(stepIndex, 0, 5632);
    return done;
}

uint32_t MovraAdpcmDecodeStereo(const uint8_t* source, size_t sourceSize, int16_t* out, uint32_t frames,
                                uint32_t* predictors, uint32_t* stepIndices) {
    // Each packed word holds left in its low half and right in its high half; the predictors are
    // signed, the step indices are not.
    int32_t left = static_cast<int16_t>(*predictors & 0xFFFF), right = static_cast<int16_t>(*predictors >> 16);
    int32_t leftStep = static_cast<int32_t>(*stepIndices & 0xFFFF), rightStep = static_cast<int32_t>(*stepIndices >> 16);
    uint32_t done = 0;
    for (; done < frames && done < sourceSize; ++done) {
        AdpcmStep(source[done] >> 4, left, leftStep);
        AdpcmStep(source[done] & 15, right, rightStep);
        out[2 * done] = static_cast<int16_t>(left);
        out[2 * done + 1] = static_cast<int16_t>(right);
    }
    *predictors = (static_cast<uint32_t>(right & 0xFFFF) << 16) | static_cast<uint32_t>(left & 0xFFFF);
    *stepIndices = (static_cast<uint32_t>(rightStep) << 16) | static_cast<uint32_t>(leftStep);
    return done;
}

uint32_t MovraDecompress(const uint8_t* source, size_t sourceSize, uint8_t* destination, size_t destinationSize,
                         int decompress) {
    if (!source || sourceSize < 5) return 0;
    // Bit 0 of the first byte marks a longer header, which puts the 24-bit big-endian size at
    // offset 5 instead of 2.
    size_t at = (source[0] & 1) ? 5 : 2;
    if (at + 3 > sourceSize) return 0;
    const uint32_t size = (uint32_t(source[at]) << 16) | (uint32_t(source[at + 1]) << 8) | source[at + 2];
    at += 3;
    if (!decompress) return size;
    if (!destination) return 0;
    size_t out = 0;
    for (;;) {
        if (at >= sourceSize) return 0;
        const uint8_t b0 = source[at];
        size_t commandBytes = 1, literals = 0, length = 0, distance = 0;
        bool end = false;
        // Gives -1 past the source, so testing a command's last byte covers the ones before it.
        auto byte = [&](size_t i) -> int { return at + i < sourceSize ? source[at + i] : -1; };
        // Two bytes: 0 to 3 literals, then a copy of 3 to 10 bytes from up to 1024 back. For 0x25
        // 0x10 that is 1 literal, length 1 + 3 = 4 and distance 256 + 16 + 1 = 273.
        if (b0 < 0x80) {
            commandBytes = 2;
            if (byte(1) < 0) return 0;
            literals = b0 & 3;
            length = ((b0 >> 2) & 7) + 3;
            distance = ((size_t(b0) >> 5) << 8 | size_t(byte(1))) + 1;
        } else if (b0 < 0xC0) {
            // Three bytes: a copy of 4 to 67 bytes from up to 16384 back, with the literal count
            // in the top two bits of the second byte.
            commandBytes = 3;
            if (byte(2) < 0) return 0;
            literals = size_t(byte(1)) >> 6;
            length = (b0 & 0x3F) + 4;
            distance = ((size_t(byte(1)) & 0x3F) << 8 | size_t(byte(2))) + 1;
        } else if (b0 < 0xE0) {
            // Four bytes: a copy of 5 to 1028 bytes from up to 131072 back; bit 4 of the first
            // byte is the distance's top bit.
            commandBytes = 4;
            if (byte(3) < 0) return 0;
            literals = b0 & 3;
            length = ((size_t(b0 >> 2) & 3) << 8 | size_t(byte(3))) + 5;
            distance = ((size_t(b0 >> 4) & 1) << 16 | size_t(byte(1)) << 8 | size_t(byte(2))) + 1;
        } else if (b0 < 0xFC) {
            // Literals alone, 4 to 112 in steps of four; length and distance stay 0, so the copy
            // below does nothing.
            literals = (size_t(b0 & 0x1F) + 1) * 4;
        } else {
            literals = b0 & 3;
            end = true;
        }
        at += commandBytes;
        // Written as subtractions because at and out never exceed their sizes here, so neither
        // side can wrap.
        if (literals > sourceSize - at || literals > destinationSize - out) return 0;
        std::memcpy(destination + out, source + at, literals);
        at += literals;
        out += literals;
        if (end) return size;
        // Checked after the literals are added, so a copy may reach back into the literals of its
        // own command.
        if (distance > out || length > destinationSize - out) return 0;
        // Must go byte by byte: when the distance is shorter than the length, the copy reads bytes
        // it has just written. Distance 1 and length 4 repeat the last byte four times.
        for (size_t i = 0; i < length; ++i, ++out) destination[out] = destination[out - distance];
    }
}

void MovraUnpackBits(uint32_t* out, const uint8_t* source, size_t sourceSize, uint32_t count, int width) {
    width = std::clamp(width, 1, 12);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t value = 0;
        // Fields are packed without padding and may cross bytes: at width 5, field 1 takes bits 5
        // to 9, from bytes 0 and 1. The 64-bit position keeps a large count from overflowing.
        const uint64_t first = uint64_t(i) * width;
        for (int b = 0; b < width; ++b) {
            const uint64_t bit = first + b;
            const uint64_t byte = bit >> 3;
            if (byte < sourceSize && ((source[byte] >> (bit & 7)) & 1)) value |= 1u << b;
        }
        out[i] = value;
    }
}

// Indices below motionCount copy a 4x4 block from the reference frame, the others take one from
// the codebook. A failure partway leaves the blocks already written in the destination.
bool MovraDecodeVqBlocks(const MovraVqFrame& f) {
    if (f.pitch != 4 * f.blocksPerRow || f.blocksPerRow <= 0 || f.blockRows <= 0) return false;
    const int64_t frameBytes = int64_t(f.pitch) * 4 * f.blockRows;
    if (!f.destination || int64_t(f.destinationSize) < frameBytes) return false;
    size_t next = 0;
    for (int row = 0; row < f.blockRows; ++row)
        for (int column = 0; column < f.blocksPerRow; ++column) {
            if (next >= f.indexCount) return false;
            const uint32_t index = f.indices[next++];
            const int64_t at = int64_t(row) * 4 * f.pitch + int64_t(column) * 4;
            uint8_t* dst = f.destination + at;
            if (index < f.motionCount) {
                if (!f.offsets || !f.reference) return false;
                // The offset is signed and counts bytes from the block's own position, in a frame
                // with the same pitch.
                const int64_t from = at + f.offsets[index];
                // The block's last byte lies three rows down and four bytes in, so this one test
                // covers all four rows.
                if (from < 0 || from + 3 * int64_t(f.pitch) + 4 > int64_t(f.referenceSize)) return false;
                for (int y = 0; y < 4; ++y) std::memcpy(dst + y * f.pitch, f.reference + from + y * f.pitch, 4);
            } else {
                // Codebook entries are numbered after the motion offsets: with motionCount 256,
                // index 258 is entry 2, at bytes 32 to 47.
                const uint64_t entry = uint64_t(index) - f.motionCount;
                if (!f.codebook || entry >= f.codebookEntries) return false;
                for (int y = 0; y < 4; ++y) std::memcpy(dst + y * f.pitch, f.codebook + entry * 16 + y * 4, 4);
            }
        }
    return true;
}

// Doubles one run of 8-bit pixels sideways, A B becoming A A B B. The destination needs 2 * count
// bytes and must not be the source buffer, since the first write would replace source[1] before it
// is read.
void MovraDoublePixels(const uint8_t* source, uint8_t* destination, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) destination[2 * i] = destination[2 * i + 1] = source[i];
}

// Takes four bytes per entry and ignores the fourth; the shift maps 255 to 63.
void MovraSetPalette(const uint8_t entries[256 * 4]) {
    // Without a VGA port the palette is an array of the 6-bit values the port would receive.
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) g_palette[3 * i + c] = entries[4 * i + c] >> 2;
}

}  // namespace kz::movra
