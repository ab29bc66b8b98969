/*
 * Probes for the map files and caches the result as a bit mask, so later reads touch no disk.
 */
#include "settings/map_files_mask.h"

#include <string>

#include "base/data_files.h"
#include "platform/files.h"

uint32_t g_mapFilesMask = 0;
uint32_t GetMapFilesMask() { return g_mapFilesMask; }

uint32_t ComputeMapFilesMask() {
  constexpr unsigned kMapFiles = 16;
  uint32_t mask = 0;
  for (unsigned i = 0; i < kMapFiles; ++i) {
    // The second facet shares the first one's map file.
    if (i == 1) {
      // Only map 0 has been tested by now, so a nonzero mask means its file exists: 0x1 becomes
      // 0x3.
      if (mask != 0) mask |= 1u << 1;
      continue;
    }
    const std::string name = "map" + std::to_string(i) + ".mul";
    if (platform::FileSizeOf(GetDataFilePath(name.c_str())) >= 0) mask |= 1u << i;
  }
  g_mapFilesMask = mask;
  return mask;
}
