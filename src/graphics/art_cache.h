// Art lookup: the one-slot holders of the last fetched land art, static art and gump record, and
// the art lookup by tile id (below 0x4000 a land tile, from 0x4000 on static graphic id - 0x4000).
// Records point into the mapped data files; a holder stays valid until the next fetch of its kind.
#pragma once

#include <cstdint>
#include <functional>

struct ArtRecordHolder {
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  uint32_t extra = 0;
  bool owned = false;
};

constexpr uint32_t kStaticArtBase = 0x4000;
constexpr uint32_t kLandArtBytes = 2048;  // the 44x44 diamond

class ArtCache {
 public:
  // Each fetch empties its holder first; null when the entry is missing or bad.
  const ArtRecordHolder* fetchLand(uint32_t landId);
  const ArtRecordHolder* fetchStatic(uint32_t graphic);
  const ArtRecordHolder* fetchGump(uint32_t gumpId);
  // Empties every holder (their data may have moved, as after an art patch).
  void clear();
  // Counts the clears: what was learnt about a record's bytes holds only within one generation.
  uint32_t generation() const { return m_generation; }

 private:
  ArtRecordHolder m_land;
  ArtRecordHolder m_static;
  ArtRecordHolder m_gump;
  uint32_t m_generation = 0;
};

ArtCache& GetArtCache();

// The art record of a tile id, or null when the index has no (valid) entry.
const uint16_t* GetArtImage(uint32_t tileId);
// What stands in for a missing picture is the first picture of the same kind: a land tile's diamond
// and a static picture's runs are read differently, and the one read as the other walks past its
// bytes. The land art of id & 0x7FFF, or land art 0 when that is missing or the id names no land
// tile; null only when land art 0 is missing too.
const uint16_t* FetchLandArtOrFallback(uint32_t landId);
// The static art of the graphic, or static art 0 when that is missing or bad; null only when static
// art 0 is missing too.
const uint16_t* FetchStaticArtOrFallback(uint32_t graphic);

// Where art and gump records come from: the data-file table's indexed lookup. Until the data files
// are reached through the file layer it finds nothing (unless a test installs a source).
enum class ArtFile { Art, Gump };
const uint8_t* LookupArtRecord(ArtFile file, uint32_t entry, uint32_t& length, uint32_t& extra);
using ArtRecordSource = std::function<const uint8_t*(ArtFile file, uint32_t entry, uint32_t& length, uint32_t& extra)>;
void SetArtRecordSource(ArtRecordSource source);

// Writes a server art patch (edit servers only): ids 0..0x3FFF land art of 2048 bytes, the others
// static art whose length the record's header gives; a length of -1 writes an empty entry. The
// record must hold that many bytes of the received ones, else nothing is written. 1 when written;
// the caller then has the world's land cells and items of that graphic drawn again.
int ApplyArtPatch(const uint8_t* record, size_t received, int32_t tileId, int32_t length, uint32_t extra);
// Where a patch record goes: the art files' patch writer. Until the data files are reached it
// writes nothing (unless a test installs a sink).
using ArtPatchSink = std::function<void(uint32_t entry, uint32_t extra, const uint8_t* data, uint32_t length)>;
void StoreArtPatch(uint32_t entry, uint32_t extra, const uint8_t* data, uint32_t length);
void SetArtPatchSink(ArtPatchSink sink);
