/*
 * Holds one row per facet with its sizes and the data-file rows to read, and answers lookups by
 * facet number or by name. The size and file getters go through one check that ends the process on
 * a bad number, while the name lookups fall back to the last row.
 */
#include "world/facets.h"

#include <cstring>

#include "base/data_files.h"
#include "base/report.h"
#include "settings/features.h"
#include "world/player_state.h"

namespace {

// Rows of the data-file table.
enum : int32_t {
  // These numbers must match the data-file table's rows. Statics difference rows run in pairs,
  // index first. Facet 1 has only difference rows, as it shares facet 0's base files.
  kMap0 = 0, kStaticsIndex0 = 1, kStatics0 = 2,
  kStaDifI0 = 17, kStaDif0 = 18, kStaDifI1 = 19, kStaDif1 = 20, kStaDifI2 = 21, kStaDif2 = 22,
  kStaDifI3 = 23, kStaDif3 = 24, kStaDifI4 = 25, kStaDif4 = 26,
  kMapDif0 = 27, kMapDif1 = 28, kMapDif2 = 29, kMapDif3 = 30, kMapDif4 = 31,
  kMap2 = 32, kStaticsIndex2 = 33, kStatics2 = 34, kMap3 = 39, kStaticsIndex3 = 40, kStatics3 = 41,
  kMap4 = 44, kStaticsIndex4 = 45, kStatics4 = 46,
};

const FacetInfo& Checked(int facet) {
  if (!IsValidFacet(facet)) ReportFatal("Unknown facet %d.\n", facet);
  return kFacetTable[facet];
}

}  // namespace

// Values follow FacetInfo's field order, so the map file comes after all the statics and
// difference files. The first two rows differ only in name, difference files and the notoriety
// flag, and wrap at 5120 although 7168 wide.
const FacetInfo kFacetTable[kFacetRows] = {
    {"Ostry", 7168, 4096, 5120, 4096, kStatics0, kStaticsIndex0, kMapDif0, kStaDif0, kStaDifI0, kMap0, 1},
    {"Wenlow", 7168, 4096, 5120, 4096, kStatics0, kStaticsIndex0, kMapDif1, kStaDif1, kStaDifI1, kMap0, 0},
    {"Dunmarra", 2304, 1600, 2304, 1600, kStatics2, kStaticsIndex2, kMapDif2, kStaDif2, kStaDifI2, kMap2, 0},
    {"Kessic", 2560, 2048, 2560, 2048, kStatics3, kStaticsIndex3, kMapDif3, kStaDif3, kStaDifI3, kMap3, 0},
    {"Sarvel Islands", 1448, 1448, 1448, 1448, kStatics4, kStaticsIndex4, kMapDif4, kStaDif4, kStaDifI4, kMap4, 0},
    {"Unknown", 0, 0, 0, 0, -1, -1, -1, -1, -1, -1, 0},
};

int32_t GetFacetWidth(int facet) { return Checked(facet).width; }
int32_t GetFacetHeight(int facet) { return Checked(facet).height; }
int32_t GetFacetWrapWidth(int facet) { return Checked(facet).wrapWidth; }
int32_t GetFacetWrapHeight(int facet) { return Checked(facet).wrapHeight; }
int32_t GetFacetStaticsFile(int facet) { return Checked(facet).staticsFile; }
int32_t GetFacetStaticsIndexFile(int facet) { return Checked(facet).staticsIndexFile; }
int32_t GetFacetMapDiffFile(int facet) { return Checked(facet).mapDiffFile; }
int32_t GetFacetStaticsDiffFile(int facet) { return Checked(facet).staticsDiffFile; }
int32_t GetFacetStaticsDiffIndexFile(int facet) { return Checked(facet).staticsDiffIndexFile; }
int32_t GetFacetMapFile(int facet) { return Checked(facet).mapFile; }

const char* GetFacetName(int facet) { return IsValidFacet(facet) ? kFacetTable[facet].name : kFacetTable[5].name; }

// Looks for each facet name inside the text, case-sensitively; the lowest facet wins when several
// occur. The fallback 5 suits GetFacetName but is fatal in the size and file getters.
int FindFacetByName(const char* text) {
  if (text == nullptr) return 5;
  for (int facet = 0; facet < kFacetCount; ++facet)
    if (std::strstr(text, kFacetTable[facet].name) != nullptr) return facet;
  return 5;
}

bool FacetUsesNotorietyQuery() {
  // The character list flag settles it for every facet, before the current facet is checked.
  if (HasCharacterListFlag(2)) return true;  // flag 0x04
  return Checked(g_currentFacet).notorietyQuery != 0;
}
