// Layers I and II: allocations, scale factors and samples read straight from the frame, requantised
// by one multiplication and passed block by block to the float synthesis.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "media/mpeg/mp3_decoder.h"
#include "media/mpeg/mp3_tables.h"

namespace kz::mpeg {

namespace {

// Lookup values that depend on no stream, so one const copy serves every decoder. Both layers
// index scale with a 6-bit scale factor; groups is for Layer II only.
struct Layer12Tables {
    float scale[64];
    // Degrouped values of the 3-, 5- and 9-level codewords (first value in the lowest digit); codewords
    // beyond the levels' range clamp each digit to the largest level.
    uint8_t groups[3][1024][3];

    Layer12Tables() {
        // Three steps halve the factor: index 0 gives 2.0, index 3 gives 1.0 and index 6 gives
        // 0.5.
        for (int i = 0; i < 64; ++i) scale[i] = static_cast<float>(2.0 * std::pow(2.0, -i / 3.0));
        const int levels[3] = {3, 5, 9};
        // One entry for each possible 5-, 7- or 10-bit codeword; entries past a group's size are
        // not filled.
        const int sizes[3] = {32, 128, 1024};
        for (int g = 0; g < 3; ++g)
            for (int c = 0; c < sizes[g]; ++c) {
                int rest = c;
                for (int d = 0; d < 3; ++d) {
                    // The last digit is the whole remainder, so it is the one that can exceed the
                    // range. With 3 levels, codeword 14 gives 2, 1, 1, while 31 gives 1, 1 and a
                    // remainder of 3, clamped to 2.
                    const int digit = d < 2 ? rest % levels[g] : rest;
                    groups[g][c][d] = static_cast<uint8_t>(std::min(digit, levels[g] - 1));
                    rest /= levels[g];
                }
            }
    }
};

const Layer12Tables& Layer12TablesOnce() {
    static const Layer12Tables t;
    return t;
}

// The order must match the levels array in Layer12Tables. Any count other than 3 or 5 lands on the
// 9-level table, so call it for grouped classes only.
int GroupIndex(uint32_t levels) { return levels == 3 ? 0 : levels == 5 ? 1 : 2; }

}  // namespace

// Reads all allocations, then all scale factors, then twelve blocks of samples; this is the bit
// order of the frame, so the loops cannot be merged. Nothing is synthesised until every sample has
// been read.
int32_t Mp3Decoder::decodeLayer1(int16_t* out) {
    const Layer12Tables& t = Layer12TablesOnce();
    const int channels = static_cast<int>(channels_);
    // In joint stereo, subbands from bound on carry one set of samples for both channels: modeExt_
    // 2 gives 4 + 8 = 12.
    const int bound = mode_ == 1 ? std::min<int>(4 + 4 * modeExt_, 32) : 32;
    uint8_t alloc[2][32] = {};
    uint8_t scf[2][32] = {};
    for (int sb = 0; sb < 32; ++sb) {
        if (sb < bound || channels == 1) {
            for (int ch = 0; ch < channels; ++ch) alloc[ch][sb] = static_cast<uint8_t>(getBits(4));
        } else {
            alloc[0][sb] = alloc[1][sb] = static_cast<uint8_t>(getBits(4));
        }
    }
    // Each channel has its own scale factor even where the allocation is shared, which lets a
    // shared subband differ in level between left and right.
    for (int sb = 0; sb < 32; ++sb)
        for (int ch = 0; ch < channels; ++ch)
            if (alloc[ch][sb]) scf[ch][sb] = static_cast<uint8_t>(getBits(6));
    // Each subband's step 2 / (2^(a + 1) - 1) and scale factor, once for the frame's twelve blocks.
    float step[2][32] = {}, scale[2][32] = {};
    for (int sb = 0; sb < 32; ++sb)
        for (int ch = 0; ch < channels; ++ch)
            if (alloc[ch][sb]) {
                step[ch][sb] = 2.0f / static_cast<float>((1 << (alloc[ch][sb] + 1)) - 1);
                scale[ch][sb] = t.scale[scf[ch][sb]];
            }
    float samples[12][2][32] = {};
    for (int block = 0; block < 12; ++block) {
        for (int sb = 0; sb < 32; ++sb) {
            const int loops = (channels == 2 && sb >= bound) ? 1 : channels;
            for (int ch = 0; ch < loops; ++ch) {
                const int a = alloc[ch][sb];
                // An unallocated subband has no bits in the frame; its samples stay at the zero
                // they were initialised to.
                if (!a) continue;
                const int32_t raw = static_cast<int32_t>(getBits(a + 1));
                // Centres the code around zero. For a = 1 the step is 2/3, so raw 0, 1 and 2
                // become -2/3, 0 and 2/3 before scaling.
                const float fraction = static_cast<float>(raw - (1 << a) + 1) * step[ch][sb];
                samples[block][ch][sb] = fraction * scale[ch][sb];
                if (loops == 1 && channels == 2) samples[block][1][sb] = fraction * scale[1][sb];
            }
        }
    }
    synthesisFloatBlocks(out, 12, samples, false);
    return 0;
}

// Advances the bit position by one granule, so calls must follow stream order. Subbands without an
// allocation, or from limit on, are not written: the caller has to pass zeroed samples.
void Mp3Decoder::readLayer2Samples(const Layer2Class (*classes)[32], int limit, int bound, const uint8_t (*scf)[32][3],
                                   int part, float (*samples)[2][32]) {
    const Layer12Tables& t = Layer12TablesOnce();
    const int channels = static_cast<int>(channels_);
    for (int sb = 0; sb < limit; ++sb) {
        const int loops = (channels == 2 && sb >= bound) ? 1 : channels;
        for (int ch = 0; ch < loops; ++ch) {
            const Layer2Class& c = classes[ch][sb];
            if (!c.bits) continue;
            int32_t values[3];
            if (c.group >= 0) {
                const uint8_t* digits = t.groups[c.group][getBits(c.bits)];
                for (int i = 0; i < 3; ++i) values[i] = digits[i];
            } else if (c.bits <= 8) {
                // The three samples in one read.
                const uint32_t all = getBits(3 * c.bits);
                // The limit of 8 bits comes from getBits, which takes at most 24 at once. The
                // first sample sits highest: with 4 bits each the shifts are 8, 4 and 0.
                const uint32_t mask = (1u << c.bits) - 1;
                for (int i = 0; i < 3; ++i) values[i] = static_cast<int32_t>((all >> ((2 - i) * c.bits)) & mask);
            } else {
                for (int i = 0; i < 3; ++i) values[i] = static_cast<int32_t>(getBits(c.bits));
            }
            const float scale = t.scale[scf[ch][sb][part]];
            // Used only for a shared subband; in mono this row exists but holds zeros.
            const float scaleRight = t.scale[scf[1][sb][part]];
            for (int i = 0; i < 3; ++i) {
                const float fraction = static_cast<float>(values[i] - c.middle) * c.step;
                samples[i][ch][sb] = fraction * scale;
                if (loops == 1 && channels == 2) samples[i][1][sb] = fraction * scaleRight;
            }
        }
    }
}

int32_t Mp3Decoder::decodeLayer2(int16_t* out) {
    const int channels = static_cast<int>(channels_);
    int tableIndex = 4;
    // The table follows the bitrate per channel: 192 over two channels is 96, which picks table 1
    // at 44100 Hz but table 0 at 48000 Hz. Lower sampling frequencies keep table 4.
    if (!lsf_) {
        const uint32_t perChannel = bitrate_ / channels_;
        if (perChannel <= 48) tableIndex = sampleRate_ == 32000 ? 3 : 2;
        else if (perChannel <= 80) tableIndex = 0;
        else tableIndex = sampleRate_ == 48000 ? 0 : 1;
    }
    const tables::AllocationTable& table = tables::kAllocationTables[tableIndex];
    const int limit = table.limit;
    // Capped at limit, since a small table may end below the joint stereo bound.
    const int bound = mode_ == 1 ? std::min<int>(4 + 4 * modeExt_, limit) : limit;

    uint8_t alloc[2][32] = {};
    uint8_t scfsi[2][32] = {};
    uint8_t scf[2][32][3] = {};
    for (int sb = 0; sb < limit; ++sb) {
        // The allocation's width depends on the subband's row, so a wrong table would misplace
        // every later field.
        const int width = tables::kAllocationRows[table.rows[sb]].width;
        if (sb < bound) {
            for (int ch = 0; ch < channels; ++ch) alloc[ch][sb] = static_cast<uint8_t>(getBits(width));
        } else {
            alloc[0][sb] = static_cast<uint8_t>(getBits(width));
            alloc[1][sb] = alloc[0][sb];
        }
    }
    // All the selectors precede the first scale factor, hence a separate pass.
    for (int sb = 0; sb < limit; ++sb)
        for (int ch = 0; ch < channels; ++ch)
            if (alloc[ch][sb]) scfsi[ch][sb] = static_cast<uint8_t>(getBits(2));
    for (int sb = 0; sb < limit; ++sb)
        for (int ch = 0; ch < channels; ++ch) {
            if (!alloc[ch][sb]) continue;
            uint8_t* s = scf[ch][sb];
            // The selector tells which of the frame's three parts share a factor, costing 18, 12,
            // 6 or 12 bits for 0 to 3.
            switch (scfsi[ch][sb]) {
            case 0: s[0] = getBits(6); s[1] = getBits(6); s[2] = getBits(6); break;
            case 1: s[0] = s[1] = getBits(6); s[2] = getBits(6); break;
            case 2: s[0] = s[1] = s[2] = getBits(6); break;
            default: s[0] = getBits(6); s[1] = s[2] = getBits(6); break;
            }
        }

    // Each allocation's class, its step and middle, once for the frame's twelve granules.
    Layer2Class classes[2][32] = {};
    for (int sb = 0; sb < limit; ++sb)
        for (int ch = 0; ch < channels; ++ch) {
            if (!alloc[ch][sb]) continue;
            const tables::QuantClass& qc =
                tables::kQuantClasses[tables::kAllocationRows[table.rows[sb]].classes[alloc[ch][sb]]];
            Layer2Class& c = classes[ch][sb];
            c.bits = qc.bits;
            c.group = qc.grouped ? GroupIndex(qc.levels) : -1;
            c.step = 2.0f / static_cast<float>(qc.levels);
            // With 3 levels the middle is 1, so values 0, 1 and 2 become -2/3, 0 and 2/3 in
            // readLayer2Samples.
            c.middle = static_cast<int32_t>(qc.levels - 1) / 2;
        }
    float samples[36][2][32] = {};
    // Four granules share a scale-factor part: granule 5 uses part 1 and fills blocks 15 to 17.
    for (int granule = 0; granule < 12; ++granule)
        readLayer2Samples(classes, limit, bound, scf, granule / 4, samples + 3 * granule);
    synthesisFloatBlocks(out, 36, samples, false);
    return 0;
}

}  // namespace kz::mpeg
