#include "datagen/mahjong_art.h"

#include <string>

#include "datagen/art.h"
#include "datagen/gump_art.h"

namespace datagen {

namespace {

// A flat block with its mark in the top-left corner (unless unmarked), inside a see-through margin.
AsciiArt MarkedBlock(int width, int height, uint16_t colour, int margin, bool marked) {
  AsciiArt art;
  art.legend['#'] = colour;
  art.legend['+'] = kMahjongMarkColour;
  for (int y = 0; y < height; ++y) {
    std::string row(static_cast<size_t>(width), '.');
    if (y >= margin && y < height - margin)
      for (int x = margin; x < width - margin; ++x)
        row[static_cast<size_t>(x)] = marked && x - margin < kMahjongMarkSize && y - margin < kMahjongMarkSize ? '+' : '#';
    art.rows.push_back(row);
  }
  return art;
}

struct Size {
  uint32_t first, last;
  int w, h;
  int margin = 0;  // see-through around the block
  bool marked = true;
};

constexpr Size kSizes[] = {
    {11264, 11264, 670, 670},                                     // the cloth
    {11265, 11265, 200, 520},                                     // the control panel
    {11279, 11285, kMahjongDieSize, kMahjongDieSize},             // dice faces 0 .. 6
    {11300, 11303, 40, 20},                                       // dealer indicator, one per wind
    {11320, 11320, 25, 25},                                       // wall-break indicator
    {11321, 11321, kMahjongChipSize, kMahjongChipSize},           // score chip
    {11340, 11340 + kMahjongTileFaces, 20, 30},                   // tile back, then the faces
    {11390, 11392, 120, 30},                                      // panel buttons
    {11400, 11400, 20, 20},                                       // own-seat toggle off
    {11410, 11410, 20, 20},                                       // and on
    {2080, 2080, kParchmentWidth, kParchmentHeight, kMahjongPaneMargin},  // the text pane, behind its text only
    // Its newest-lines button, which no turn of the board turns: unmarked, for it is also the journal's
    // hold toggle, whose corner would vanish into the journal's white under a white mark, and the
    // status and skill windows' lock.
    {2092, 2092, 15, 15, 0, false},
    {9720, 9720, 20, 20},                                         // option toggle off
    {9723, 9723, 20, 20},                                         // and on
    {9780, 9780, 15, 15},                                         // the pane's thumb
};

}  // namespace

uint16_t MahjongArtColour(uint32_t art) {
  if (art == 11264) return kMahjongClothColour;
  if (art == 11340) return kMahjongTileBackColour;
  // The text pane is the journal's, the tips', the profile's and the message window's background too:
  // white, under the profile's and the message's fixed dark inks, the journal's Unicode lines (a middle
  // grey in the demo's hues) and the ringed lines of fonts 6 and 9.
  if (art == 2080) return 0x7FFF;
  // The control panel carries two black labels; its buttons carry light captions (7BDE), lit and pressed.
  if (art == 11265) return 0x3DEF;
  if (art >= 11390 && art <= 11392) return static_cast<uint16_t>(0x0C6A + (art - 11390) * 0x0421);
  // Distinct, never the mark's colour nor see-through.
  return static_cast<uint16_t>(0x0400 + (art * 0x1D3) % 0x7800);
}

void AddMahjongGumpArt(std::map<uint32_t, IndexedRecord>& arts) {
  for (const Size& size : kSizes)
    for (uint32_t art = size.first; art <= size.last; ++art) {
      AsciiArt block = MarkedBlock(size.w, size.h, MahjongArtColour(art), size.margin, size.marked);
      // The cloth's bed under the pane's text area, in the parchment's white.
      if (art == 11264) {
        block.legend['w'] = MahjongArtColour(2080);
        constexpr int m = kMahjongPaneMargin;
        const int left = kMahjongPaneX + m, right = kMahjongPaneX + kMahjongPaneWidth - m;
        const int top = kMahjongPaneY + m, bottom = kMahjongPaneY + kMahjongPaneHeight - m;
        for (int y = top; y < bottom; ++y)
          for (int x = left; x < right; ++x) block.rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = 'w';
      }
      arts[art] = GumpArtRecord(block);
    }
}

const std::vector<ClilocRecord>& MahjongTexts() {
  static const std::vector<ClilocRecord> texts = {
      // The leave box writes it on the large frame's light centre, in white unless the text says
      // otherwise: it says near black.
      {1062694, "<basefont color=#202020>Do you want to leave this table?"},
      {1062700, "Reset"},
      {1062701, "Show all scores"},
      {1062702, "Open seats"},
      {1062703, "Spectators"},
      {1062705, "Give seat"},
      {1062706, "Clear seat"},
      {1062707, "Your seat's flag"},
      {1062708, "Let onlookers watch the table"},
      {1062709, "Drag points from here to another player"},
      {1062710, "Dealer: east"},
      {1062711, "Dealer: south"},
      {1062712, "Dealer: west"},
      {1062713, "Dealer: north"},
      {1062764, "Every player sees every score"},
      {1062765, "Choose a seat to hand control to"},
      {1062766, "Choose a seat to empty"},
      {1062767, "Free every seat"},
      {1062768, "Deal the tiles anew"},
      {1062769, "Roll the dice"},
      {1062770, "Wall break"},
  };
  return texts;
}

}  // namespace datagen
