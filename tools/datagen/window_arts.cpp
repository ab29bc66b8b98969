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

// A frame strip: a light line beside a dark one, which reads as an edge over dark and light alike.
void PutFrameStrip(std::map<uint32_t, IndexedRecord>& arts, uint32_t id, int w, int h, const std::vector<std::string>& lines) {
  const uint16_t dark = ControlArtColour(id);
  arts[id] = GumpArtRecord(Tiled(w, h, lines, static_cast<uint16_t>(dark | 0x4210), dark));
}

const std::vector<std::string> kSolid = {"#"};
const std::vector<std::string> kChecker = {"#+", "+#"};

// A button of one face, drawn whole: the words or marks a button carries go on top of it.
void PutButton(std::map<uint32_t, IndexedRecord>& arts, uint32_t id, int w, int h) {
  arts[id] = GumpArtRecord(ButtonFaceArt(w, h, ControlArtColour(id)));
}

// The frame's own buttons, each a mark of its own on a face of its own, so that close and minimize
// side by side read as two buttons: close a cross on red, minimize a bar on blue (darker pressed).
const std::vector<std::string> kCross = {"*....*", ".*..*.", "..**..", "..**..", ".*..*.", "*....*"};
const std::vector<std::string> kBar = {"......", "......", "......", "......", "******", "******"};
constexpr uint16_t kCloseFace = 0x5884, kMinimizeFace = 0x10D4;
constexpr uint16_t kToggleFace = 0x6F7B, kToggleEdge = 0x0C63, kToggleCheck = 0x0842;
constexpr uint16_t kShopColour = 0x5EF7, kShopCountColour = 0x0C63, kBillColour = 0x7354;
constexpr int kShopCountLeft = 200, kShopCountRight = 232;

// The bill's accept and clear are spots over its picture: the picture shows them, a check on green
// where the offer is accepted and a cross on red where it is cleared. The bill itself is a light
// paper: its lines name the wares in the shop rows' dark reds, and its counts, totals and signature
// stand in ringed fonts.
void Stamp(AsciiArt& into, const AsciiArt& mark, int left, int top) {
  for (size_t y = 0; y < mark.rows.size(); ++y)
    for (size_t x = 0; x < mark.rows[y].size(); ++x) {
      const char c = mark.rows[y][x];
      if (c == '.') continue;
      const char mapped = c == '#' ? 'a' : c == '+' ? 'b' : 'c';
      into.rows[static_cast<size_t>(top) + y][static_cast<size_t>(left) + x] = mapped;
      into.legend[mapped] = mark.legend.at(c);
    }
}

