// Arbitrary bytes through Movra's routines: the LZ decompressor, ADPCM, bit fields, vector-quantised
// frames and both macroblock codings, each told the sizes of its buffers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/movra/movra.h"

// Runs each routine once or more on the same bytes; the first byte also serves as the selector
// that varies start values, field width, motion offset and dequantisation scale, and it stays part
// of the data. An empty input still runs everything, with selector 0.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kz::movra;
    const std::vector<uint8_t> input(data, data + size);
    const uint8_t selector = size ? input[0] : 0;

    std::vector<uint8_t> unpacked(size * 4 + 16);
    MovraDecompress(input.data(), input.size(), unpacked.data(), unpacked.size(), 1);

    std::vector<int16_t> samples(2 * size + 2);
    int32_t predictor = selector, step = selector * 64;
    MovraAdpcmDecodeMono(selector, input.data(), input.size(), samples.data(), static_cast<uint32_t>(2 * size + 2),
                         &predictor, &step);
    uint32_t predictors = 0xFFFF8000u, steps = 0x16001600u;
    MovraAdpcmDecodeStereo(input.data(), input.size(), samples.data(), static_cast<uint32_t>(size), &predictors, &steps);

    // The width is 1 to 16 bits, so selector 0x1F asks for 16-bit fields; the count of 64 matches
    // the vector.
    std::vector<uint32_t> fields(64);
    MovraUnpackBits(fields.data(), input.data(), input.size(), 64, (selector & 15) + 1);

    // Indices taken from the input against a small frame, codebook and motion table.
    std::vector<uint32_t> indices(size / 4);
    // Little-endian words; size / 4 drops a tail of one to three bytes, so 10 bytes give two
    // indices.
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = uint32_t(input[4 * i]) | uint32_t(input[4 * i + 1]) << 8 | uint32_t(input[4 * i + 2]) << 16 |
                     uint32_t(input[4 * i + 3]) << 24;
    std::vector<uint8_t> reference(16 * 8), frame(16 * 8), codebook(16 * 3);
    // The first offset spans -128 to 127, so it can be negative.
    const int32_t offsets[2] = {static_cast<int32_t>(selector) - 128, 4};
    MovraVqFrame vq{indices.data(), indices.size(), reference.data(), reference.size(), frame.data(), frame.size(),
                    2, offsets, codebook.data(), 3, 16, 4, 2};
    MovraDecodeVqBlocks(vq);

    auto& tables = MovraUserTables();
    // Rewritten on every run because the tables outlive the call; the largest entry is 64 * 1000 *
    // 256 = 16,384,000.
    for (int i = 0; i < 64; ++i) tables.dequant[i] = (i + 1) * 1000 * (selector + 1);
    std::vector<uint8_t> pixels(64 * 16);
    MovraDecodeMacroblockShortCode32(input.data(), input.size(), pixels.data(), pixels.size(), 64);
    // The calls below take no input pointer, so the stream must be set first.
    MovraSetBitstream(input.data(), input.size());
    int32_t dc[3] = {0, 0, 0}, a = 0, b = 0;
    MovraReadParameterPair(&a, &b);
    for (int i = 0; i < 4; ++i) {
        MovraDecodeMacroblockVlc32(pixels.data(), pixels.size(), 64, dc);
        MovraDecodeMacroblockVlcFull16(pixels.data(), pixels.size(), 32, dc);
    }
    return 0;
}
