#include "datagen/button_words.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <vector>

#include "datagen/art.h"
#include "datagen/contrast.h"
#include "datagen/gump_art.h"
#include "datagen/reading_glyphs.h"

namespace datagen {

namespace {

constexpr uint16_t kDarkInk = 0x0842, kLightInk = 0x7FFF;

// The windows the front end's buttons down the left edge and its quit stand on.
constexpr const char* kFrontEndScreens[] = {"MainMenu gump", "AcctLogin gump", "normal gump", "Login gump",
                                            "CharCreation gump", "map gump"};

// The front end's own buttons: the same on every screen.
constexpr PictureUse kFrontEndUses[] = {
    {5519, 5521, "", "Account"}, {5522, 5524, "", "Register"}, {5525, 5527, "", "Support"},
    {5510, 5512, "", "Intro"},   {5507, 5509, "", "Credits"},  {5513, 5515, "", "Quit"},
};

constexpr PictureUse kUses[] = {
    // The house designer's 28-pixel category buttons, its erase toggle, its picker and its design
    // commands: words of at most 26 pixels, inside the picture's edge.
    {22100, 22102, "house customization gump", "Walls"},
    {22103, 22105, "house customization gump", "Door"},
    {22106, 22108, "house customization gump", "Floor"},
    {22109, 22111, "house customization gump", "Stair"},
    {22408, 22408, "house customization gump", "Roof"},
    {22410, 22410, "house customization gump", "Roof"},
    {22115, 22117, "house customization gump", "Misc"},
    {22118, 22120, "house customization gump", "Del"},
    {22121, 22123, "house customization gump", "Pick"},
    {22124, 22126, "house customization gump", "Menu"},
    // The plate over the appearance screen's name field.
    {1801, 1801, "CharCreation gump", "Name"},
    // The paperdoll's column of buttons; the war button shows the mode the player is in.
    {2006, 2008, "paperdoll gump", "Options"},
    {2009, 2011, "paperdoll gump", "Log Out"},
    {2015, 2017, "paperdoll gump", "Skills"},
    {2021, 2023, "paperdoll gump", "Peace"},
    {2024, 2026, "paperdoll gump", "War"},
    {2027, 2029, "paperdoll gump", "Status"},
    {2031, 2033, "paperdoll gump", "Help"},
    {22450, 22452, "paperdoll gump", "Guild"},
    {22453, 22455, "paperdoll gump", "Quests"},
    // A progress box's button gives up the wait; a message box's takes note of the message. The
    // character delete box draws the same pair: Cancel, and OK, which deletes.
    {1150, 1152, "waiting gump", "Cancel"},
    {1153, 1155, "waiting gump", "OK"},
    {1150, 1152, "DeleteChar gump", "Cancel"},
    {1153, 1155, "DeleteChar gump", "OK"},
    // OK and Cancel of the framed boxes (their plain style), of the options window and of the
    // question, query and picker boxes; the party manifest's button that closes it is its OK.
    {241, 243, "html message box", "Cancel"},
    {247, 249, "html message box", "OK"},
    {241, 243, "OptionsGump", "Cancel"},
    {247, 249, "OptionsGump", "OK"},
    {247, 249, "PartyGump", "OK"},
    {2071, 2073, "YesNo gump", "Cancel"},
    {2074, 2076, "YesNo gump", "OK"},
    {2071, 2073, "escalate gump", "Cancel"},
    {2074, 2076, "escalate gump", "OK"},
    {1144, 1146, "Stringquery gump", "Cancel"},
    {1147, 1149, "Stringquery gump", "OK"},
    {1144, 1146, "PlayChar gump", "Cancel"},
    {1147, 1149, "PlayChar gump", "OK"},
    {5200, 5201, "stringpicker gump", "Cancel"},
    {5042, 5043, "stringpicker gump", "OK"},
    {2311, 2313, "hue gump", "OK"},
    {2141, 2142, "stack gump", "OK"},
    {2714, 2715, "normal gump", "OK"},
    // The options window: Apply and Defaults beside its OK and Cancel; the macro page's Add, Delete,
    // Previous and Next; the filter page's password page (OK, Cancel) and the button that opens it.
    {238, 240, "OptionsGump", "Apply"},
    {244, 246, "OptionsGump", "Defaults"},
    {2460, 2462, "OptionsGump", "Add"},
    {2463, 2465, "OptionsGump", "Delete"},
    {2466, 2468, "OptionsGump", "Prev"},
    {2469, 2471, "OptionsGump", "Next"},
    {2450, 2452, "OptionsGump", "OK"},
    {2453, 2455, "OptionsGump", "Cancel"},
    {2472, 2474, "OptionsGump", "Edit"},
    // The front end: the last server, new and delete of the character list.
    {5608, 5610, "normal gump", "Last"},
    {5533, 5535, "Login gump", "New"},
    {5530, 5532, "Login gump", "Delete"},
    // The appearance screen's labels of sex and race, and the race change's marks.
    {1794, 1796, "CharCreation gump", "Human"},
    {1797, 1799, "CharCreation gump", "Elf"},
    {1805, 1807, "CharCreation gump", "Female"},
    {1808, 1810, "CharCreation gump", "Male"},
    {1794, 1794, "RaceChange gump", "Human"},
    {1797, 1797, "RaceChange gump", "Elf"},
    {1805, 1805, "RaceChange gump", "Female"},
    {1808, 1808, "RaceChange gump", "Male"},
    // The server list's sort buttons: by time zone, by fullness, by latency.
    {2363, 2365, "normal gump", "Time zone"},
    {2366, 2368, "normal gump", "Fullness"},
    {2369, 2371, "normal gump", "Ping"},
    // The options window's tabs carry the numbers their pages go by (the README's "tab 4" is the
    // macros, "tab 9" the filter), the current tab's picture first; number 2 has no picture in the
    // window, yet it counts. Three of the current tabs' pictures are also the folded property
    // popup's, in its modes. The one of its first mode, where every player meets it folded at the
    // top left (and its icon), is tab 5's while that page shows: the page of the popups that tell
    // what the pointer rests on, so "Info" is true in both. Tab 4 is the macros and tab 6 the chat,
    // which nothing on a popup names: those two carry no word.
    {217, 218, "OptionsGump", "0"},
    {219, 220, "OptionsGump", "1"},
    {221, 222, "OptionsGump", "2"},
    {223, 224, "OptionsGump", "3"},
    {236, 237, "OptionsGump", "4"},
    {225, 225, "OptionsGump", "Info"},
    {226, 226, "OptionsGump", "5"},
    {227, 228, "OptionsGump", "6"},
    {229, 230, "OptionsGump", "7"},
    {231, 232, "OptionsGump", "8"},
    {234, 235, "OptionsGump", "9"},
    {225, 225, "new item Prop gump", "Info"},
    {236, 236, "new item Prop gump", "Info"},
    {227, 227, "new item Prop gump", "Info"},
    {225, 225, "ItemPropertiesIcon gump", "Info"},
    {236, 236, "ItemPropertiesIcon gump", "Info"},
    // The tip window's previous and next.
    {2508, 2508, "tips gump", "Prev"},
    {2509, 2509, "tips gump", "Next"},
    // The titles over the text of the tip and notice windows (one window class), the journal, the
    // skill window and the board's message window while the player writes one.
    {2514, 2514, "tips gump", "Tip of the Day", true},
    {2506, 2506, "tips gump", "Notice", true},
    {2090, 2090, "text gump", "Journal", true},
    {2100, 2100, "skill gump", "Skills", true},
    // The chat's and the GM chat's minimized bar: all the player sees of the window then; with a
    // private line waiting, the bar the chat puts in its place says so.
    {2642, 2642, "normal gump", "Chat", true},
    {2643, 2643, "normal gump", "New chat", true},
    // The journal's and the messenger's minimized bars (only the messenger's windows fold to a bar
    // among the framed windows), the latter with new mail waiting.
    {2096, 2096, "text gump", "Journal", true},
    {4001, 4001, "framed window", "Messenger", true},
    {4000, 4000, "framed window", "New mail", true},
    {2179, 2179, "bbmsg gump", "New Message", true},
    // The notice board message's button: Reply under a message read, Post under one written.
    {2180, 2180, "bbmsg gump", "Reply"},
    {2182, 2182, "bbmsg gump", "Post"},
    // The command buttons along the messenger windows' frames, each window writing under each what
    // it does (the party manifest draws the same pictures for commands of its own); the framed boxes'
    // plain style takes their OK and Cancel. The web browser's back button is the messenger's reply.
    {4002, 4004, "framed window", "Del card", false, true},
    {4005, 4007, "framed window", "Fwd", false, true},
    {4008, 4010, "framed window", "Addresses", false, true},
    {4011, 4013, "framed window", "New", false, true},
    {4014, 4016, "framed window", "Reply", false, true},
    {4017, 4019, "framed window", "Delete", false, true},
    {4020, 4022, "framed window", "Cancel"},
    {4023, 4025, "framed window", "OK"},
    {4026, 4028, "framed window", "Edit", false, true},
    {4029, 4031, "framed window", "Send", false, true},
    {4020, 4022, "html message box", "Cancel"},
    {4023, 4025, "html message box", "OK"},
    {4023, 4025, "message box", "OK"},
    {4020, 4022, "description editor", "Cancel"},
    {4023, 4025, "description editor", "OK"},
    {4014, 4016, "web browser window", "Back", false, true},
    // The party manifest draws the messenger's pictures for its own commands: tell a member or the
    // party, kick a member, the loot toggle (off, on), leave or disband, add a member.
    {4029, 4031, "PartyGump", "Tell"},
    {4017, 4019, "PartyGump", "Kick"},
    {4002, 4002, "PartyGump", "Loot"},
    {4009, 4009, "PartyGump", "Loot"},
    {4014, 4016, "PartyGump", "Leave"},
    {4008, 4010, "PartyGump", "Add"},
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

// Where a word starts in its picture when not in the middle: the options window's scroll bar stands
// over the right 13 columns of its right-hand tabs, so the word of tab 5's current picture (also the
// folded popup's) keeps left of it.
const std::map<uint32_t, int> kWordLeft = {{225, 3}};

// The picture in its main colour with a darker frame and the word (from column `left`, centred when
// negative); what was see-through stays so.
IndexedRecord Worded(int width, int height, const std::vector<uint16_t>& pixels, const std::string& word, int left) {
  const uint16_t colour = WordedColour(MainColour(pixels));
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
  PrintReadingText(art.rows, left >= 0 ? left : (width - ReadingTextWidth(word)) / 2, (height - kCapitalRows) / 2, word, '*');
  return GumpArtRecord(art);
}

}  // namespace

const std::vector<PictureUse>& PictureUses() {
  static const std::vector<PictureUse> uses = [] {
    std::vector<PictureUse> out(std::begin(kUses), std::end(kUses));
    for (const PictureUse& use : kFrontEndUses)
      for (const char* screen : kFrontEndScreens) out.push_back({use.first, use.last, screen, use.does});
    return out;
  }();
  return uses;
}

const std::vector<std::string>& ButtonVocabulary() {
  static const std::vector<std::string> words = [] {
    std::set<std::string> distinct;
    for (const PictureUse& use : PictureUses()) distinct.insert(use.does);
    std::vector<std::string> out(distinct.begin(), distinct.end());
    std::stable_sort(out.begin(), out.end(),
                     [](const std::string& a, const std::string& b) { return ReadingTextWidth(a) > ReadingTextWidth(b); });
    return out;
  }();
  return words;
}

const std::map<uint32_t, std::string>& ButtonWords() {
  static const std::map<uint32_t, std::string> words = [] {
    std::map<uint32_t, std::string> out;
    std::set<uint32_t> unworded;
    for (const PictureUse& use : PictureUses())
      for (uint32_t art = use.first; art <= use.last; ++art) {
        const auto [at, first] = out.emplace(art, use.does);
        if ((!first && at->second != use.does) || use.writtenUnder) unworded.insert(art);
      }
    for (uint32_t art : unworded) out.erase(art);
    return out;
  }();
  return words;
}

uint16_t InkOn(uint16_t colour) {
  return Contrast555(kDarkInk, colour) >= Contrast555(kLightInk, colour) ? kDarkInk : kLightInk;
}

uint16_t WordedColour(uint16_t colour) {
  // Darker by a step of each channel until white reads on it: the colour keeps its kind.
  while (colour != 0 && Contrast555(InkOn(colour), colour) < kReadingContrast) {
    int r = colour >> 10 & 31, g = colour >> 5 & 31, b = colour & 31;
    r = r > 0 ? r - 1 : 0, g = g > 0 ? g - 1 : 0, b = b > 0 ? b - 1 : 0;
    colour = static_cast<uint16_t>(r << 10 | g << 5 | b);
  }
  // Never see-through.
  return colour != 0 ? colour : 0x0421;
}

void PrintButtonWords(std::map<uint32_t, IndexedRecord>& arts) {
  for (const auto& [id, word] : ButtonWords()) {
    auto found = arts.find(id);
    if (found == arts.end() || !found->second.bytes) continue;
    const int width = static_cast<int>(found->second.extra >> 16), height = static_cast<int>(found->second.extra & 0xFFFF);
    const auto left = kWordLeft.find(id);
    found->second = Worded(width, height, Pixels(*found->second.bytes, width, height), word,
                           left != kWordLeft.end() ? left->second : -1);
  }
}

}  // namespace datagen
