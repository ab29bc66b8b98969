/*
 * Paints textures from functions of the texel position and writes them as an index and data pair.
 * WriteSampleTextures builds a map by texture id, and WriteTextureFiles turns it into records
 * whose position is the id.
 */
#include "datagen/textures.h"

#include "datagen/dataset.h"
#include "datagen/index_data.h"

namespace datagen {

// Rows are the outer loop, so texel (u, v) lands at v * side + u; size class 1 gives 128 * 128 =
// 16384 texels.
TextureRecord MakeTexture(uint32_t sizeClass, const std::function<uint16_t(int u, int v)>& texel) {
  TextureRecord record;
  record.sizeClass = sizeClass;
  const int side = 64 << sizeClass;
  for (int v = 0; v < side; ++v) {
    for (int u = 0; u < side; ++u) record.texels.push_back(texel(u, v));
  }
  return record;
}

std::vector<uint8_t> EncodeTexels(const std::vector<uint16_t>& texels) {
  std::vector<uint8_t> bytes;
  for (uint16_t texel : texels) PutU16(bytes, texel);
  return bytes;
}

bool WriteTextureFiles(const std::string& folder, const std::map<uint32_t, TextureRecord>& textures) {
  // The highest id sets the count: 113 gives 114 records, with the gaps left at their default. An
  // empty map must not reach rbegin.
  std::vector<IndexedRecord> records(textures.empty() ? 0 : textures.rbegin()->first + 1);
  for (const auto& [id, texture] : textures) records[id] = IndexedRecord{EncodeTexels(texture.texels), texture.sizeClass};
  return WriteIndexedPair(folder, "texidx.mul", "texmaps.mul", records);
}

bool WriteSampleTextures(const std::string& folder) {
  std::map<uint32_t, TextureRecord> textures;
  // Grass in 8-texel tiles, and a larger stony ground in 16-texel tiles.
  textures[1] = MakeTexture(0, [](int u, int v) { return static_cast<uint16_t>(((u / 8 + v / 8) & 1) ? 0x0200 : 0x0180); });
  textures[2] = MakeTexture(1, [](int u, int v) {
    // The level runs from 12 to 20, so each colour part fits its 5 bits; level 12 gives 0x318A.
    int level = 12 + ((u / 16 + v / 16) & 1) * 6 + (u + v) % 3;
    return static_cast<uint16_t>(level << 10 | level << 5 | (level - 2));
  });
  // The textures the area's land names: its grass (3) and the dirt of its diff block (113).
  textures[3] = MakeTexture(0, [](int u, int v) { return static_cast<uint16_t>(((u / 4 + v / 4) % 3) ? 0x0220 : 0x01A0); });
  // One texel in seven is darker, and each row shifts the pattern two texels left, which makes
  // slanting specks.
  textures[113] = MakeTexture(0, [](int u, int v) { return static_cast<uint16_t>(((u + 2 * v) % 7) ? 0x3DA8 : 0x3165); });
  return WriteTextureFiles(folder, textures);
}

}  // namespace datagen
