#include "datagen/button_words.h"

#include <vector>

#include "datagen/art.h"
#include "datagen/gump_art.h"
#include "datagen/reading_glyphs.h"

namespace datagen {

namespace {

struct ButtonWord {
  uint32_t first, last;  // the button's pictures (normal, pressed, hover ...)
  const char* word;
};

constexpr ButtonWord kWords[] = {
    // The house designer's 28-pixel category buttons, its erase toggle, its picker and its
    // design commands: words of at most 26 pixels, inside the picture's edge.
    {22100, 22102, "Walls"}, {22103, 22105, "Door"}, {22106, 22108, "Floor"}, {22109, 22111, "Stair"},
    {22408, 22410, "Roof"}, {22115, 22117, "Misc"}, {22118, 22120, "Del"}, {22121, 22123, "Pick"},
    {22124, 22126, "Menu"},
    // The plate over the appearance screen's name field.
    {1801, 1801, "Name"},
    // The paperdoll's column of buttons (the war button's peace and war pictures).
    {2006, 2008, "Options"}, {2009, 2011, "Log Out"}, {2015, 2017, "Skills"}, {2021, 2023, "Peace"},
    {2024, 2026, "War"}, {2027, 2029, "Status"}, {2031, 2033, "Help"}, {22450, 22452, "Guild"},
    {22453, 22455, "Quests"},
    // OK and Cancel of the message boxes, the framed windows, the question and query boxes, the text
    // picker, the hue picker, the stack window and the chat's prompt.
    {1150, 1155, "OK"}, {241, 243, "Cancel"}, {247, 249, "OK"}, {2071, 2073, "Cancel"}, {2074, 2076, "OK"},
    {1144, 1146, "Cancel"}, {1147, 1149, "OK"}, {5200, 5201, "Cancel"}, {5042, 5043, "OK"}, {2311, 2313, "OK"},
    {2141, 2142, "OK"}, {2714, 2715, "OK"},
    // The options window: Apply and Defaults beside its OK and Cancel; the macro page's Add, Delete,
    // Previous and Next; the filter page's password page (OK, Cancel) and the button that opens it.
    {238, 240, "Apply"}, {244, 246, "Defaults"}, {2460, 2462, "Add"}, {2463, 2465, "Delete"},
    {2466, 2468, "Prev"}, {2469, 2471, "Next"}, {2450, 2452, "OK"}, {2453, 2455, "Cancel"},
    {2472, 2474, "Edit"},
    // The front end: the buttons down the left edge, quit, the last server, new and delete.
    {5519, 5521, "Account"}, {5522, 5524, "Register"}, {5525, 5527, "Support"}, {5510, 5512, "Intro"},
    {5507, 5509, "Credits"}, {5513, 5515, "Quit"}, {5608, 5610, "Last"}, {5533, 5535, "New"},
    {5530, 5532, "Delete"},
    // The appearance screen's labels of sex and race.
    {1794, 1796, "Human"}, {1797, 1799, "Elf"}, {1805, 1807, "Female"}, {1808, 1810, "Male"},
    // The server list's sort buttons: by time zone, by fullness, by latency.
    {2363, 2365, "Time zone"}, {2366, 2368, "Fullness"}, {2369, 2371, "Ping"},
    // The options window's tabs carry the numbers their pages go by (the README's "tab 4" is the
    // macros, "tab 9" the filter); number 2 has no picture in the window, yet it counts.
    {217, 218, "0"}, {219, 220, "1"}, {221, 222, "2"}, {223, 224, "3"}, {236, 237, "4"}, {225, 226, "5"},
    {227, 228, "6"}, {229, 230, "7"}, {231, 232, "8"}, {234, 235, "9"},
    // The tip window's previous and next.
    {2508, 2508, "Prev"}, {2509, 2509, "Next"},
    // The command buttons along the messenger windows' frames.
    {4002, 4004, "Del card"}, {4005, 4007, "Forward"}, {4008, 4010, "Book"}, {4011, 4013, "New"},
    {4014, 4016, "Reply"}, {4017, 4019, "Delete"}, {4020, 4022, "Cancel"}, {4023, 4025, "OK"},
    {4026, 4028, "Edit"}, {4029, 4031, "Send"},
};

uint32_t Word32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16) | static_cast<uint32_t>(b[at + 3]) << 24;
}

