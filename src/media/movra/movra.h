// Movra: low-level decoding routines for movie and sound data of its own formats: IMA ADPCM sound, a
// byte-oriented LZ decompressor, vector-quantised 8-bit frames and DCT-coded 16x16 macroblocks turned
// into 16- or 32-bit pixels. A flat set of routines over one library-wide state (one thread at a
// time); the caller fills the dequantisation and colour tables. Every routine takes the sizes of the
// buffers it reads and writes and stops at their ends. Standard library only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kz::movra {

// The tables the library's user fills before decoding macroblocks.
struct MovraTables {
    int32_t dequant[64] = {};  // by coefficient position, raster order
    // 7-bit conversion: pixel = y[Y & 127] + u[U & 127] + v[V & 127].
    uint32_t y7[128] = {}, u7[128] = {}, v7[128] = {};
    // Full-range conversion: three per-channel tables indexed by Y, each displaced by the chroma: the
    // first by V, the second by U, the third by U and V together. Indices outside a table clamp to it.
    const uint32_t* channel[3] = {};
    size_t channelSize[3] = {};
    int32_t firstByV[256] = {}, secondByU[256] = {}, thirdByU[256] = {}, thirdByV[256] = {};
};
MovraTables& MovraUserTables();

// The 256-entry palette as 6-bit red, green and blue.
const uint8_t* MovraPalette();

// Decodes up to `count` 4-bit samples of one channel starting at nibble `startIndex` & 1 of `source`;
// returns the samples decoded (fewer when the source ends). `predictor` holds the predictor in its
// low 16 bits, `stepIndex` the step index times 64.
uint32_t MovraAdpcmDecodeMono(uint32_t startIndex, const uint8_t* source, size_t sourceSize, int16_t* out,
                              uint32_t count, int32_t* predictor, int32_t* stepIndex);
// One byte per sample frame (left in the high nibble); predictors and step indices packed left low.
uint32_t MovraAdpcmDecodeStereo(const uint8_t* source, size_t sourceSize, int16_t* out, uint32_t frames,
                                uint32_t* predictors, uint32_t* stepIndices);

// Returns the unpacked size from the header; decompresses into `destination` when `decompress` is not
// 0. Returns 0 for a null or short source and, when decompressing, for data that reaches before the
// output, past the destination or past the source.
uint32_t MovraDecompress(const uint8_t* source, size_t sourceSize, uint8_t* destination, size_t destinationSize,
                         int decompress);

// Expands `count` fields of `width` bits (1 to 12), least significant bit first; bits past the
// source read as 0.
void MovraUnpackBits(uint32_t* out, const uint8_t* source, size_t sourceSize, uint32_t count, int width);

struct MovraVqFrame {
    const uint32_t* indices = nullptr;
    size_t indexCount = 0;
    const uint8_t* reference = nullptr;
    size_t referenceSize = 0;
    uint8_t* destination = nullptr;
    size_t destinationSize = 0;
    uint32_t motionCount = 0;
    const int32_t* offsets = nullptr;  // motionCount byte offsets
    const uint8_t* codebook = nullptr;  // 16 bytes per entry
    size_t codebookEntries = 0;
    int32_t pitch = 0;
    int32_t blocksPerRow = 0;
    int32_t blockRows = 0;
};
// Fills the destination by 4x4 blocks; false (stopping there) at an index or offset outside the
// codebook or the frames, or a pitch other than four times the blocks per row.
bool MovraDecodeVqBlocks(const MovraVqFrame& frame);

void MovraSetBitstream(const uint8_t* source, size_t size);
int32_t MovraReadParameterPair(int32_t* first, int32_t* second);

// One short-code macroblock: 16 rows of 16 pixels at `destination`, `pitch` bytes apart. False when
// the destination is too small.
bool MovraDecodeMacroblockShortCode32(const uint8_t* source, size_t sourceSize, uint8_t* destination,
                                      size_t destinationSize, int32_t pitch);
bool MovraDecodeMacroblockShortCode16(const uint8_t* source, size_t sourceSize, uint8_t* destination,
                                      size_t destinationSize, int32_t pitch);
// One VLC macroblock from the reader; `dc` holds the Y, U and V predictors and is updated.
bool MovraDecodeMacroblockVlc32(uint8_t* destination, size_t destinationSize, int32_t pitch, int32_t dc[3]);
bool MovraDecodeMacroblockVlc16(uint8_t* destination, size_t destinationSize, int32_t pitch, int32_t dc[3]);
bool MovraDecodeMacroblockVlcFull32(uint8_t* destination, size_t destinationSize, int32_t pitch, int32_t dc[3]);
bool MovraDecodeMacroblockVlcFull16(uint8_t* destination, size_t destinationSize, int32_t pitch, int32_t dc[3]);

void MovraDoublePixels(const uint8_t* source, uint8_t* destination, uint32_t count);
void MovraSetPalette(const uint8_t entries[256 * 4]);

// The transform of one 8x8 block of coefficients (raster order) into samples, each shifted right by 17.
void MovraInverseTransform(const int32_t coefficients[64], int32_t out[64]);

}  // namespace kz::movra
