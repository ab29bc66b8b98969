// "texidx.mul" and "texmaps.mul": textures of 64x64 or 128x128 16-bit texels, row by row; the index
// entry's extra is the size class (0 for 64x64, 1 for 128x128).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace datagen {

struct TextureRecord {
  uint32_t sizeClass = 0;
  std::vector<uint16_t> texels;  // (64 << sizeClass) squared of them
};

// A texture whose texel (u, v) is texel(u, v).
TextureRecord MakeTexture(uint32_t sizeClass, const std::function<uint16_t(int u, int v)>& texel);
std::vector<uint8_t> EncodeTexels(const std::vector<uint16_t>& texels);
// Writes both files with entries 0 .. the highest listed (unlisted ones absent).
bool WriteTextureFiles(const std::string& folder, const std::map<uint32_t, TextureRecord>& textures);
// The data set's textures: 1 (64x64) and 2 (128x128), for the land of its slopes.
bool WriteSampleTextures(const std::string& folder);

}  // namespace datagen
