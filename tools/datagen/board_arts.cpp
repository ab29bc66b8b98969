#include "datagen/board_arts.h"

#include <string>
#include <vector>

#include "datagen/gump_art.h"
#include "datagen/reading_glyphs.h"

namespace datagen {

namespace {

void PutBoardBlock(std::map<uint32_t, IndexedRecord>& arts, uint32_t id, int w, int h, uint16_t colour) {
  arts.emplace(id, BlockRecord(w, h, colour));
}

// The board's controls are spots over its picture (the window places them, the picture must show
// them): the post region and the two scroll arrows beside the list, each a dark brown face standing
// out from the light board, "Post" and the arrows on it in white.
constexpr uint16_t kBoardColour = 0x62AF, kBoardControlFace = 0x2D08;

void StampFace(AsciiArt& into, const AsciiArt& face, int left, int top) {
  for (size_t y = 0; y < face.rows.size(); ++y)
    for (size_t x = 0; x < face.rows[y].size(); ++x) {
      const char c = face.rows[y][x];
      if (c == '.') continue;
      const char mapped = c == '#' ? 'f' : c == '+' ? 'e' : 'i';
      into.rows[static_cast<size_t>(top) + y][static_cast<size_t>(left) + x] = mapped;
      into.legend[mapped] = face.legend.at(c);
    }
}

AsciiArt BoardArt() {
  AsciiArt board = BlockArt(400, 360, kBoardColour);
  // The post region covers (21,171)-(92,250), the arrows (356,144)-(374,156) and (356,320)-(374,334).
  AsciiArt post = ButtonFaceArt(72, 80, kBoardControlFace);
  constexpr int kCapitalRows = kReadingGlyphRows - kReadingGlyphDescent;
  PrintReadingText(post.rows, (72 - ReadingTextWidth("Post")) / 2, (80 - kCapitalRows) / 2, "Post", '*');
  post.legend['*'] = 0x7FFF;
  StampFace(board, post, 21, 171);
  const std::vector<std::string> up = {"...*...", "..***..", ".*****.", "*******"};
  const std::vector<std::string> down = {"*******", ".*****.", "..***..", "...*..."};
  StampFace(board, ButtonFaceArt(19, 13, kBoardControlFace, up), 356, 144);
  StampFace(board, ButtonFaceArt(19, 15, kBoardControlFace, down), 356, 320);
  return board;
}

}  // namespace

void AddBoardGumpArt(std::map<uint32_t, IndexedRecord>& arts) {
  // Quest arrows: bright yellow, one shade per direction.
  for (uint32_t id = 4500; id < 4508; ++id) PutBoardBlock(arts, id, 20, 20, static_cast<uint16_t>(0x7FE0 - (id - 4500) * 0x20));
  // The notice board, its line picture and thread marker cell. The board is light: its name and its
  // lines are written on it in the board's fixed dark ink (0842, luminance 0.005), which needs a
  // ground of at least 0.2 (the board, 62AF: 0.43).
  arts.emplace(2170, GumpArtRecord(BoardArt()));
  PutBoardBlock(arts, 5411, 10, 14, 0x6318);
  PutBoardBlock(arts, 5401, 14, 14, 0x0421);
  // The message window: title and buttons (Reply and Post, their words printed by the button words).
  // Its frame is the journal's 2080 over the tips window's middle and bottom, 2081 and 2082
  // (skill_window_arts.cpp), as wide as 2080.
  PutBoardBlock(arts, 2179, 80, 16, 0x4210);
  PutBoardBlock(arts, 2180, 60, 20, 0x0180);
  PutBoardBlock(arts, 2182, 60, 20, 0x6000);
  // The item picker.
  PutBoardBlock(arts, 2320, 300, 130, 0x35AD);
  // The text picker: check boxes off and on, cancel and OK, and the frame pieces.
  PutBoardBlock(arts, 5002, 16, 16, 0x4A52);
  PutBoardBlock(arts, 5003, 16, 16, 0x03E0);
  PutBoardBlock(arts, 5200, 60, 24, 0x6000);
  PutBoardBlock(arts, 5201, 60, 24, 0x4000);
  PutBoardBlock(arts, 5042, 60, 24, 0x0260);
  PutBoardBlock(arts, 5043, 60, 24, 0x0180);
  // The text picker's frame: dark under its title and entries in the light hue 902.
  for (uint32_t id = 5100; id < 5109; ++id) PutBoardBlock(arts, id, 10, 10, 0x2529);
  // The course window: plotting off and on, clear, the pin, the overview's corner and the frame.
  PutBoardBlock(arts, 5016, 60, 20, 0x4210);
  PutBoardBlock(arts, 5017, 60, 20, 0x03E0);
  PutBoardBlock(arts, 5018, 40, 16, 0x6000);
  PutBoardBlock(arts, 5020, 7, 7, 0x7C00);
  PutBoardBlock(arts, 5021, 30, 30, 0x5294);
  // The course map's frame is dark, as its land is: the pins' light numbers read on both.
  for (uint32_t id = 5170; id < 5179; ++id) PutBoardBlock(arts, id, 12, 12, 0x14A5);
}

}  // namespace datagen
