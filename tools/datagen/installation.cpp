#include "datagen/installation.h"

#include "datagen/dataset.h"
#include "datagen/index_data.h"

namespace datagen {

namespace {

constexpr size_t kMapBlockBytes = 196;  // 4-byte header, 64 cells of 3 bytes

// Two records: a present one of a few bytes and an absent one.
std::vector<IndexedRecord> SmallRecords(size_t bytes) {
  return {{std::vector<uint8_t>(bytes, 0), 0}, {std::nullopt, 0}};
}

struct Pair {
  const char* index;
  const char* data;
  size_t recordBytes;
};

constexpr Pair kRequiredPairs[] = {
    {"staidx0.mul", "statics0.mul", 7},  {"artidx.mul", "art.mul", 8},       {"anim.idx", "anim.mul", 8},
    {"soundidx.mul", "sound.mul", 48},   {"texidx.mul", "texmaps.mul", 8},   {"gumpidx.mul", "gumpart.mul", 8},
    {"multi.idx", "multi.mul", 12},      {"skills.idx", "skills.mul", 8},
};

}  // namespace

bool WriteMinimalInstallation(const std::string& folder) {
  bool ok = WriteFile(folder, "map0.mul", std::vector<uint8_t>(kMapBlockBytes, 0));
  for (const Pair& pair : kRequiredPairs) ok &= WriteIndexedPair(folder, pair.index, pair.data, SmallRecords(pair.recordBytes));
  return ok;
}

}  // namespace datagen
