#include "datagen/window_arts.h"

#include <string>
#include <vector>

#include "datagen/control_arts.h"
#include "datagen/gump_art.h"

namespace datagen {

namespace {

// A grid repeated to the size: the pattern's rows and columns wrap.
AsciiArt Tiled(int width, int height, const std::vector<std::string>& pattern, uint16_t ink, uint16_t second) {
  AsciiArt art;
  art.legend['#'] = ink;
  art.legend['+'] = second;
  for (int y = 0; y < height; ++y) {
    const std::string& row = pattern[static_cast<size_t>(y) % pattern.size()];
    std::string line;
    for (int x = 0; x < width; ++x) line.push_back(row[static_cast<size_t>(x) % row.size()]);
    art.rows.push_back(line);
  }
  return art;
}

void PutPatterned(std::map<uint32_t, IndexedRecord>& arts, uint32_t id, int w, int h, const std::vector<std::string>& pattern) {
  arts[id] = GumpArtRecord(Tiled(w, h, pattern, ControlArtColour(id), ControlArtColour(id + 7)));
}

const std::vector<std::string> kSolid = {"#"};
const std::vector<std::string> kChecker = {"#+", "+#"};
const std::vector<std::string> kButton = {
    ".######.",
    "#++++++#",
    "#+####+#",
    "#++++++#",
    ".######.",
};

void FrameSet(std::map<uint32_t, IndexedRecord>& arts, uint32_t first) {
  const int c = kWindowFrameCorner, edge = 24;
  const int w[9] = {c, edge, c, c, edge, c, c, edge, c};
  const int h[9] = {c, c, c, edge, edge, edge, c, c, c};
  for (uint32_t i = 0; i < 9; ++i) PutPatterned(arts, first + i, w[i], h[i], i == 4 ? kSolid : kChecker);
}

}  // namespace

void AddWindowGumpArt(std::map<uint32_t, IndexedRecord>& arts) {
  // The set 5054 is the log-in panel's, among the front-end screens' pictures.
  FrameSet(arts, 9200);
  // The minimized bars (4000 with new mail, 4001) and the command buttons 4002..4031.
  PutPatterned(arts, 4000, 60, 20, kChecker);
  PutPatterned(arts, 4001, 60, 20, kSolid);
  for (uint32_t id = 4002; id <= 4031; ++id) PutPatterned(arts, id, 40, 20, kButton);
  // Frame strips, the resize grip, close (2708/2709) and minimize (2710/2711).
  PutPatterned(arts, 2700, 30, 6, kChecker);
  PutPatterned(arts, 2701, 6, 30, kChecker);
  PutPatterned(arts, 2703, 12, 12, {"...#", "..##", ".###", "####"});
  for (uint32_t id = 2708; id <= 2711; ++id) PutPatterned(arts, id, 12, 12, {"#..#", ".##.", ".##.", "#..#"});
  // The chat prompt's OK (2714/2715) and the chat windows' minimized bars (2642, 2643 with a private
  // line waiting).
  for (uint32_t id = 2714; id <= 2715; ++id) PutPatterned(arts, id, 24, 12, kButton);
  PutPatterned(arts, 2642, 80, 20, kSolid);
  PutPatterned(arts, 2643, 80, 20, kChecker);
  // Cancel (241..243) and OK (247..249) of the framed styles, and the toggle (210 off, 211 on).
  for (uint32_t id = 241; id <= 249; ++id) PutPatterned(arts, id, 40, 20, kButton);
  PutPatterned(arts, 210, 14, 14, {"#+#", "+#+", "#+#"});
  PutPatterned(arts, 211, 14, 14, {"#"});
  // The hue picker: background, OK (normal, pressed, hover) and the slider knob with its hover art.
  PutPatterned(arts, 2310, kHuePickerWidth, kHuePickerHeight, kSolid);
  for (uint32_t id = 2311; id <= 2313; ++id) PutPatterned(arts, id, 40, 20, kButton);
  PutPatterned(arts, 2117, 8, 14, kSolid);
  PutPatterned(arts, 2118, 8, 14, kChecker);
  // The context menu's frame set and its button for the entries left out (normal, pressed).
  for (uint32_t i = 0; i < 9; ++i) PutPatterned(arts, 2620 + i, 16, 16, kSolid);
  PutPatterned(arts, 5602, 20, 10, kButton);
  PutPatterned(arts, 5606, 20, 10, kSolid);
  // The vendor's shop (2160 buy, 2162 sell) and bill (2161, 2163), the list's separator pieces
  // (57..59), the bill's raise and lower buttons (55, 56) and the list thumb (2088).
  PutPatterned(arts, 2160, 256, 240, kSolid);
  PutPatterned(arts, 2162, 256, 240, kSolid);
  PutPatterned(arts, 2161, 250, 224, kSolid);
  PutPatterned(arts, 2163, 250, 224, kSolid);
  PutPatterned(arts, 57, 8, 6, kChecker);
  PutPatterned(arts, 58, 16, 6, kSolid);
  PutPatterned(arts, 59, 8, 6, kChecker);
  PutPatterned(arts, 55, 16, 12, kButton);
  PutPatterned(arts, 56, 16, 12, kButton);
  PutPatterned(arts, 2088, 12, 16, kButton);
  // The trade window (2150), its accept boxes (2151 off, 2153 on, 2152 and 2154 pressed) and the
  // offer containers' picture (82).
  PutPatterned(arts, 2150, 300, 200, kSolid);
  PutPatterned(arts, 2151, 16, 16, {"#+#", "+.+", "#+#"});
  PutPatterned(arts, 2152, 16, 16, {"#+#", "+.+", "#+#"});
  PutPatterned(arts, 2153, 16, 16, {"#"});
  PutPatterned(arts, 2154, 16, 16, {"#"});
  PutPatterned(arts, 82, 100, 80, kChecker);
}

}  // namespace datagen