// The picture's pixels, row by row (0 where see-through).
std::vector<uint16_t> Pixels(const std::vector<uint8_t>& record, int width, int height) {
  std::vector<uint16_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  const size_t words = record.size() / 4;
  for (int r = 0; r < height; ++r) {
    const size_t first = Word32(record, static_cast<size_t>(r) * 4);
    const size_t last = r + 1 < height ? Word32(record, static_cast<size_t>(r + 1) * 4) : words;
    int x = 0;
    for (size_t at = first; at < last && at < words; ++at) {
      const uint32_t run = Word32(record, at * 4);
      for (uint32_t i = 0; i < (run >> 16) && x < width; ++i, ++x)
        pixels[static_cast<size_t>(r) * static_cast<size_t>(width) + static_cast<size_t>(x)] = static_cast<uint16_t>(run);
    }
  }
  return pixels;
}

// The colour most of the picture's pixels have (0 when it has none).
uint16_t MainColour(const std::vector<uint16_t>& pixels) {
  std::map<uint16_t, uint32_t> counts;
  for (uint16_t p : pixels)
    if (p != 0) ++counts[p];
  uint16_t best = 0;
  uint32_t most = 0;
  for (const auto& [colour, count] : counts) {
    if (count > most) best = colour, most = count;
  }
  return best;
}

// An ink that reads on the colour: near black on a light one, white on a dark one.
uint16_t InkOn(uint16_t colour) {
  const int lightness = 2 * (colour >> 10 & 31) + 5 * (colour >> 5 & 31) + (colour & 31);
  return lightness > 8 * 16 ? 0x0842 : 0x7FFF;
}

// The picture in its main colour with a darker frame and the word; what was see-through stays so.
IndexedRecord Worded(int width, int height, const std::vector<uint16_t>& pixels, const std::string& word) {
  const uint16_t colour = MainColour(pixels);
  AsciiArt art;
  art.legend['#'] = colour;
  art.legend['+'] = static_cast<uint16_t>(((colour >> 1) & 0x3DEF) | 0x0421);
  art.legend['*'] = InkOn(colour);
  for (int y = 0; y < height; ++y) {
    std::string row(static_cast<size_t>(width), '#');
    for (int x = 0; x < width; ++x) {
      if (x == 0 || y == 0 || x == width - 1 || y == height - 1) row[static_cast<size_t>(x)] = '+';
      if (pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] == 0)
        row[static_cast<size_t>(x)] = '.';
    }
    art.rows.push_back(row);
  }
  constexpr int kCapitalRows = kReadingGlyphRows - kReadingGlyphDescent;
  PrintReadingText(art.rows, (width - ReadingTextWidth(word)) / 2, (height - kCapitalRows) / 2, word, '*');
  return GumpArtRecord(art);
}

}  // namespace

const std::map<uint32_t, std::string>& ButtonWords() {
  static const std::map<uint32_t, std::string> words = [] {
    std::map<uint32_t, std::string> out;
    for (const ButtonWord& w : kWords)
      for (uint32_t art = w.first; art <= w.last; ++art) out[art] = w.word;
    return out;
  }();
  return words;
}

void PrintButtonWords(std::map<uint32_t, IndexedRecord>& arts) {
  for (const auto& [id, word] : ButtonWords()) {
    auto found = arts.find(id);
    if (found == arts.end() || !found->second.bytes) continue;
    const int width = static_cast<int>(found->second.extra >> 16), height = static_cast<int>(found->second.extra & 0xFFFF);
    found->second = Worded(width, height, Pixels(*found->second.bytes, width, height), word);
  }
}

}  // namespace datagen
