/*
 * Opens the client's table of data files, keeps each one mapped in memory and serves records as
 * pointers straight into the mappings. A lookup checks the row and its present flag, then bounds
 * the record against the mapped size, so missing or damaged data comes back as a null pointer.
 * WritePatch unmaps a pair of files, rewrites one record on disk and maps both again, which ends
 * the life of pointers handed out from them earlier. The per-facet difference lists stand apart:
 * SetDiffCounts must come before LoadDiffLists, which fills the maps that the two index queries
 * search.
 */
#include "base/data_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "platform/files.h"
#include "base/file_manager.h"
#include "base/mapped_file.h"
#include "base/report.h"
#include "base/exit_list.h"

namespace {

// A file's place in this table is the row number the lookups take, so inserting or reordering
// entries breaks kAnimRedirectRows, kAnimIndexRow and callers' row numbers. A record size of -1
// marks a file without fixed records, which GetFileRecord refuses; its contents are reached
// through the offsets in an index row.
DataFileRow g_rows[kDataFileRows] = {
    {196, "map0.mul", true, false},      {12, "staidx0.mul", true, false},  {-1, "statics0.mul", true, false},
    {12, "artidx.mul", true, false},     {-1, "art.mul", true, false},      {12, "anim.idx", true, false},
    {-1, "anim.mul", true, false},       {12, "soundidx.mul", true, false}, {-1, "sound.mul", true, false},
    {12, "texidx.mul", true, false},     {-1, "texmaps.mul", true, false},  {12, "gumpidx.mul", true, false},
    {-1, "gumpart.mul", true, false},    {12, "multi.idx", true, false},    {-1, "multi.mul", true, false},
    {12, "skills.idx", true, false},     {-1, "skills.mul", true, false},   {12, "stadifi0.mul", false, false},
    {-1, "stadif0.mul", false, false},   {12, "stadifi1.mul", false, false}, {-1, "stadif1.mul", false, false},
    {12, "stadifi2.mul", false, false},  {-1, "stadif2.mul", false, false}, {12, "stadifi3.mul", false, false},
    {-1, "stadif3.mul", false, false},   {12, "stadifi4.mul", false, false}, {-1, "stadif4.mul", false, false},
    {196, "mapdif0.mul", false, false},  {196, "mapdif1.mul", false, false}, {196, "mapdif2.mul", false, false},
    {196, "mapdif3.mul", false, false},  {196, "mapdif4.mul", false, false}, {196, "map2.mul", false, false},
    {12, "staidx2.mul", false, false},   {-1, "statics2.mul", false, false}, {12, "anim2.idx", false, false},
    {-1, "anim2.mul", false, false},     {12, "anim3.idx", false, false},   {-1, "anim3.mul", false, false},
    {196, "map3.mul", false, false},     {12, "staidx3.mul", false, false}, {-1, "statics3.mul", false, false},
    {12, "anim4.idx", false, false},     {-1, "anim4.mul", false, false},   {196, "map4.mul", false, false},
    {12, "staidx4.mul", false, false},   {-1, "statics4.mul", false, false}, {12, "anim5.idx", false, false},
    {-1, "anim5.mul", false, false},
};

std::unique_ptr<MappedFile> g_mappings[kDataFileRows];
bool g_dataFilesOpened = false;
// Armed by SetAnimFileRedirect and spent by the first anim.idx lookup that finds both replacement
// files present; until then it stays set.
int g_animRedirect = 0;
std::string g_cacheFileName;

// The anim.idx redirect targets of choices 1 to 4.
constexpr int kAnimRedirectRows[4][2] = {{35, 36}, {37, 38}, {42, 43}, {47, 48}};
// Must stay the position of anim.idx in g_rows, since only lookups through this index row are
// redirected.
constexpr int kAnimIndexRow = 5;

// Each map goes from a block number to that block's position in the facet's list file. The counts
// cap how many entries are read, and at their initial 0 the maps stay empty.
struct FacetDiffs {
  std::map<uint32_t, int> statics, map;
  int staticsCount = 0, mapCount = 0;
};
FacetDiffs g_diffs[kFacetCount];
// The last answer of GetMapDiffIndex, a miss (-1) included. It must be dropped whenever the map
// lists are reloaded, or a stale position would be returned.
struct {
  bool valid = false;
  int facet = 0;
  uint32_t block = 0;
  int result = -1;
} g_mapDiffCache;

bool ValidRow(int row) { return row >= 0 && row < kDataFileRows; }

// Indexes the table unchecked, so the row must have passed ValidRow. Null means nothing is mapped
// for it.
const uint8_t* ViewOf(int row) { return g_mappings[row] ? g_mappings[row]->view() : nullptr; }
uint32_t SizeOfRow(int row) { return g_mappings[row] ? g_mappings[row]->size() : 0; }

// Writes the low byte first, the order index entries have on disk: 0x0102 becomes 02 01 00 00.
void PutU32(uint8_t* p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The path is resolved only when the mapping object is first made; later calls map that same
// object again, as after a patch.
void MapRow(int row, bool showErrors) {
  if (!g_mappings[row]) g_mappings[row] = std::make_unique<MappedFile>(GetDataFilePath(row).c_str());
  g_mappings[row]->map(showErrors);
}

}  // namespace

const DataFileRow* GetDataFileRow(int row) { return ValidRow(row) ? &g_rows[row] : nullptr; }

std::string GetDataFilePath(const char* name) {
  std::string base = FileManager::getBaseDir();
  if (base.empty()) return platform::ResolvePathNoCase(std::string("./") + name);
  if (base.back() != '/' && base.back() != '\\') base += '/';
  return platform::ResolvePathNoCase(base + name);
}

std::string GetClientDirFilePath(const char* name) {
  std::string directory = FileManager::getClientDir() ? FileManager::getClientDir() : "";
  // An empty directory must not get past this report, because back() on an empty string is
  // undefined.
  if (directory.empty()) ReportFatal("No support for this hardware version of the client.\n");
  if (directory.back() != '/' && directory.back() != '\\') directory += '/';
  return platform::ResolvePathNoCase(directory + name);
}

std::string GetDataFilePath(int row) { return ValidRow(row) ? GetDataFilePath(g_rows[row].name) : std::string(); }

// Belongs before OpenDataFiles: it drops every mapping, and once the opened flag is set
// OpenDataFiles returns early without mapping them again. Only the name is composed here; no file
// is created.
void BuildCacheFileName() {
  for (auto& mapping : g_mappings) mapping.reset();
  // Another client holds the report marker and has no window yet: it is starting. This copy ends
  // as a failure, in order, rather than aborting with a core.
  if (GetReportInstanceCount() > 0) EndProgram(1);
  g_cacheFileName = std::string(FileManager::getBaseDir()) + "cache0.kz";
}

const char* GetCacheFileName() { return g_cacheFileName.c_str(); }

void OpenDataFiles() {
  if (g_dataFilesOpened) return;
  g_dataFilesOpened = true;
  // The first pass only probes, so a missing required file is reported before anything is mapped.
  // A missing optional file just leaves its row not present, and lookups on it return null.
  for (int row = 0; row < kDataFileRows; ++row) {
    FILE* file = std::fopen(GetDataFilePath(row).c_str(), "rb");
    g_rows[row].present = file != nullptr;
    if (file) {
      std::fclose(file);
    } else if (g_rows[row].required) {
      ReportFatal(
          "Failed to open '%s' from HD using a maximum install. Either this file is not readable, your system "
          "needs to be rebooted, or the file does not exist and you either need to reinstall or switch to a "
          "non-maximum install.\n",
          g_rows[row].name);
    }
  }
  for (int row = 0; row < kDataFileRows; ++row) MapRow(row, g_rows[row].required);
}

// Puts the opened flag back as well, so OpenDataFiles can run again. Pointers obtained from the
// lookups are dead after this.
void CloseDataFiles() {
  for (auto& mapping : g_mappings) mapping.reset();
  for (auto& row : g_rows) row.present = false;
  if (!g_cacheFileName.empty()) std::remove(g_cacheFileName.c_str());
  g_cacheFileName.clear();
  g_dataFilesOpened = false;
  g_animRedirect = 0;
}

uint32_t GetDataFileSize(int row) { return ValidRow(row) ? SizeOfRow(row) : 0; }

// Choices 1 to 4 select a pair from kAnimRedirectRows, for example 3 gives rows 42 and 43 (anim4);
// other values leave the lookup on anim.idx. Set it right before the lookup it is meant for.
void SetAnimFileRedirect(int choice) { g_animRedirect = choice; }

// Returns a pointer into the data mapping, not a copy. The early null returns leave *length and
// *extra untouched, so callers must judge by the pointer and not by the length.
const uint8_t* GetIndexedData(int indexRow, int dataRow, int record, uint32_t* length, uint32_t* extra) {
  if (!ValidRow(indexRow) || !ValidRow(dataRow)) return nullptr;
  if (!g_rows[indexRow].present || !g_rows[dataRow].present) return nullptr;
  if (g_animRedirect >= 1 && g_animRedirect <= 4 && indexRow == kAnimIndexRow) {
    const int* pair = kAnimRedirectRows[g_animRedirect - 1];
    if (g_rows[pair[0]].present && g_rows[pair[1]].present) {
      indexRow = pair[0];
      dataRow = pair[1];
      g_animRedirect = 0;
    }
  }
  if (g_shuttingDown) {
    if (length) *length = 0;
    return nullptr;
  }
  // Everything in 64 bits: a negative or huge record number cannot wrap into the mapping.
  const int64_t entrySize = g_rows[indexRow].recordSize;
  const uint8_t* index = ViewOf(indexRow);
  if (record < 0 || entrySize < kIndexEntrySize || !index) return nullptr;
  // The whole entry must fit: with 12-byte entries and a 120-byte index, record 9 ends at 120 and
  // passes, while record 10 would end at 132 and is refused.
  if ((static_cast<int64_t>(record) + 1) * entrySize > static_cast<int64_t>(SizeOfRow(indexRow))) return nullptr;
  const uint8_t* entry = index + static_cast<int64_t>(record) * entrySize;
  const int32_t offset = static_cast<int32_t>(ReadFileU32(entry));
  // Kept unsigned, so a damaged size such as 0xFFFFFFFF counts as huge in the bounds check below
  // instead of as -1.
  const uint32_t size = ReadFileU32(entry + 4);
  if (extra) *extra = ReadFileU32(entry + 8);
  const uint8_t* data = ViewOf(dataRow);
  // An absent record, or one that would reach outside the data mapping, reads as missing.
  if (offset < 0 || !data || static_cast<int64_t>(offset) + size > static_cast<int64_t>(SizeOfRow(dataRow))) {
    if (length) *length = 0;
    return nullptr;
  }
  if (length) *length = size;
  return data + offset;
}

// For files of fixed-size records without an index: record 2 of a 196-byte row starts at byte 392.
// The pointer lives as long as the mapping.
const uint8_t* GetFileRecord(int row, int record) {
  if (!ValidRow(row) || !g_rows[row].present || record < 0) return nullptr;
  const int64_t recordSize = g_rows[row].recordSize;
  const uint8_t* view = ViewOf(row);
  if (recordSize <= 0 || !view) return nullptr;
  if ((static_cast<int64_t>(record) + 1) * recordSize > static_cast<int64_t>(SizeOfRow(row))) return nullptr;
  return view + static_cast<int64_t>(record) * recordSize;
}

namespace {

// Remaps both rows whatever happened, so the lookups see the files as they now are on disk.
bool FinishPatch(int indexRow, int dataRow, FILE* index, FILE* data, bool result) {
  // Closing comes before mapping because fclose flushes the buffered writes; the new mappings then
  // cover the patched contents and any growth.
  if (data) std::fclose(data);
  if (index) std::fclose(index);
  MapRow(dataRow, true);
  MapRow(indexRow, true);
  return result;
}

}  // namespace

// Replaces one record and its index entry; a length of 0 or less deletes it. Once the index row is
// unmapped, every way out goes through FinishPatch, or the rows would stay unmapped.
bool WritePatch(int indexRow, int dataRow, int record, uint32_t extra, const void* data, int32_t length) {
  if (!ValidRow(indexRow) || !ValidRow(dataRow) || record < 0) return false;
  const int64_t entrySize = g_rows[indexRow].recordSize;
  if (entrySize < kIndexEntrySize) return false;
  if (g_mappings[indexRow]) g_mappings[indexRow]->unmap();
  // "r+b" neither creates nor truncates, so a missing file fails the patch instead of leaving an
  // empty one behind.
  FILE* index = std::fopen(GetDataFilePath(indexRow).c_str(), "r+b");
  if (!index) return FinishPatch(indexRow, dataRow, nullptr, nullptr, false);
  if (g_mappings[dataRow]) g_mappings[dataRow]->unmap();
  FILE* dataFile = std::fopen(GetDataFilePath(dataRow).c_str(), "r+b");
  if (!dataFile) return FinishPatch(indexRow, dataRow, index, nullptr, false);

  // A record beyond the end of the index would leave a run of zero entries: refused.
  const int64_t entryAt = static_cast<int64_t>(record) * entrySize;
  uint8_t entry[kIndexEntrySize];
  if (std::fseek(index, static_cast<long>(entryAt), SEEK_SET) != 0 || std::fread(entry, 1, sizeof entry, index) != sizeof entry)
    return FinishPatch(indexRow, dataRow, index, dataFile, false);
  int32_t oldOffset = static_cast<int32_t>(ReadFileU32(entry));
  int32_t oldLength = static_cast<int32_t>(ReadFileU32(entry + 4));
  if (oldLength < 0) oldLength = 0;

  std::fseek(dataFile, 0, SEEK_END);
  const long end = std::ftell(dataFile);
  // Offsets are stored as signed 32-bit numbers, so an end beyond INT32_MAX could not be written
  // into the entry.
  if (end < 0 || end > INT32_MAX) return FinishPatch(indexRow, dataRow, index, dataFile, false);
  // The old place is reused only when it lies wholly inside the data file: a damaged index entry
  // must not make the file grow to whatever offset it names.
  const bool oldPlaceInside = oldOffset >= 0 && static_cast<int64_t>(oldOffset) + oldLength <= end;

  int32_t newOffset;
  bool writeData = true;
  if (length <= 0) {
    // Only the entry changes; the old bytes stay in the data file. The offset -1 reads back as
    // negative, which GetIndexedData treats as an absent record.
    newOffset = -1;
    length = 0;
    writeData = false;
  } else if (length > oldLength || !oldPlaceInside) {
    // With an old length of 100, a patch of 120 bytes is appended at the end, while one of 80
    // overwrites the old place. The entry then says 80, so a later patch of 90 is appended too.
    newOffset = static_cast<int32_t>(end);
  } else {
    newOffset = oldOffset;
  }
  bool ok = true;
  if (writeData) {
    ok = std::fseek(dataFile, newOffset, SEEK_SET) == 0 &&
         std::fwrite(data, 1, static_cast<size_t>(length), dataFile) == static_cast<size_t>(length);
  }
  PutU32(entry, static_cast<uint32_t>(newOffset));
  PutU32(entry + 4, static_cast<uint32_t>(length));
  PutU32(entry + 8, extra);
  // The entry is written only after the data went in, so a failed data write leaves the old entry
  // in force. The seek is needed even apart from the position: C requires one between reading and
  // writing the same stream.
  ok = ok && std::fseek(index, static_cast<long>(entryAt), SEEK_SET) == 0 &&
       std::fwrite(entry, 1, sizeof entry, index) == sizeof entry;
  return FinishPatch(indexRow, dataRow, index, dataFile, ok);
}

bool IsValidFacet(int facet) { return facet >= 0 && facet < kFacetCount; }

// Only stores the counts; the lists themselves change at the next LoadDiffLists. An invalid facet
// is ignored here, whereas the index queries report it as fatal.
void SetDiffCounts(int facet, int staticsCount, int mapCount) {
  if (!IsValidFacet(facet)) return;
  g_diffs[facet].staticsCount = staticsCount;
  g_diffs[facet].mapCount = mapCount;
}

namespace {

// Clears first, so a missing file means no differences. Reading stops at count or at the first
// short read, and a repeated block keeps its last position: the list 7, 9, 7 with count 3 gives 7
// at 2 and 9 at 1.
void LoadDiffList(const char* format, int facet, int count, std::map<uint32_t, int>& blocks) {
  blocks.clear();
  char name[32];
  std::snprintf(name, sizeof name, format, facet);
  FILE* file = std::fopen(GetDataFilePath(name).c_str(), "rb");
  if (!file) return;
  uint8_t bytes[4];
  for (int position = 0; position < count && std::fread(bytes, 1, 4, file) == 4; ++position)
    blocks[ReadFileU32(bytes)] = position;
  std::fclose(file);
}

}  // namespace

void LoadDiffLists() {
  for (int facet = 0; facet < kFacetCount; ++facet) {
    LoadDiffList("stadifl%d.mul", facet, g_diffs[facet].staticsCount, g_diffs[facet].statics);
    LoadDiffList("mapdifl%d.mul", facet, g_diffs[facet].mapCount, g_diffs[facet].map);
  }
  g_mapDiffCache.valid = false;
}

// Returns the block's position in the facet's statics list, or -1 when the block has no
// difference.
int GetStaticsDiffIndex(uint32_t block, int facet) {
  if (!IsValidFacet(facet)) ReportFatal("Facet %d is not a valid facet.\n", facet);
  auto found = g_diffs[facet].statics.find(block);
  return found == g_diffs[facet].statics.end() ? -1 : found->second;
}

int GetMapDiffIndex(uint32_t block, int facet) {
  // Can run ahead of the facet check because only answers for facets that passed it are stored.
  if (g_mapDiffCache.valid && g_mapDiffCache.facet == facet && g_mapDiffCache.block == block)
    return g_mapDiffCache.result;
  if (!IsValidFacet(facet)) ReportFatal("Facet %d is not a valid facet.\n", facet);
  auto found = g_diffs[facet].map.find(block);
  int result = found == g_diffs[facet].map.end() ? -1 : found->second;
  g_mapDiffCache = {true, facet, block, result};
  return result;
}
