/*
 * Finds art and gump records by entry number and hands out pointers to their bytes without copying
 * them. A request by tile id goes through GetArtImage to the fetch of its kind, which fills one
 * holder by way of LookupArtRecord and empties it again if the record fails its check. Patches
 * take the opposite way, from ApplyArtPatch through StoreArtPatch to the sink or the files.
 * Whatever changes the source or the stored records has to clear the cache, since holders would
 * otherwise keep pointers to the former bytes.
 */
#include "graphics/art_cache.h"

#include <memory>

#include "base/data_files.h"
#include "graphics/checked_records.h"
#include "graphics/rle_art.h"

namespace {

ArtRecordSource g_artSource;
ArtPatchSink g_patchSink;
std::unique_ptr<ArtCache> g_artCache;
// Whether each static graphic's record passed the run check.
CheckedRecords<bool, 4096> g_checkedStatics;

// Empties the holder before the lookup, so a failed fetch leaves no earlier record behind in it.
const ArtRecordHolder* Fill(ArtRecordHolder& holder, ArtFile file, uint32_t entry) {
  holder = ArtRecordHolder{};
  uint32_t length = 0, extra = 0;
  const uint8_t* data = LookupArtRecord(file, entry, length, extra);
  if (!data) return nullptr;
  holder.data = data;
  holder.length = length;
  holder.extra = extra;
  return &holder;
}

bool IsWordAligned(const uint8_t* data) { return reinterpret_cast<uintptr_t>(data) % alignof(uint16_t) == 0; }

}  // namespace

const uint8_t* LookupArtRecord(ArtFile file, uint32_t entry, uint32_t& length, uint32_t& extra) {
  length = 0;
  extra = 0;
  if (g_artSource) return g_artSource(file, entry, length, extra);
  // The indexed lookup takes a signed int, in which larger entries would turn negative.
  if (entry > 0x7FFFFFFFu) return nullptr;
  const bool art = file == ArtFile::Art;
  return GetIndexedData(art ? kArtIndexRow : kGumpIndexRow, art ? kArtDataRow : kGumpDataRow,
                        static_cast<int>(entry), &length, &extra);
}

void SetArtRecordSource(ArtRecordSource source) {
  // The holders may still point into the former source's memory, hence the clear that follows.
  g_artSource = std::move(source);
  GetArtCache().clear();
}

ArtCache& GetArtCache() {
  if (!g_artCache) g_artCache = std::make_unique<ArtCache>();
  return *g_artCache;
}

const ArtRecordHolder* ArtCache::fetchLand(uint32_t landId) {
  const ArtRecordHolder* holder = Fill(m_land, ArtFile::Art, landId);
  // The land blitters read the whole diamond: a shorter record is a missing one.
  if (holder && (holder->length < kLandArtBytes || !IsWordAligned(holder->data))) {
    m_land = ArtRecordHolder{};
    return nullptr;
  }
  return holder;
}

const ArtRecordHolder* ArtCache::fetchStatic(uint32_t graphic) {
  const ArtRecordHolder* holder = Fill(m_static, ArtFile::Art, kStaticArtBase + graphic);
  // The run check is passed as a callback along with the graphic and its record, so
  // g_checkedStatics can keep the verdict for that graphic.
  if (holder && !g_checkedStatics.of(graphic, *holder, [&] { return IsValidRleArt(holder->data, holder->length); })) {
    m_static = ArtRecordHolder{};
    return nullptr;
  }
  return holder;
}

const ArtRecordHolder* ArtCache::fetchGump(uint32_t gumpId) { return Fill(m_gump, ArtFile::Gump, gumpId); }

void ArtCache::clear() {
  // Moving the generation on marks what was learnt about earlier records as out of date.
  ++m_generation;
  m_land = ArtRecordHolder{};
  m_static = ArtRecordHolder{};
  m_gump = ArtRecordHolder{};
}

// Only the pointer is returned, without the length, so callers depend on the checks made in the
// fetches. Tile id 0x4005 is fetched as static graphic 5, which reads entry 0x4005.
const uint16_t* GetArtImage(uint32_t tileId) {
  const ArtRecordHolder* holder =
      tileId < kStaticArtBase ? GetArtCache().fetchLand(tileId) : GetArtCache().fetchStatic(tileId - kStaticArtBase);
  return holder ? reinterpret_cast<const uint16_t*>(holder->data) : nullptr;
}

const uint16_t* FetchLandArtOrFallback(uint32_t landId) {
  // The mask drops the top bit: 0x8123 reads land art 0x123, while 0xC123 becomes 0x4123, which is
  // no land tile, and falls back to art 0.
  const uint32_t id = landId & 0x7FFF;
  const uint16_t* record = id < kStaticArtBase ? GetArtImage(id) : nullptr;
  return record ? record : GetArtImage(0);
}

const uint16_t* FetchStaticArtOrFallback(uint32_t graphic) {
  const uint16_t* record = graphic <= 0xFFFF ? GetArtImage(kStaticArtBase + graphic) : nullptr;
  return record ? record : GetArtImage(kStaticArtBase);
}

void StoreArtPatch(uint32_t entry, uint32_t extra, const uint8_t* data, uint32_t length) {
  if (g_patchSink) {
    g_patchSink(entry, extra, data, length);
    return;
  }
  // A null record with length 0 writes an empty entry.
  WritePatch(kArtIndexRow, kArtDataRow, static_cast<int>(entry), extra, data, data ? static_cast<int32_t>(length) : -1);
}

void SetArtPatchSink(ArtPatchSink sink) { g_patchSink = std::move(sink); }

// Returns 0 with nothing stored when the id is outside 0..0xFFFF or the record is too short. The
// length argument matters only as -1; otherwise the size is fixed for land and read from the
// header for statics.
int ApplyArtPatch(const uint8_t* record, size_t received, int32_t tileId, int32_t length, uint32_t extra) {
  if (tileId < 0 || tileId > 0xFFFF) return 0;
  const bool land = tileId < static_cast<int32_t>(kStaticArtBase);
  if (length == -1) {
    StoreArtPatch(static_cast<uint32_t>(tileId), extra, nullptr, 0);
  } else {
    uint64_t size = kLandArtBytes;
    if (!land) {
      if (!record || received < 8) return 0;
      // Summed in 64 bits so that a huge first field cannot wrap to a small size. A first field of
      // 100 and a 16-bit value of 44 at byte 6 give 100 + 88 + 8 = 196 bytes.
      size = uint64_t{ReadFileU32(record)} + 2ull * (record[6] | record[7] << 8) + 8;
    }
    // The size comes from the record itself: it must lie within what the server sent.
    if (!record || size > received) return 0;
    StoreArtPatch(static_cast<uint32_t>(tileId), extra, record, static_cast<uint32_t>(size));
  }
  // The files were rewritten and remapped: nothing fetched before may be used.
  GetArtCache().clear();
  return 1;
}
