// The game data files: a fixed table of 49 rows (maps, statics, art, animations, sounds, textures,
// gump art, multis, skills and their diff files), each mapped read-only at start-up and read through
// GetIndexedData and GetFileRecord, which answer null for anything missing or out of bounds.
#pragma once

#include <cstdint>
#include <string>

constexpr int kDataFileRows = 49;
constexpr int kRequiredDataFileRows = 17;
constexpr int kIndexEntrySize = 12;
constexpr int kFacetCount = 5;
// Rows of the art and gump art pairs.
constexpr int kArtIndexRow = 3;
constexpr int kArtDataRow = 4;
constexpr int kGumpIndexRow = 11;
constexpr int kGumpDataRow = 12;

// An integer of a data file: they are all little-endian.
inline uint32_t ReadFileU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

struct DataFileRow {
  int32_t recordSize;  // fixed record size, -1 for variable-length records
  char name[40];
  bool required;
  bool present;
};

// The row (0 to 48), or null.
const DataFileRow* GetDataFileRow(int row);
// The full path of a row's file: base directory + name.
std::string GetDataFilePath(int row);
// A name relative to the base directory ("./name" when there is none).
std::string GetDataFilePath(const char* name);
// A name in the client directory; the process ends when no client directory is known.
std::string GetClientDirFilePath(const char* name);

void BuildCacheFileName();
const char* GetCacheFileName();
// Once per process: a missing required file ends the process naming it; every row is then mapped.
void OpenDataFiles();
void CloseDataFiles();

// The record's bytes inside the data file's mapping, with its length and extra; null when either
// row is absent, the record lies outside the index, its offset is negative or its bytes fall outside
// the data mapping. Pointers stay valid until the next WritePatch on the same rows.
const uint8_t* GetIndexedData(int indexRow, int dataRow, int record, uint32_t* length, uint32_t* extra);
// view + record * record size when that record lies wholly inside the mapping, else null.
const uint8_t* GetFileRecord(int row, int record);
// The mapped size of a row (0 when unmapped).
uint32_t GetDataFileSize(int row);

// Animation lookups on anim.idx go to anim2..anim5 once (choice 1-4) when that pair is present.
void SetAnimFileRedirect(int choice);

// Writes one record and its index entry into both files on disk and maps both again. Every pointer
// handed out for these two rows before the call is invalid afterwards: callers fetch again.
bool WritePatch(int indexRow, int dataRow, int record, uint32_t extra, const void* data, int32_t length);

// The per-facet diff lists: how many list entries the server says are in use, and the lookups.
void SetDiffCounts(int facet, int staticsCount, int mapCount);
void LoadDiffLists();
int GetStaticsDiffIndex(uint32_t block, int facet);
int GetMapDiffIndex(uint32_t block, int facet);
bool IsValidFacet(int facet);
