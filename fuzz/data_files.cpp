// Arbitrary bytes as the indexed data files and the diff lists: a hostile index over a data file,
// read record by record and patched, and a diff list with a hostile count.
// Layout of the input: byte 0 picks the target, bytes 1-2 split the rest into index and data.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/data_files.h"
#include "base/exit_list.h"
#include "base/file_manager.h"
#include "datagen/dataset.h"
#include "datagen/installation.h"
#include "own_folder.h"

namespace {

constexpr int kArtIndex = 3, kArtData = 4;
std::string g_folder;

void Prepare() {
  g_folder = fuzzfolder::MakeOwnFolder("kz-fuzz-data-files");
  datagen::WriteMinimalInstallation(g_folder);
  FileManager::setCommandLine(("kz -r " + g_folder).c_str());
  FileManager::init();
  BuildCacheFileName();
}

std::vector<uint8_t> Slice(const uint8_t* data, size_t begin, size_t end) {
  return std::vector<uint8_t>(data + begin, data + end);
}

void IndexedRecords(const uint8_t* data, size_t size) {
  // Both files hold at least one byte: an empty file is refused at mapping with a box, every time.
  const size_t split = 4 + (data[1] | data[2] << 8) % (size - 4);
  datagen::WriteFile(g_folder, "artidx.mul", Slice(data, 3, split));
  datagen::WriteFile(g_folder, "art.mul", Slice(data, split, size));
  OpenDataFiles();
  const int records = static_cast<int>((split - 3) / 12) + 2;
  for (int record = -1; record < records; ++record) {
    uint32_t length = 0, extra = 0;
    if (const uint8_t* bytes = GetIndexedData(kArtIndex, kArtData, record, &length, &extra)) {
      volatile uint8_t sum = 0;
      for (uint32_t i = 0; i < length; ++i) sum = sum + bytes[i];
    }
    GetFileRecord(kArtIndex, record);
  }
  // A patch over a damaged entry stays inside the files it names.
  const uint8_t patch[24] = {1, 2, 3};
  WritePatch(kArtIndex, kArtData, data[0] % records, 7, patch, data[1] % sizeof patch);
  GetIndexedData(kArtIndex, kArtData, data[0] % records, nullptr, nullptr);
  CloseDataFiles();
}

void DiffLists(const uint8_t* data, size_t size) {
  const int facet = data[1] % kFacetCount;
  datagen::WriteFile(g_folder, "stadifl" + std::to_string(facet) + ".mul", Slice(data, 3, size));
  datagen::WriteFile(g_folder, "mapdifl" + std::to_string(facet) + ".mul", Slice(data, 3, size));
  datagen::WriteFile(g_folder, "artidx.mul", {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0});
  datagen::WriteFile(g_folder, "art.mul", {1});
  OpenDataFiles();
  SetDiffCounts(facet, static_cast<int8_t>(data[2]) * 1000, static_cast<int8_t>(data[2]));
  LoadDiffLists();
  for (size_t at = 3; at + 4 <= size && at < 64; at += 4) {
    const uint32_t block = data[at] | data[at + 1] << 8 | data[at + 2] << 16 | static_cast<uint32_t>(data[at + 3]) << 24;
    GetStaticsDiffIndex(block, facet);
    GetMapDiffIndex(block, facet);
  }
  SetDiffCounts(facet, 0, 0);
  LoadDiffLists();
  CloseDataFiles();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    Prepare();
    return true;
  }();
  (void)ready;
  if (size < 5) return 0;
  if (data[0] & 1) {
    IndexedRecords(data, size);
  } else {
    DiffLists(data, size);
  }
  return 0;
}
