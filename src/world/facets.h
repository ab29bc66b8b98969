// The five facets of the world: their sizes, wrap sizes and data files, and the current facet.
#pragma once

#include <cstdint>

constexpr int kFacetRows = 6;  // five facets and the "Unknown" row

struct FacetInfo {
  const char* name;
  int32_t width, height;          // cells
  int32_t wrapWidth, wrapHeight;  // cells: the map wraps around here
  // Rows of the data-file table; -1 for none.
  int32_t staticsFile, staticsIndexFile, mapDiffFile, staticsDiffFile, staticsDiffIndexFile, mapFile;
  uint8_t notorietyQuery;
};

extern const FacetInfo kFacetTable[kFacetRows];

// Each of these ends the process with "Unknown facet %d.\n" for a facet outside 0..4.
int32_t GetFacetWidth(int facet);
int32_t GetFacetHeight(int facet);
int32_t GetFacetWrapWidth(int facet);
int32_t GetFacetWrapHeight(int facet);
int32_t GetFacetStaticsFile(int facet);
int32_t GetFacetStaticsIndexFile(int facet);
int32_t GetFacetMapDiffFile(int facet);
int32_t GetFacetStaticsDiffFile(int facet);
int32_t GetFacetStaticsDiffIndexFile(int facet);
int32_t GetFacetMapFile(int facet);
// "Unknown" for a facet outside 0..4.
const char* GetFacetName(int facet);
// The first facet whose name occurs in the text, else 5.
int FindFacetByName(const char* text);
// Whether the "NotorietyQuery" option applies on the current facet.
bool FacetUsesNotorietyQuery();