void PutBill(std::map<uint32_t, IndexedRecord>& arts, uint32_t id) {
  AsciiArt bill = BlockArt(250, 224, kBillColour);
  const std::vector<std::string> check = {"..........**", ".........**.", "**......**..", ".**....**...",
                                          "..**..**....", "...****.....", "....**......"};
  Stamp(bill, ButtonFaceArt(20, 22, 0x0180, check), 34, 196);
  AsciiArt clear = ButtonFaceArt(16, 15, kCloseFace, kCross);
  Stamp(bill, clear, 207, 200);
  arts[id] = GumpArtRecord(bill);
}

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
  // The command buttons: OK and Cancel among them carry words (button_words.cpp); the windows write
  // the commands' words under the others.
  for (uint32_t id = 4002; id <= 4031; ++id) PutButton(arts, id, 48, 20);
  // Buttons for a server's windows, which write what they do beside them: plain ones (4032..4037,
  // normal and pressed), then the next page's (4038, 4039) and the previous page's (4040, 4041) with
  // their arrows.
  for (uint32_t id = 4032; id <= 4037; ++id) PutButton(arts, id, 40, 20);
  const std::vector<std::string> next = {"*....", "***..", "*****", "***..", "*...."};
  const std::vector<std::string> previous = {"....*", "..***", "*****", "..***", "....*"};
  for (uint32_t id = 4038; id <= 4041; ++id)
    arts[id] = GumpArtRecord(ButtonFaceArt(40, 20, ControlArtColour(id), id < 4040 ? next : previous));
  // Frame strips, the resize grip, close (2708/2709) and minimize (2710/2711). The strips are thin:
  // a framed window's header fields are two strips and 18 rows high, on lines 23 apart.
  PutFrameStrip(arts, 2700, 30, kStripThickness, {"#", "+"});
  PutFrameStrip(arts, 2701, kStripThickness, 30, {"#+"});
  // The grip: one triangle filling the lower right half, solid inside its edge.
  {
    AsciiArt grip = BlockArt(12, 12, ControlArtColour(2703));
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x)
        if (x + y < 11) grip.rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = '.';
    arts[2703] = GumpArtRecord(grip);
  }
  for (uint32_t id = 2708; id <= 2711; ++id) {
    const bool close = id < 2710, pressed = id % 2 == 1;
    const uint16_t face = close ? kCloseFace : kMinimizeFace;
    arts[id] = GumpArtRecord(ButtonFaceArt(12, 12, pressed ? ButtonEdgeColour(face) : face, close ? kCross : kBar));
  }
  // The chat prompt's OK (2714/2715) and the chat windows' minimized bars (2642, 2643 with a private
  // line waiting).
  for (uint32_t id = 2714; id <= 2715; ++id) PutButton(arts, id, 24, 12);
  PutPatterned(arts, 2642, 80, 20, kSolid);
  PutPatterned(arts, 2643, 80, 20, kChecker);
  // Cancel (241..243) and OK (247..249) of the framed styles, the options window's Defaults between
  // them (244..246, wide enough for its word), and the toggle (210 off, 211 on).
  for (uint32_t id = 241; id <= 249; ++id) PutButton(arts, id, id >= 244 && id <= 246 ? 60 : 40, 20);
  // The toggle is a light box in a dark edge: empty while off, a dark check in it while on, so that
  // the two states stand apart as far as the box does from what is around it.
  {
    const std::vector<std::string> check = {"........**", ".......**.", "**....**..", ".**..**...",
                                            "..****....", "...**....."};
    AsciiArt off = ButtonFaceArt(14, 14, kToggleFace), on = ButtonFaceArt(14, 14, kToggleFace, check, kToggleCheck);
    off.legend['+'] = on.legend['+'] = kToggleEdge;
    arts[210] = GumpArtRecord(off);
    arts[211] = GumpArtRecord(on);
  }
  // The hue picker: background, OK (normal, pressed, hover) and the slider knob with its hover art.
  PutPatterned(arts, 2310, kHuePickerWidth, kHuePickerHeight, kSolid);
  for (uint32_t id = 2311; id <= 2313; ++id) PutButton(arts, id, 40, 20);
  PutPatterned(arts, 2117, 8, 14, kSolid);
  PutPatterned(arts, 2118, 8, 14, kChecker);
  // The context menu's frame set and its button for the entries left out (normal, pressed).
  for (uint32_t i = 0; i < 9; ++i) PutPatterned(arts, 2620 + i, 16, 16, kSolid);
  PutButton(arts, 5602, 20, 10);
  PutPatterned(arts, 5606, 20, 10, kSolid);
  // The vendor's shop (2160 buy, 2162 sell) and bill (2161, 2163), the list's separator pieces
  // (57..59), the bill's raise and lower buttons (55, 56) and the list thumb (2088).
  // The rows' names are in dark reds (their luminance about 0.06): the pictures under them are light.
  // Each row's count stands right-aligned at the list's right end in a light ink: a dark column there.
  for (uint32_t id : {2160u, 2162u}) {
    AsciiArt shop = BlockArt(256, 240, kShopColour);
    shop.legend['c'] = kShopCountColour;
    for (std::string& row : shop.rows)
      for (int x = kShopCountLeft; x < kShopCountRight; ++x) row[static_cast<size_t>(x)] = 'c';
    arts[id] = GumpArtRecord(shop);
  }
  PutBill(arts, 2161);
  PutBill(arts, 2163);
  PutPatterned(arts, 57, 8, 6, kChecker);
  PutPatterned(arts, 58, 16, 6, kSolid);
  PutPatterned(arts, 59, 8, 6, kChecker);
  arts[55] = GumpArtRecord(ButtonFaceArt(16, 12, ControlArtColour(55), {"..*..", ".***.", "*****"}));
  arts[56] = GumpArtRecord(ButtonFaceArt(16, 12, ControlArtColour(56), {"*****", ".***.", "..*.."}));
  PutButton(arts, 2088, 12, 16);
  // The trade window (2150), its accept boxes (2151 off, 2153 on, 2152 and 2154 pressed) and the
  // offer containers' picture (82).
  PutPatterned(arts, 2150, 300, 200, kSolid);
  // An empty box, and the box with its check once accepted.
  const std::vector<std::string> check = {".......*", "......**", "*....**.", "**..**..", ".****...", "..**...."};
  arts[2151] = GumpArtRecord(ButtonFaceArt(16, 16, 0x6318));
  arts[2152] = GumpArtRecord(ButtonFaceArt(16, 16, 0x5294));
  arts[2153] = GumpArtRecord(ButtonFaceArt(16, 16, 0x6318, check, 0x0200));
  arts[2154] = GumpArtRecord(ButtonFaceArt(16, 16, 0x5294, check, 0x0200));
  PutPatterned(arts, 82, 100, 80, kChecker);
}

}  // namespace datagen
