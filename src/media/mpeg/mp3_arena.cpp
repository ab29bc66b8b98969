// First-fit allocator over one caller's block: a header at the start, the allocations after it and a
// table of {offset, size} records in address order growing down from the block's end.
#include <algorithm>
#include <cstring>
#include <new>

#include "media/mpeg/mp3_decoder.h"

namespace kz::mpeg {

namespace {

struct ArenaHeader {
    uint32_t size;
    uint32_t areaStart;    // from the block's start, a multiple of 4
    uint32_t count;        // records in the table
    uint32_t minDistance;  // smallest room ever left between an allocation's end and the limit
};

struct Record {
    uint32_t offset;  // from the area's start
    uint32_t size;
};

uint8_t* g_block = nullptr;

ArenaHeader* Header() { return reinterpret_cast<ArenaHeader*>(g_block); }
Record* RecordAt(uint32_t i) { return reinterpret_cast<Record*>(g_block + Header()->size - 8 * (i + 1)); }
// The limit as an offset from the area's start, lowered by the table (and one more record for a new one).
int64_t Limit(uint32_t records) {
    const ArenaHeader* h = Header();
    return static_cast<int64_t>(h->size) - 35 - 8 * static_cast<int64_t>(records) - h->areaStart;
}

}  // namespace

void Mp3Arena::init(void* block, uint32_t size) {
    g_block = nullptr;
    if (!block || size < 64) return;
    g_block = static_cast<uint8_t*>(block);
    ArenaHeader* h = Header();
    h->size = size;
    h->areaStart = (24 + 3) & ~3u;
    h->count = 0;
    h->minDistance = size - 3;
}

bool Mp3Arena::ready() { return g_block != nullptr; }

void* Mp3Arena::allocate(uint32_t n) {
    if (!g_block) return nullptr;
    ArenaHeader* h = Header();
    const int64_t want = (static_cast<int64_t>(n) + 3) & ~int64_t(3);
    const int64_t limit = Limit(h->count + 1);
    int64_t start = 0;
    uint32_t at = 0;
    for (; at <= h->count; ++at) {
        const int64_t gapEnd = at < h->count ? static_cast<int64_t>(RecordAt(at)->offset) : limit;
        if (std::min(gapEnd, limit) - start >= want) break;
        if (at < h->count) start = static_cast<int64_t>(RecordAt(at)->offset) + RecordAt(at)->size;
    }
    if (at > h->count) return nullptr;
    // Shift the records from `at` on one place further down to keep address order.
    for (uint32_t i = h->count; i > at; --i) *RecordAt(i) = *RecordAt(i - 1);
    *RecordAt(at) = Record{static_cast<uint32_t>(start), static_cast<uint32_t>(want)};
    ++h->count;
    const int64_t distance = limit - (start + want);
    if (distance < h->minDistance) h->minDistance = static_cast<uint32_t>(distance);
    return g_block + h->areaStart + start;
}

void Mp3Arena::free(void* p) {
    if (!g_block || !p) return;
    ArenaHeader* h = Header();
    const uint8_t* bytes = static_cast<const uint8_t*>(p);
    if (bytes < g_block + h->areaStart || bytes >= g_block + h->size) return;
    const uint32_t offset = static_cast<uint32_t>(bytes - (g_block + h->areaStart));
    for (uint32_t i = 0; i < h->count; ++i) {
        if (RecordAt(i)->offset != offset) continue;
        for (uint32_t j = i; j + 1 < h->count; ++j) *RecordAt(j) = *RecordAt(j + 1);
        --h->count;
        return;
    }
}

int32_t Mp3Arena::usage() {
    if (!g_block) return 0;
    const ArenaHeader* h = Header();
    return static_cast<int32_t>((static_cast<uint64_t>(h->size) - h->minDistance) * 100 / h->size);
}

bool Mp3ArenaOwns(const void* p) {
    if (!g_block) return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(p);
    return bytes >= g_block && bytes < g_block + Header()->size;
}

}  // namespace kz::mpeg
