/*
 * Draws triangles into a small canvas and compares it with rows worked out in advance. One-colour
 * textures keep texture mapping out of the coverage, clip and darkness tests; the corner and
 * random tests use textures whose texels differ. The random test has no expected picture and
 * checks only where pixels may have changed. The grey and colour rasterisers share a signature, so
 * a test can run either through one function pointer. The last test draws nothing and covers the
 * making of a Texture from raw bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "base/random.h"
#include "datagen/textures.h"
#include "graphics/land_tiles.h"
#include "graphics/palette.h"

namespace {

constexpr int kTriangleCanvasW = 48, kTriangleCanvasH = 40;
constexpr uint16_t kTriangleBackground = 0x7C1F;

struct Canvas {
  std::vector<uint16_t> pixels = std::vector<uint16_t>(kTriangleCanvasW * kTriangleCanvasH, kTriangleBackground);
  // The target points into pixels, so it is good only while this canvas lives.
  BlitTarget target() { return BlitTarget{pixels.data(), 0, kTriangleCanvasW}; }
  uint16_t at(int x, int y) const { return pixels[y * kTriangleCanvasW + x]; }
};

datagen::TextureRecord Uniform(uint16_t texel, uint32_t sizeClass = 0) {
  return datagen::MakeTexture(sizeClass, [texel](int, int) { return texel; });
}

// The view owns no texels; the record has to outlive it, so tests keep the record in a named
// variable.
Texture View(const datagen::TextureRecord& record) { return Texture{record.texels.data(), static_cast<int>(record.sizeClass)}; }

using Rasteriser = void (*)(const BlitTarget&, const Texture&, const TriangleVertex&, const TriangleVertex&,
                            const TriangleVertex&, int, int, int, const Rect&);

// Per row of a triangle placed at (ox, oy): the first and last pixel drawn, relative to (ox, oy).
struct RowSpan {
  // Both ends are included: -1 to -1, the colour form's row 0 below, is one pixel.
  int row, first, last;
};

Canvas Expected(const std::vector<RowSpan>& rows, int ox, int oy, uint16_t pixel, const Rect& clip) {
  Canvas canvas;
  for (const RowSpan& r : rows) {
    for (int x = r.first; x <= r.last; ++x) {
      const int cx = ox + x, cy = oy + r.row;
      // The clip is half open: a bottom of 5 lets row 4 through and stops row 5.
      if (cx >= clip.left && cx < clip.right && cy >= clip.top && cy < clip.bottom)
        canvas.pixels[cy * kTriangleCanvasW + cx] = pixel;
    }
  }
  return canvas;
}

struct TriangleCase {
  const char* name;
  TriangleVertex a, b, c;
  std::vector<RowSpan> colour, grey;
};

// Two triangles whose rows can be worked out by hand: the left edge starts one pixel left of its
// corner, the colour form stops before the right edge, the grey form's upper rows reach it.
std::vector<TriangleCase> Triangles() {
  std::vector<TriangleCase> cases;
  TriangleCase longRight{"long edge right", {0, 0, 1}, {8, 8, 3}, {0, 8, 4}, {}, {}};
  // The right edge is x = y, so on row 3 colour covers -1 to 2 and grey -1 to 3.
  for (int y = 0; y <= 8; ++y) {
    longRight.colour.push_back({y, -1, y - 1});
    longRight.grey.push_back({y, -1, y});
  }
  cases.push_back(longRight);
  TriangleCase longLeft{"long edge left", {0, 0, 1}, {8, 4, 2}, {0, 8, 4}, {}, {}};
  for (int y = 0; y <= 8; ++y) {
    // The right edge runs out to x = 8 at row 4 and back again. Row 6 gives 16 - 12 = 4, and both
    // forms stop at 3, since the grey form reaches the edge only down to row 4.
    const int right = y <= 4 ? 2 * y : 16 - 2 * y;
    longLeft.colour.push_back({y, -1, right - 1});
    longLeft.grey.push_back({y, -1, y <= 4 ? right : right - 1});
  }
  cases.push_back(longLeft);
  return cases;
}

TriangleVertex At(TriangleVertex v, int ox, int oy) { return {v.x + ox, v.y + oy, v.corner}; }

TEST(TexturedTriangle, RowsCoverWhatTheEdgesEnclose) {
  // The table must be filled before the grey form draws and before the expected pixel is read from
  // it.
  BuildGreyTable();
  const datagen::TextureRecord texture = Uniform(0x2A4C);
  // Placed at (10, 5), the shapes lie within x 9 to 18 and y 5 to 13. The second clip cuts their
  // right side, the third leaves rows 8 to 10 from x = 12 on, and the last ends just above their
  // first row, so the canvas must stay untouched.
  const Rect clips[] = {{0, 0, kTriangleCanvasW, kTriangleCanvasH},
                        {0, 0, 14, kTriangleCanvasH},
                        {12, 8, kTriangleCanvasW, 11},
                        {0, 0, kTriangleCanvasW, 5}};
  for (const TriangleCase& t : Triangles()) {
    for (const Rect& clip : clips) {
      for (bool grey : {false, true}) {
        Canvas canvas;
        Rasteriser draw = grey ? RasteriseTexturedTriangle : RasteriseTexturedTriangleColour;
        draw(canvas.target(), View(texture), At(t.a, 10, 5), At(t.b, 10, 5), At(t.c, 10, 5), 0, 0, 0, clip);
        const uint16_t pixel = grey ? g_greyTable[0x2A4C] : 0x2A4C;
        EXPECT_EQ(canvas.pixels, Expected(grey ? t.grey : t.colour, 10, 5, pixel, clip).pixels)
            << t.name << (grey ? " grey" : " colour") << " clip " << clip.left << "," << clip.top << ","
            << clip.right << "," << clip.bottom;
      }
    }
  }
}

TEST(TexturedTriangle, DarknessDarkensEveryChannel) {
  // A full channel of 31 drops by the darkness: 31 - 16 = 15 in all three gives 0x3DEF, and 31 - 8
  // = 23. The three corners get the same darkness, so the whole triangle has one known colour.
  struct Case {
    uint16_t texel;
    int darkness;
    uint16_t pixel;
  } cases[] = {{0x7FFF, 0, 0x7FFF}, {0x1234, 0, 0x1234}, {0x7FFF, 31, 0}, {0x5294, 31, 0},
               {0x7FFF, 16, 0x3DEF}, {0x7C00, 8, 23 << 10}};
  const TriangleCase t = Triangles()[0];
  for (const Case& c : cases) {
    const datagen::TextureRecord texture = Uniform(c.texel);
    Canvas canvas;
    RasteriseTexturedTriangleColour(canvas.target(), View(texture), At(t.a, 10, 5), At(t.b, 10, 5), At(t.c, 10, 5),
                                    c.darkness, c.darkness, c.darkness, Rect{0, 0, kTriangleCanvasW, kTriangleCanvasH});
    EXPECT_EQ(canvas.pixels, Expected(t.colour, 10, 5, c.pixel, Rect{0, 0, kTriangleCanvasW, kTriangleCanvasH}).pixels)
        << std::hex << c.texel << " at " << std::dec << c.darkness;
  }
}

TEST(TexturedTriangle, EachCornerShowsItsCornerTexelInBothSizes) {
  // The top corner's row is one pixel wide and shows the texel of the corner's tag.
  for (uint32_t sizeClass : {0u, 1u}) {
    const int side = 64 << sizeClass;
    // Texels are numbered from 1 to side * side, at most 16384, so a pixel tells which texel it
    // came from and cannot be mistaken for the background 0x7C1F.
    const datagen::TextureRecord texture =
        datagen::MakeTexture(sizeClass, [side](int u, int v) { return static_cast<uint16_t>(v * side + u + 1); });
    const struct {
      int corner, u, v;
    } corners[] = {{1, 0, 0}, {2, side - 1, 0}, {3, side - 1, side - 1}, {4, 0, side - 1}};
    for (const auto& corner : corners) {
      Canvas canvas;
      // The other two corners carry a different tag, so the expected texel can belong only to the
      // top corner.
      const int other = corner.corner == 1 ? 2 : 1;
      RasteriseTexturedTriangleColour(canvas.target(), View(texture), {18, 3, corner.corner}, {18, 11, other},
                                      {10, 11, other}, 0, 0, 0, Rect{0, 0, kTriangleCanvasW, kTriangleCanvasH});
      // Corner 3 of the small size expects 63 * 64 + 63 + 1 = 4096.
      EXPECT_EQ(canvas.at(17, 3), corner.v * side + corner.u + 1) << "size " << side << " corner " << corner.corner;
      EXPECT_EQ(canvas.at(16, 3), kTriangleBackground);
      EXPECT_EQ(canvas.at(18, 3), kTriangleBackground);
    }
  }
}

TEST(TexturedTriangle, AFlatTriangleDrawsNothing) {
  const datagen::TextureRecord texture = Uniform(0x7FFF);
  for (Rasteriser draw : {RasteriseTexturedTriangle, RasteriseTexturedTriangleColour}) {
    Canvas canvas;
    draw(canvas.target(), View(texture), {2, 7, 1}, {20, 7, 2}, {40, 7, 3}, 0, 0, 0,
         Rect{0, 0, kTriangleCanvasW, kTriangleCanvasH});
    EXPECT_EQ(canvas.pixels, Canvas().pixels);
  }
}

TEST(TexturedTriangle, AMissingTextureDrawsNothing) {
  Canvas canvas;
  RasteriseTexturedTriangleColour(canvas.target(), Texture{}, {0, 0, 1}, {8, 8, 3}, {0, 8, 4}, 0, 0, 0,
                                  Rect{0, 0, kTriangleCanvasW, kTriangleCanvasH});
  EXPECT_EQ(canvas.pixels, Canvas().pixels);
}

// Any triangle, however thin, far or steep, writes only inside its clip and its bounding box and
// reads only texels of its texture (the sanitizer build checks the reads).
TEST(TexturedTriangle, ArbitraryTrianglesStayInsideTheirBoxAndTheTexture) {
  // The fixed seed gives the same triangles on each run, so the index in a failure message is
  // enough to find the triangle again.
  KzSrand(1234);
  const datagen::TextureRecord small = datagen::MakeTexture(0, [](int u, int v) { return static_cast<uint16_t>(u + v + 1); });
  const datagen::TextureRecord large = datagen::MakeTexture(1, [](int u, int v) { return static_cast<uint16_t>(u ^ v) | 1; });
  const Rect clip{4, 3, kTriangleCanvasW - 4, kTriangleCanvasH - 3};
  for (int i = 0; i < 3000; ++i) {
    // Taking off a quarter of the range puts some corners left of or above the canvas: 60 gives
    // -15 to 44.
    auto coordinate = [](int range) { return static_cast<int32_t>((KzRand() % (range))) - range / 4; };
    TriangleVertex v[3];
    int darkness[3];
    for (int k = 0; k < 3; ++k) {
      const int range = i % 10 == 0 ? 4000 : 60;
      v[k] = {coordinate(range), coordinate(range), 1 + static_cast<int>((KzRand() % (4)))};
      // Runs from -4 to 35, past both ends of the 0 to 31 used in the darkness test.
      darkness[k] = static_cast<int>((KzRand() % (40))) - 4;
    }
    // Two equal corners leave a triangle without area.
    if (i % 7 == 0) v[1] = v[0];
    Canvas canvas;
    Rasteriser draw = i % 2 ? RasteriseTexturedTriangle : RasteriseTexturedTriangleColour;
    draw(canvas.target(), View(i % 3 ? small : large), v[0], v[1], v[2], darkness[0], darkness[1], darkness[2], clip);
    // The box is one pixel wider on the left because the left edge starts one pixel before its
    // corner. The right and bottom values count as inside.
    const int left = std::min({v[0].x, v[1].x, v[2].x}) - 1, right = std::max({v[0].x, v[1].x, v[2].x});
    const int top = std::min({v[0].y, v[1].y, v[2].y}), bottom = std::max({v[0].y, v[1].y, v[2].y});
    for (int y = 0; y < kTriangleCanvasH; ++y) {
      for (int x = 0; x < kTriangleCanvasW; ++x) {
        const bool allowed = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom && x >= left &&
                             x <= right && y >= top && y <= bottom;
        if (!allowed) {
          // ASSERT ends the test at the first stray pixel, where EXPECT could report thousands.
          ASSERT_EQ(canvas.at(x, y), kTriangleBackground) << "triangle " << i << " at " << x << "," << y;
        }
      }
    }
  }
  // Coordinates at the ends of the 32-bit range neither overflow nor draw.
  Canvas canvas;
  RasteriseTexturedTriangleColour(canvas.target(), View(small), {INT32_MIN, INT32_MIN, 1}, {INT32_MAX, 0, 2},
                                  {0, INT32_MAX, 3}, 0, 31, 15, clip);
}

TEST(TexturedTriangle, TextureRecordsAreTakenOnlyAsTheirEntrySays) {
  std::vector<uint16_t> texels(128 * 128 + 1, 0x1234);
  const uint8_t* data = reinterpret_cast<const uint8_t*>(texels.data());
  // The large size needs extra 1 and 128 * 128 * 2 bytes. With extra 0 a record that long still
  // counts as the small size. One byte too few, an extra of 2, a null pointer or an odd address
  // gives no texture.
  struct Case {
    const uint8_t* data;
    uint32_t length, extra;
    bool present;
    int sizeClass;
  } cases[] = {
      {data, 64 * 64 * 2, 0, true, 0},       {data, 128 * 128 * 2, 1, true, 1},   {data, 128 * 128 * 2, 0, true, 0},
      {data, 64 * 64 * 2 - 1, 0, false, 0},  {data, 64 * 64 * 2, 1, false, 0},    {data, 128 * 128 * 2, 2, false, 0},
      {data, 128 * 128 * 2, 0xFFFFFFFF, false, 0}, {nullptr, 64 * 64 * 2, 0, false, 0}, {data + 1, 64 * 64 * 2, 0, false, 0},
  };
  for (const Case& c : cases) {
    Texture texture = TextureFromRecord(c.data, c.length, c.extra);
    EXPECT_EQ(texture.texels != nullptr, c.present) << c.length << " extra " << c.extra;
    if (c.present) {
      EXPECT_EQ(texture.sizeClass, c.sizeClass);
    }
  }
}

}  // namespace
