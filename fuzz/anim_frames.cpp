// Arbitrary bytes as "anim.mul" behind an index whose entries name the standing and seated records of
// body 400 (the whole input) and a few hostile slices of it (offset and length from the input): each
// frame fetched is drawn mirrored and not, clipped, hit-tested and composed into the seated buffer,
// and a mobile of body 400 standing and sitting on a chair is laid out, drawn and picked.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/data_files.h"
#include "base/file_manager.h"
#include "datagen/body_tables.h"
#include "datagen/dataset.h"
#include "datagen/installation.h"
#include "graphics/rle_art.h"
#include "own_folder.h"
#include "world/anim_blitters.h"
#include "world/anim_records.h"
#include "world/body_conversion.h"
#include "world/mobile_composite.h"
#include "world/player_mobile.h"
#include "world/terrain.h"
#include "world/tile_data.h"
#include "world/world_grid.h"
#include "world/world_objects.h"

namespace {

constexpr int kW = 96, kH = 96;
// Body 400's standing records (action 4, every stored direction) and its seated ones.
constexpr int kStanding = 35020, kSeatedSide = 35125;
std::string g_folder;
std::vector<uint16_t> g_pixels(kW * kH);

void Prepare() {
  g_folder = fuzzfolder::MakeOwnFolder("kz-fuzz-anim-frames");
  datagen::WriteMinimalInstallation(g_folder);
  datagen::WriteBodyTableFiles(g_folder);
  FileManager::setCommandLine(("kz -r " + g_folder).c_str());
  FileManager::init();
  BuildCacheFileName();
  OpenDataFiles();
  LoadMobileTypeTable();
  LoadTileData();
  CreatePlayerMobile();
  SetBlitTarget(g_pixels.data(), kW);
}

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Index entries 0..kSeatedSide + 5: the body's records over the whole input, others over slices.
std::vector<uint8_t> Index(const uint8_t* data, size_t size) {
  const int entries = kSeatedSide + 5;
  std::vector<uint8_t> index(static_cast<size_t>(entries) * 12, 0xFF);
  for (int group = 0; group < 5; ++group) {
    for (int base : {kStanding, kSeatedSide}) {
      const size_t at = static_cast<size_t>(base + group) * 12;
      const uint32_t offset = group < 3 ? 0 : (data[group] | data[group + 1] << 8) % size;
      const uint32_t length = group < 3 ? static_cast<uint32_t>(size) : (data[group + 2] << 16 | data[group + 3] << 4);
      Put32(index, at, offset);
      Put32(index, at + 4, length);
      Put32(index, at + 8, 0);
    }
  }
  return index;
}

void DrawEveryFrame() {
  const Rect clips[] = {{0, 0, kW, kH}, {40, 30, 60, 50}, {-5, -5, 3, 3}};
  for (int record = kStanding; record < kStanding + 5; ++record) {
    uint16_t count = 0;
    FetchAnimRecordFrame(0, record, 0, &count);
    for (int frame = 0; frame < count && frame < 64; ++frame) {
      const AnimFrameHolder* f = FetchAnimRecordFrame(0, record, frame, nullptr);
      if (!f) continue;
      const AnimFrameHolder copy = *f;
      for (const Rect& clip : clips) {
        for (bool mirrored : {false, true}) {
          DrawAnimFrame(mirrored, 3 | kAnimHuePartial, 48, 80, clip, copy);
          DrawAnimFrame(mirrored, 3001, 48, 80, clip, copy);
          DrawAnimFrameShadow(mirrored, 48, 80, clip, copy);
          HitTestAnimFrame(48, 60, mirrored, 48, 80, copy);
          g_mobileComposite.clear();
          g_mobileComposite.mirrored = mirrored;
          g_mobileComposite.addFrame(1 | 0x8000, copy);
        }
      }
    }
  }
}

void StandAndSit() {
  auto* chair = new Item();
  chair->graphic = 2894;
  auto* m = new Mobile(0x500, 400, 0);
  m->direction = 3;
  m->enterWorld(1000, 1000, 0);
  for (int seated = 0; seated < 2; ++seated) {
    if (seated) chair->enterWorld(1000, 1000, 0);
    g_viewOffset = {m->screenRect.left - 10, m->screenRect.top - 10};
    m->computeScreenRect();
    m->draw({0, 0, kW, kH});
    for (int y = 0; y < kH; y += 7)
      for (int x = 0; x < kW; x += 5) m->hitTest(g_viewOffset.x + x, g_viewOffset.y + y);
  }
  m->release();
  chair->release();
  FreeDeferredWorldObjects();
  g_viewOffset = {0, 0};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8 || size > 100000) return 0;
  static const bool ready = (Prepare(), true);
  (void)ready;
  CloseDataFiles();
  ClearAnimRecords();
  datagen::WriteFile(g_folder, "anim.idx", Index(data, size));
  datagen::WriteFile(g_folder, "anim.mul", std::vector<uint8_t>(data, data + size));
  OpenDataFiles();
  DrawEveryFrame();
  StandAndSit();
  return 0;
}
