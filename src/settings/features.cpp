/*
 * Turns the feature mask and the character-list flags into yes-or-no answers and a slot count. The
 * mask is set directly or loaded from disk, and each SetCharacterListFlags call overwrites the
 * earlier flags whole. Animation checks also consult the data-file table, so it must be filled
 * before they are asked.
 */
#include "settings/features.h"

#include <cstdio>
#include <string>

#include "base/data_files.h"
#include "base/strings.h"
#include "platform/files.h"
#include "settings/server_addresses.h"
#include "settings/server_config_files.h"

namespace {

constexpr const char* kFeatureFile = "entitled.def";

uint32_t g_clientFeatures = 0;
bool g_characterListFlags[10] = {};

// Whether the data-file table found the file at start-up.
bool DataFileExists(const char* name) {
  for (int row = 0; row < kDataFileRows; ++row) {
    const DataFileRow* entry = GetDataFileRow(row);
    if (entry && CompareBytesNoCase(entry->name, name) == 0) return entry->present;
  }
  return false;
}

}  // namespace

void SetClientFeatureFlags(uint32_t mask) { g_clientFeatures = mask; }
uint32_t GetClientFeatureFlags() { return g_clientFeatures; }
bool HasFeature(uint32_t bits) { return (g_clientFeatures & bits) != 0; }

bool IsExpansionAnimEnabled(int kind) {
  switch (kind) {
    case 1: return HasFeature(0x08) && DataFileExists("anim2.idx") && DataFileExists("anim2.mul");
    case 2: return HasFeature(0x10) && DataFileExists("anim3.idx") && DataFileExists("anim3.mul");
    // The later kinds need no feature bit, but like the others they need both of their files.
    case 3: return DataFileExists("anim4.idx") && DataFileExists("anim4.mul");
    case 4: return DataFileExists("anim5.idx") && DataFileExists("anim5.mul");
    default: return false;
  }
}

void SetCharacterListFlags(uint32_t flags) {
  // Flags 0x22 set only slot 5 here; slot 1 stays false, as bit 1 goes to ServerConfigFiles below.
  for (int bit = 0; bit < 10; ++bit) g_characterListFlags[bit] = bit != 1 && (flags >> bit & 1) != 0;
  ServerConfigFiles::setEnabled((flags & 0x02) != 0);
}

bool HasCharacterListFlag(int bit) { return bit >= 0 && bit < 10 && bit != 1 && g_characterListFlags[bit]; }

bool PropertyListsServed() { return HasCharacterListFlag(5) || g_editServerAddress != 0; }

int GetCharacterSlotCount() {
  // Bit 4 is tested first, so it wins over bit 6: flags 0x50 give 1 slot even with feature 0x20.
  if (HasCharacterListFlag(4)) return 1;
  if (HasCharacterListFlag(6) && HasFeature(0x20)) return 6;
  return 5;
}

uint32_t ReadFeatureMaskFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return 0;
  unsigned char bytes[4] = {0, 0, 0, 0};
  // A short read leaves the remaining bytes at 0, so the two-byte file that WriteFeatureMaskFile
  // produces loads as its 16-bit mask.
  std::fread(bytes, 1, sizeof bytes, file);
  std::fclose(file);
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Bit 15 marks a value that already is the mask: 0x8003 gives 0x0003. Without it only the two low
// bits count and are translated: 0x0003 gives 0x02 | 0x08 = 0x0A.
uint32_t FeatureMaskFromMessage(uint16_t value) {
  if (value & 0x8000) return value & 0x7FFF;
  uint32_t mask = 0;
  if (value & 0x01) mask = 0x02;
  if (value & 0x02) mask |= 0x08;
  return mask;
}

bool WriteFeatureMaskFile(const std::string& path, uint32_t mask) {
  // Replaced whole: a full disk keeps the mask of the last server rather than an emptied file, which
  // would read as no features at the next start.
  const std::string bytes{static_cast<char>(mask & 0xFF), static_cast<char>((mask >> 8) & 0xFF)};
  return platform::ReplaceFileWhole(path, bytes) == platform::FileReplace::Replaced;
}

void LoadFeatureMask() { SetClientFeatureFlags(ReadFeatureMaskFile(GetDataFilePath(kFeatureFile))); }
