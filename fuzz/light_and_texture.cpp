// Arbitrary bytes as light-shape files and as a texture record: every shape the index admits is read
// whole, and a texture the entry admits is rasterised with corners taken from the bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "graphics/land_tiles.h"
#include "view/lights.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 16) return 0;
  const size_t split = data[0] * 12u % (size - 15);
  const std::span<const uint8_t> bytes(data + 16, size - 16);
  const std::span<const uint8_t> index = bytes.first(std::min(split, bytes.size()));
  const std::span<const uint8_t> shapes = bytes.subspan(index.size());
  unsigned sum = 0;
  for (int32_t number = -1; number <= 100; ++number) {
    const LightShape shape = LightShapeFromFiles(index, shapes, number);
    if (!shape.intensities) continue;
    for (int32_t i = 0; i < shape.width * shape.height; ++i) sum += shape.intensities[i];
  }

  // A texture record of the claimed size class, a word or so short of whole when the bytes say so,
  // filled with the input's bytes over and over; held as the mapped file's aligned words are.
  const uint32_t extra = data[1] & 3;
  const uint32_t side = 64u << (extra & 1);
  const uint32_t length = side * side * 2 - (data[1] >> 7) * 3;
  std::vector<uint16_t> texels((length + 1) / 2);
  for (size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<uint16_t>(data[i % size] | data[(i + 1) % size] << 8);
  const Texture texture = TextureFromRecord(reinterpret_cast<const uint8_t*>(texels.data()), length, extra);
  if (!texture.texels) return static_cast<int>(sum & 0);
  constexpr int kWidth = 64, kHeight = 48;
  std::vector<uint16_t> target(kWidth * kHeight, 0x1234);
  const BlitTarget destination{target.data(), 0, kWidth};
  auto corner = [&](int at) {
    return TriangleVertex{static_cast<int8_t>(data[at]), static_cast<int8_t>(data[at + 1]), data[at + 2] % 6};
  };
  const Rect clip{2, 1, kWidth - 3, kHeight - 2};
  RasteriseTexturedTriangleColour(destination, texture, corner(2), corner(5), corner(8), data[11] % 40 - 4, data[12] % 32,
                                  data[13] % 32, clip);
  RasteriseTexturedTriangle(destination, texture, corner(8), corner(2), corner(5), data[14] % 32, data[15] % 32, 0, clip);
  return 0;
}
