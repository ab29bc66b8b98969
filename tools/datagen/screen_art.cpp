#include "datagen/screen_art.h"

#include <cstdlib>
#include <string>

#include "datagen/control_arts.h"
#include "datagen/gump_art.h"

namespace datagen {
namespace {

IndexedRecord ScreenBlock(int width, int height, int border, uint16_t colour) {
  return GumpArtRecord(FramedBlockArt(width, height, border, colour));
}

// Corners of `corner` pixels, edges `edge` long, the centre edge x edge; the corners a shade lighter
// than the rest.
void NinePiece(std::map<uint32_t, IndexedRecord>& arts, uint32_t first, uint16_t colour, int corner = 8,
               int edge = 16) {
  const uint16_t light = static_cast<uint16_t>(colour | 0x0421);
  const int w[9] = {corner, edge, corner, corner, edge, corner, corner, edge, corner};
  const int h[9] = {corner, corner, corner, edge, edge, edge, corner, corner, corner};
  for (uint32_t i = 0; i < 9; ++i) {
    const bool isCorner = i == 0 || i == 2 || i == 6 || i == 8;
    arts[first + i] = ScreenBlock(w[i], h[i], 0, isCorner ? light : colour);
  }
}

// A button's three pictures: normal, pressed (darker), hover (lighter).
void ScreenButton(std::map<uint32_t, IndexedRecord>& arts, uint32_t normal, uint32_t pressed, uint32_t hover, int w, int h,
            uint16_t colour) {
  arts[normal] = ScreenBlock(w, h, 0, colour);
  arts[pressed] = ScreenBlock(w, h, 0, static_cast<uint16_t>((colour >> 1) & 0x3DEF));
  arts[hover] = ScreenBlock(w, h, 0, static_cast<uint16_t>(colour | 0x4210));
}

// The server list's marks beside the row each sort order put first (2360 time zone, 2361 fullness,
// 2362 latency), each in the face colour of the sort button that orders so, and of a shape of its
// own: a hollow square, a filled square, a diamond. The same pictures are the skill window's check
// boxes (2360 off, 2361 on) and a party member's spell buttons (2362 pressed), which the shapes do
// not belie.
void SortMarks(std::map<uint32_t, IndexedRecord>& arts) {
  constexpr int kSize = 12;
  const uint32_t buttons[3] = {2363, 2366, 2369};
  for (uint32_t k = 0; k < 3; ++k) {
    AsciiArt mark;
    mark.legend['#'] = ControlArtColour(buttons[k]);
    for (int y = 0; y < kSize; ++y) {
      std::string row(kSize, '.');
      for (int x = 0; x < kSize; ++x) {
        const bool frame = x < 2 || y < 2 || x >= kSize - 2 || y >= kSize - 2;
        const int fromCentre = std::abs(2 * x + 1 - kSize) + std::abs(2 * y + 1 - kSize);
        const bool drawn = k == 0 ? frame : k == 1 ? true : fromCentre <= kSize;
        if (drawn) row[static_cast<size_t>(x)] = '#';
      }
      mark.rows.push_back(row);
    }
    arts[2360 + k] = GumpArtRecord(mark);
  }
}

}  // namespace

std::map<uint32_t, IndexedRecord> ScreenGumpArt() {
  std::map<uint32_t, IndexedRecord> arts;
  for (uint32_t splash : {271u, 272u, 273u, 274u, 277u}) arts[splash] = ScreenBlock(640, 480, 0, kSplashColour);
  // The credits' backdrop behind the rising lines.
  arts[1280] = ScreenBlock(640, 480, 0, kCreditsColour);
  arts[3604] = ScreenBlock(64, 64, 0, kMenuBackdropColour);
  // The menu's picture is drawn to its edges: the buttons down the left edge and the quit button
  // stand on its darker border, and a press there lands on them.
  AsciiArt menu = BlockArt(640, 480, kMenuArtColour);
  menu.legend['+'] = kMenuBackdropColour;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (x < 24 || y < 24 || x >= 616 || y >= 456) menu.rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = '+';
  arts[5500] = GumpArtRecord(menu);
  arts[5536] = ScreenBlock(500, 36, 0, 0x4631);
  arts[1418] = ScreenBlock(68, 68, 0, 0x7FE0);
  // The framed windows share this set: its pieces keep their sizes (16 corners, 24 edges).
  NinePiece(arts, 5054, kLoginPanelColour, 16, 24);
  // Its decorations: two unused, then pairs for the top, left, right and bottom edges.
  for (uint32_t i = 9; i < 19; ++i) {
    const bool vertical = i >= 13 && i <= 16;
    arts[5054 + i] = ScreenBlock(vertical ? 6 : 12, vertical ? 12 : 6, 0, static_cast<uint16_t>(kLoginPanelColour | 0x0842));
  }
  // The arrows: forward (log-in, play, next) and back.
  ScreenButton(arts, 5540, 5542, 5541, 24, 24, kLoginArrowColour);
  ScreenButton(arts, 5537, 5539, 5538, 24, 24, 0x7C00);
  // The standard buttons down the left edge and the quit button. From x 14 they end before x 97,
  // where the appearance screen's style lists start (the account site's at y 146 beside the hair
  // list at y 154, the registration's at y 205 beside the facial-hair list at y 199).
  ScreenButton(arts, 5513, 5515, 5514, 80, 24, 0x6000);
  ScreenButton(arts, 5519, 5521, 5520, 80, 22, 0x0190);
  ScreenButton(arts, 5522, 5524, 5523, 80, 22, 0x0194);
  ScreenButton(arts, 5525, 5527, 5526, 80, 22, 0x0198);
  ScreenButton(arts, 5510, 5512, 5511, 80, 22, 0x019C);
  ScreenButton(arts, 5507, 5509, 5508, 80, 22, 0x0D00);
  arts[9013] = ScreenBlock(30, 40, 0, 0x7D40);
  // Server list: decoration, last-server button and sort marks (its list panel, the set 3500, is
  // among the controls' pictures).
  arts[1417] = ScreenBlock(340, 16, 0, 0x1111);
  ScreenButton(arts, 5608, 5610, 5609, 70, 24, 0x0330);
  SortMarks(arts);
  // Character list: the new and delete buttons (its panel, the set 2600, is the message box's).
  ScreenButton(arts, 5533, 5535, 5534, 90, 24, 0x0260);
  ScreenButton(arts, 5530, 5532, 5531, 90, 24, 0x5000);
  // The boxes: the question box with its OK and Cancel, the password box (the waiting boxes' buttons
  // 1150..1155 are among the controls' pictures).
  arts[2070] = ScreenBlock(180, 110, 0, kBoxColour);
  ScreenButton(arts, 2071, 2072, 2073, 40, 20, 0x6000);
  ScreenButton(arts, 2074, 2075, 2076, 40, 20, 0x0260);
  arts[1140] = ScreenBlock(320, 240, 0, kBoxColour);
  ScreenButton(arts, 1141, 1143, 1142, 200, 24, 0x1084);
  ScreenButton(arts, 1144, 1145, 1146, 40, 20, 0x6000);
  ScreenButton(arts, 1147, 1148, 1149, 40, 20, 0x0260);
  return arts;
}

}  // namespace datagen
