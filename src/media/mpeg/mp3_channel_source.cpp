// Per-channel float sources over one decoder: the channel-0 source owns the decoder and a buffer of
// 4096 samples that the other channels' sources read their samples from.
#include <algorithm>
#include <cstring>
#include <new>

#include "media/mpeg/mp3_decoder.h"

namespace kz::mpeg {

// Splits one decoder's interleaved 16-bit output into separate float readers, one per channel.
// Opening channel 0 builds the decoder and its sample block and publishes the block through a
// global pointer that the other channels pick up, so channel 0 must open first. Each round of
// reads must also begin with channel 0, since only its read refills the samples the others then
// take.
bool Mp3ArenaOwns(const void* p);

struct Mp3SharedBlock {
    Mp3Decoder* decoder = nullptr;
    int16_t samples[Mp3ChannelSource::kBufferSamples] = {};
};

namespace {

Mp3SharedBlock* g_sharedBlock = nullptr;

void* Allocate(size_t n) {
    if (Mp3Arena::ready()) return Mp3Arena::allocate(static_cast<uint32_t>(n));
    return ::operator new(n, std::nothrow);
}

// The address picks the allocator, not whether an arena is ready now, so memory taken from the
// heap before an arena was set up still goes back to the heap.
void Release(void* p) {
    if (Mp3ArenaOwns(p)) Mp3Arena::free(p);
    else ::operator delete(p);
}

void CloseSource(Mp3SourceRecord* source) {
    if (source->channel != 0 || !source->shared) {
        source->shared = nullptr;
        return;
    }
    Mp3SharedBlock* block = source->shared;
    if (block->decoder) {
        block->decoder->close();
        block->decoder->~Mp3Decoder();
        Release(block->decoder);
    }
    // A later channel-0 open may have published its own block, which must stay visible.
    if (g_sharedBlock == block) g_sharedBlock = nullptr;
    block->~Mp3SharedBlock();
    Release(block);
    source->shared = nullptr;
}

int32_t ReadSource(Mp3SourceRecord* source, int32_t count, float* out) {
    if (!source->shared || source->delivered >= source->total) {
        CloseSource(source);
        return -1;
    }
    const int32_t channels = std::clamp(source->channelCount, 1, 2);
    count = std::max(count, 0);
    // The shared buffer holds 4096 samples of all channels: a larger count gets zeros past it.
    const int32_t fits = std::min(count, Mp3ChannelSource::kBufferSamples / channels);
    // With two channels, a count of 3000 gives fits = 2048: up to 2048 real samples, then 952
    // zeros, and delivered grows by the real ones only.
    const int32_t real = std::min(fits, source->total - source->delivered);
    Mp3SharedBlock* block = source->shared;
    if (source->channel == 0 && block->decoder)
        block->decoder->decode(reinterpret_cast<uint8_t*>(block->samples), fits * 2 * channels);
    // In a mono stream a channel-1 source reads the single channel instead of the next sample.
    const int channel = std::min<int>(source->channel, channels - 1);
    for (int32_t i = 0; i < real; ++i) out[i] = block->samples[i * channels + channel] / 32768.0f;
    std::fill(out + real, out + count, 0.0f);
    source->delivered += real;
    return 1;
}

int32_t SourcePosition(const Mp3SourceRecord* source) { return source->delivered; }

}  // namespace

int32_t Mp3ChannelSource::open(Mp3SourceRecord* source, const Mp3SourceDescription& description) {
    source->read = ReadSource;
    source->close = CloseSource;
    source->channelCount = description.channelCount;
    source->delivered = 0;
    source->total = description.totalSamples;
    source->shared = nullptr;
    if (description.positionGetter) *description.positionGetter = SourcePosition;
    if (source->channel != 0) {
        source->shared = g_sharedBlock;
        return source->shared ? 0 : -1;
    }
    void* blockMemory = Allocate(sizeof(Mp3SharedBlock));
    if (!blockMemory) return -1;
    auto* block = new (blockMemory) Mp3SharedBlock();
    void* decoderMemory = Allocate(sizeof(Mp3Decoder));
    if (!decoderMemory) {
        Release(block);
        return -1;
    }
    block->decoder = new (decoderMemory) Mp3Decoder();
    source->shared = block;
    if (block->decoder->open(description.data, description.size) != 0) {
        CloseSource(source);
        return -1;
    }
    // Published only after the decoder has opened, so the other channels cannot attach to a block
    // that the failure path above has released.
    g_sharedBlock = block;
    return 0;
}

}  // namespace kz::mpeg
