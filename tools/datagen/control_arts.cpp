#include "datagen/control_arts.h"

#include <string>

#include "datagen/gump_art.h"

namespace datagen {

namespace {

constexpr uint16_t kTitleBandColour = 15 << 10 | 23 << 5 | 15;
// Under the texts written in the fields' dark text colour (the macro editor's parameter field, the
// word list, the help window's search field).
constexpr uint16_t kLightFieldColour = 23 << 10 | 23 << 5 | 22;
// The band behind the word list's lines: lighter than the list, so that where its lines end shows.
constexpr uint16_t kLinedBandColour = 28 << 10 | 28 << 5 | 26;

const std::vector<std::string> kUpArrow = {"...*...", "..***..", ".*****.", "*******"};
const std::vector<std::string> kDownArrow = {"*******", ".*****.", "..***..", "...*..."};
const std::vector<std::string> kSmallUpArrow = {"..*..", ".***.", "*****"};
const std::vector<std::string> kSmallDownArrow = {"*****", ".***.", "..*.."};

// A block whose corners are see-through, as the round ends of buttons are.
AsciiArt RoundedBlock(int width, int height, uint16_t colour) {
  AsciiArt art = BlockArt(width, height, colour);
  art.rows.front().front() = art.rows.front().back() = '.';
  art.rows.back().front() = art.rows.back().back() = '.';
  return art;
}

void PutPicture(std::map<uint32_t, IndexedRecord>& arts, uint32_t id, const AsciiArt& art) { arts[id] = GumpArtRecord(art); }

// A nine-piece set from `first`: corners c x c, edges c deep and `edge` long, a centre tile, and
// (with decorations) ten more pieces: two unused, then pairs for the top, left, right and bottom.
void NinePieceSet(std::map<uint32_t, IndexedRecord>& arts, uint32_t first, int c, int edge, bool decorations) {
  const int w[9] = {c, edge, c, c, edge, c, c, edge, c};
  const int h[9] = {c, c, c, edge, edge, edge, c, c, c};
  for (uint32_t i = 0; i < 9; ++i) PutPicture(arts, first + i, BlockArt(w[i], h[i], ControlArtColour(first + i)));
  if (!decorations) return;
  for (uint32_t i = 9; i < 19; ++i) {
    const bool vertical = i == 13 || i == 14 || i == 15 || i == 16;
    PutPicture(arts, first + i, BlockArt(vertical ? 6 : 12, vertical ? 12 : 6, ControlArtColour(first + i)));
  }
}

}  // namespace

uint16_t ControlArtColour(uint32_t art) {
  const uint32_t mixed = (art * 2654435761u) >> 17;
  const bool light = art == 2604 || (art >= 1150 && art <= 1155);
  return static_cast<uint16_t>(light ? (mixed & 0x7FFF) | 0x4210 : (mixed & 0x1CE7) | 0x0421);
}

void AddControlGumpArt(std::map<uint32_t, IndexedRecord>& arts) {
  // Scroll bars and lists: up arrow and pressed, down arrow and pressed, thumb, track bottom,
  // middle and top.
  for (uint32_t id = 250; id <= 253; ++id) PutPicture(arts, id, BlockArt(kScrollArtWidth, kScrollArrowHeight, ControlArtColour(id)));
  PutPicture(arts, 254, BlockArt(kScrollArtWidth, kScrollThumbHeight, ControlArtColour(254)));
  PutPicture(arts, 255, BlockArt(kScrollArtWidth, 8, ControlArtColour(255)));
  PutPicture(arts, 256, BlockArt(kScrollArtWidth, 16, ControlArtColour(256)));
  PutPicture(arts, 257, BlockArt(kScrollArtWidth, 8, ControlArtColour(257)));
  // The message box frame with its decorations, the framed box's background, the number field's
  // frame.
  NinePieceSet(arts, 2600, kBoxCorner, 20, true);
  // The set's top edge carries the framed windows' near-black titles on its upper rows (from row 2)
  // and, from row 20, the options page's dark title and the help window's (in the fields' dark text
  // colour): light, so all of them read there.
  PutPicture(arts, 2601, BlockArt(20, kBoxCorner, kTitleBandColour));
  NinePieceSet(arts, 3500, 10, 10, true);
  PutPicture(arts, 3504, BlockArt(10, 10, kLargeFrameFieldColour));
  NinePieceSet(arts, 3000, 4, 8, true);
  // The small frame's centre is what its texts stand on: the help window's pages in near black with
  // pure blue links, the profession buttons', the start locations' and the GM call list's in black,
  // the appearance screen's drop-down lists in light hues (ringed dark). The blue (luminance 0.07)
  // asks for a grey at least half as light as white; the black reads there too.
  PutPicture(arts, 3004, BlockArt(8, 8, kSmallFrameFieldColour));
  // The OK buttons of message boxes: two styles of normal, hover and pressed.
  for (uint32_t id = 1150; id <= 1155; ++id) PutPicture(arts, id, RoundedBlock(kOkButtonWidth, kOkButtonHeight, ControlArtColour(id)));
  // Text-field backgrounds (focused and unfocused entry bars, drop-down fields) and drop-down arrows.
  // 2443 and 2445 are also the menubar's buttons: thirty pixels of fold toggle, five 2443s and three
  // 2445s side by side must fit its 610-pixel bar (586 here). 2443 is the macro page's key field too,
  // at x 143 with a label at x 212 beside it.
  // Their captions are black: the faces are light, each button edged apart from its neighbour.
  PutPicture(arts, 2443, ButtonFaceArt(66, 20, 0x5AD6));
  PutPicture(arts, 2444, BlockArt(120, 20, ControlArtColour(2444)));
  PutPicture(arts, 2445, ButtonFaceArt(76, 20, 0x56D5));
  PutPicture(arts, 2446, BlockArt(140, 20, kLightFieldColour));
  // The help window's search field, left of its Search button where Back, Index and Recent stand
  // until it opens (the window places it by this width).
  PutPicture(arts, 3507, BlockArt(200, 20, kLightFieldColour));
  PutPicture(arts, 5009, BlockArt(7, 12, ControlArtColour(5009)));
  // A drop-down list's vertical frame (top, three middles, bottom).
  PutPicture(arts, kListFrameArt, BlockArt(90, 10, ControlArtColour(kListFrameArt)));
  for (uint32_t i = 1; i <= 3; ++i) PutPicture(arts, kListFrameArt + i, BlockArt(80, 14, ControlArtColour(kListFrameArt + i)));
  PutPicture(arts, kListFrameArt + 4, BlockArt(90, 10, ControlArtColour(kListFrameArt + 4)));
  // The lists' scroll arrows, up (2435, lit 2436) and down (2437, lit 2438): also the stat and skill
  // locks' raise and lower, the list boxes' markers and the drop-down fields' arrow, all of which go
  // up or down as they point.
  for (uint32_t id = 2435; id <= 2438; ++id)
    PutPicture(arts, id, ButtonFaceArt(8, 8, ControlArtColour(id), id < 2437 ? kSmallUpArrow : kSmallDownArrow));
  // The word list: its background and the band behind its lines, the line art.
  PutPicture(arts, kEditListArt, BlockArt(170, 150, kLightFieldColour));
  PutPicture(arts, kEditListArt - 1, BlockArt(170, 150, kLinedBandColour));
  PutPicture(arts, 5031, BlockArt(136, 28, ControlArtColour(5031)));
  // The server list's three sort buttons: normal, pressed, hover each.
  for (uint32_t id = 2363; id <= 2371; ++id) PutPicture(arts, id, BlockArt(100, 20, ControlArtColour(id)));
  PutPicture(arts, 5109, RoundedBlock(4, 14, ControlArtColour(5109)));
  PutPicture(arts, 5110, RoundedBlock(4, 14, ControlArtColour(5110)));
  // The tooltip's background, shown through a stipple.
  PutPicture(arts, 9274, BlockArt(8, 8, ControlArtColour(9274)));
  // The slider: left end, middle (three times), right end making a 96-pixel track, and its thumb.
  PutPicture(arts, 213, BlockArt(6, 12, ControlArtColour(213)));
  PutPicture(arts, 214, BlockArt(28, 12, ControlArtColour(214)));
  PutPicture(arts, 215, BlockArt(6, 12, ControlArtColour(215)));
  PutPicture(arts, 216, BlockArt(8, 12, ControlArtColour(216)));
  // The stack window and its OK button, normal and pressed (its hover art 2076 is the question box's
  // OK hover, among the screens' pictures; its thumbs 2117/2118 are among the window arts).
  PutPicture(arts, 2140, BlockArt(150, 64, ControlArtColour(2140)));
  PutPicture(arts, 2141, RoundedBlock(30, 20, ControlArtColour(2141)));
  PutPicture(arts, 2142, RoundedBlock(30, 20, ControlArtColour(2142)));
  // The journal window (its background 2080 and hold toggle 2092 are among the mahjong pane's arts):
  // scroll arrows, title and side decorations, minimize button, resize grip and its highlight, the
  // minimized picture.
  // The arrows point the way they scroll (the tips', the skills' and the notice board message's too).
  PutPicture(arts, 2084, ButtonFaceArt(15, 16, ControlArtColour(2084), kUpArrow));
  PutPicture(arts, 2085, ButtonFaceArt(15, 16, ControlArtColour(2085), kDownArrow));
  // The title stands between the minimize button and the rule above the text (rows 34 to 53 of the
  // window), centred over the parchment, its word printed by the button words.
  PutPicture(arts, 2090, BlockArt(80, 20, ControlArtColour(2090)));
  // The rule above and below the text (also the tips', the skills' and the notice board message's,
  // where the message's first label stands 6 rows under it): a thin line, never over a text.
  PutPicture(arts, 2091, BlockArt(200, 2, ControlArtColour(2091)));
  PutPicture(arts, 2093, BlockArt(60, 24, ControlArtColour(2093)));
  PutPicture(arts, 2094, BlockArt(60, 20, ControlArtColour(2094)));
  PutPicture(arts, 2095, BlockArt(60, 20, ControlArtColour(2095)));
  PutPicture(arts, 2096, BlockArt(80, 20, ControlArtColour(2096)));
}

}  // namespace datagen
