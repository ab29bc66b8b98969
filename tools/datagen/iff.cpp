#include "datagen/iff.h"

#include <algorithm>

#include "datagen/dataset.h"

namespace datagen {

void IffWriter::putTag(const char* tag) {
  for (int i = 0; i < 4; ++i) m_out.push_back(static_cast<uint8_t>(tag[i]));
}

void IffWriter::begin(size_t headerAt) {
  m_open.push_back(headerAt);
  for (int i = 0; i < 4; ++i) m_out.push_back(0);  // the size, filled in at the end
}

size_t IffWriter::end() {
  size_t at = m_open.back();
  m_open.pop_back();
  size_t size = m_out.size() - at - 8;
  for (int i = 0; i < 4; ++i) m_out[at + 4 + i] = static_cast<uint8_t>(size >> (24 - 8 * i));
  return size;
}

void IffWriter::beginForm(const char* type) {
  size_t at = m_out.size();
  putTag("FORM");
  begin(at);
  putTag(type);
}

void IffWriter::endForm() { end(); }

void IffWriter::beginChunk(const char* tag) {
  size_t at = m_out.size();
  putTag(tag);
  begin(at);
}

void IffWriter::endChunk() {
  if (end() & 1u) m_out.push_back(0);
}

void IffWriter::putBytes(const void* data, size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  m_out.insert(m_out.end(), p, p + size);
}

void IffWriter::putString(const std::string& text) { putBytes(text.c_str(), text.size() + 1); }

void IffWriter::putInt32(int32_t value) { PutU32(m_out, static_cast<uint32_t>(value)); }

std::vector<uint8_t> LangCodeBytes(const std::vector<LanguageEntry>& entries) {
  IffWriter iff;
  iff.beginForm("DATA");
  iff.beginForm("LANG");
  iff.beginForm("WIN3");
  for (const LanguageEntry& entry : entries) {
    iff.beginChunk("CODE");
    iff.putString(entry.code);
    iff.putInt32(entry.id);
    iff.putString(entry.name);
    iff.putString(entry.country);
    iff.endChunk();
  }
  iff.endForm();
  iff.endForm();
  iff.endForm();
  return iff.bytes();
}

std::vector<uint8_t> StringFileBytes(const StringFileContents& contents) {
  IffWriter iff;
  iff.beginForm("DATA");
  iff.beginForm("LANG");
  iff.beginChunk("INFO");
  iff.putString(contents.code);
  iff.putInt32(contents.charSize);
  iff.putInt32(0);
  iff.putString(contents.internalName);
  iff.putInt32(0);
  iff.putInt32(contents.count.value_or(static_cast<int32_t>(contents.texts.size())));
  iff.endChunk();
  if (!contents.extraTag.empty()) {
    iff.beginChunk(contents.extraTag.c_str());
    iff.putBytes(std::vector<uint8_t>(contents.extraSize, 0x5A).data(), contents.extraSize);
    iff.endChunk();
  }
  iff.beginChunk("TEXT");
  for (const std::u16string& text : contents.texts) {
    for (char16_t unit : text) {
      iff.putBytes(&unit, 1);
      if (contents.charSize == 2) {
        uint8_t high = static_cast<uint8_t>(unit >> 8);
        iff.putBytes(&high, 1);
      }
    }
    const uint8_t zeros[2] = {0, 0};
    iff.putBytes(zeros, contents.charSize == 2 ? 2 : 1);
  }
  iff.endChunk();
  if (!contents.colours.empty()) {
    iff.beginChunk("COLR");
    for (int32_t colour : contents.colours) {
      iff.putInt32((colour >> 16) & 0xFF);
      iff.putInt32((colour >> 8) & 0xFF);
      iff.putInt32(colour & 0xFF);
    }
    iff.endChunk();
  }
  if (!contents.fonts.empty()) {
    iff.beginChunk("FONT");
    for (int32_t font : contents.fonts) iff.putInt32(font);
    iff.endChunk();
  }
  if (!contents.positions.empty()) {
    iff.beginChunk("POSN");
    for (auto [x, y] : contents.positions) {
      iff.putInt32(x);
      iff.putInt32(y);
    }
    iff.endChunk();
  }
  if (!contents.times.empty()) {
    iff.beginChunk("TIME");
    for (auto [start, end] : contents.times) {
      iff.putInt32(start);
      iff.putInt32(end);
    }
    iff.endChunk();
  }
  if (!contents.keyLists.empty()) {
    iff.beginChunk("TKEY");
    for (const auto& [index, keys] : contents.keyLists) {
      iff.putInt32(index);
      iff.putInt32(static_cast<int32_t>(keys.size()));
      for (int32_t key : keys) iff.putInt32(key);
    }
    iff.endChunk();
  }
  iff.endForm();
  iff.endForm();
  return iff.bytes();
}

const std::vector<std::string>& StartupStringFileNames() {
  static const std::vector<std::string> names = {"intro",   "gt_0000", "gt_1010", "gt_2000", "gt_2310",
                                                 "gt_2400", "gt_5000", "gt_5400", "chat",    "optnedition03"};
  return names;
}

namespace {

// The chat's texts by number: menu entries and labels, prompt titles, the event lines (event + 20),
// the command words typed at the start of a line (65 to 93) and the argument prompts' titles (96 on).
std::vector<std::u16string> ChatTexts() {
  std::vector<std::u16string> t(103);
  t[0] = u"New conference...";
  t[1] = u"No conference";
  t[2] = u"Users";
  const char16_t* labels[] = {u"Send a private line", u"Who is", u"Away", u"Change my name", u"List the conferences",
                              u"Remove a user", u"Make a moderator", u"Silence a user", u"Let a user speak",
                              u"Leave the conference"};
  const int labelNumbers[] = {3, 4, 5, 6, 7, 9, 10, 11, 12, 14};
  for (int i = 0; i < 10; ++i) t[static_cast<size_t>(labelNumbers[i])] = labels[i];
  // 8, 13 and 15 name no menu entry: they stay empty.
  t[16] = u"Chat name";
  t[17] = u"Name:";
  t[18] = u"New conference";
  t[19] = u"Name:";
  t[20] = u"Password:";
  // An event without a text of its own shows what the server says in its two arguments.
  for (int event = 1; event <= 41; ++event) t[static_cast<size_t>(event + 20)] = u"%1 %2";
  t[23] = u"%1 has left.";
  t[57] = u"%1: %2";
  t[58] = u"%1 says: %2";
  t[59] = u"%1 whispers: %2";
  const char16_t* words[] = {u"/join ",   u"/pass ",    u"/create ",  u"/msg ",     u"/ignore ", u"/unignore ",
                             u"/whois ",  u"/kick ",    u"/op ",      u"/deop ",    u"/mute ",   u"/voice ",
                             u"/private ", u"/public ", u"/moderate ", u"/list$",   u"/hide$",   u"/show$",
                             u"/rename ", u"/away$",    u"/leave$",   u"/quiet$",   u"/speak$",  u"/who$",
                             u"/invite "};
  for (int k = 0; k < 25; ++k) t[static_cast<size_t>(65 + k)] = words[k];
  t[90] = u"/emote ";
  t[91] = u"(not a command)";
  t[92] = u"/quit$";
  t[93] = u"/exit$";
  t[94] = u"Welcome to the chat.";
  t[95] = u"You joined %1.";
  const char16_t* prompts[] = {u"Private line to", u"Who is", u"New name", u"Remove", u"Make a moderator",
                               u"Silence", u"Let speak"};
  for (int i = 0; i < 7; ++i) t[static_cast<size_t>(96 + i)] = prompts[i];
  return t;
}

// What a spot of a window says when the pointer rests on it, by the number the window looks the
// text up with: its own tooltip number (100000 on: the "tooltips" file), or, without one, the number
// of its picture. A picture number stands for a tooltip only where every window that shows that
// picture uses it alike; numbers not listed show no tooltip (their slots stay empty).
struct GumpText {
  int32_t number;
  const char16_t* text;
};

// What the spots painted on a paperdoll do: true of the player's own (all four) and of another's
// (the profile scroll and the virtue ring).
constexpr const char16_t* kPaperdollSpots =
    u"Double-click the scroll for the profile, the ring for the virtues; on your own, the second scroll for your "
    u"party, the book for your abilities";

const std::vector<GumpText>& GumpTexts() {
  static const std::vector<GumpText> texts = {
      // The scroll thumbs of the lists, the tips, the profile, the skills and the journal.
      {31, u"Drag to scroll"},
      {254, u"Drag to scroll"},
      {2088, u"Drag to scroll"},
      // The character box's and the text query's buttons.
      {1144, u"Cancel"},
      {1147, u"OK"},
      // The paperdoll's picture, which every paperdoll gives as its tooltip wherever no button of
      // its own stands: its spots are painted on it and have no tooltip of their own, so the
      // picture's says what they do. Then its buttons; the war button shows the art of the mode it
      // is in.
      {2000, kPaperdollSpots},
      {2001, kPaperdollSpots},
      {2006, u"Options"},
      {2009, u"Quit"},
      {2015, u"Skills"},
      {2021, u"Go into war mode"},
      {2024, u"Return to peace"},
      {2027, u"Status"},
      {2031, u"Help"},
      // The journal's, the tips', the skills' and the notice board message's arrows and minimize button.
      {2084, u"Scroll up"},
      {2085, u"Scroll down"},
      {2093, u"Minimize"},
      // The amount slider's and the hue picker's OK.
      {2141, u"OK"},
      {2311, u"OK"},
      // The tip window's arrows.
      {2508, u"Previous tip"},
      {2509, u"Next tip"},
      // The course map's buttons.
      {5016, u"Plot a course"},
      {5017, u"Stop plotting"},
      {5018, u"Clear the course"},
      // The context menu's button to its full list.
      {5602, u"Show every entry"},
      // The front end's buttons and fields.
      {100000, u"Manage your account"},
      {100001, u"Register a new account"},
      {100002, u"Get help from support"},
      {100005, u"Watch the intro again"},
      {100006, u"Credits"},
      {100008, u"Log in"},
      {100009, u"Your account name"},
      {100010, u"Your password"},
      {100011, u"Quit"},
      {100015, u"Play on the server chosen last time"},
      {100018, u"Back to the main menu"},
      {100019, u"Connect to the chosen server"},
      {100022, u"Double-click to play this character"},
      {100023, u"An empty character slot"},
      {100024, u"Delete the chosen character"},
      {100025, u"Create a new character"},
      {100026, u"Back to the server list"},
      {100027, u"Play the chosen character"},
      {100035, u"Hair colour"},
      {100036, u"Hair style"},
      {100037, u"Facial hair"},
      {100039, u"Skin tone"},
      {100040, u"Shirt colour"},
      {100041, u"Pants colour"},
      {100042, u"Skirt colour"},
      {100043, u"Your character's name"},
      {100044, u"Back"},
      {100045, u"Accept and go on"},
      {100058, u"Sort by latency"},
      {100059, u"Sort by fullness"},
      {100060, u"Sort by time zone"},
  };
  return texts;
}

// The numbers each gump text file holds, from its first up to the next file's first; a keyed file
// finds its texts by key (number - first), a string per text with the keys that share it.
struct GumpTextFile {
  const char* name;
  int32_t first, end;
  bool keyed = false;
};
constexpr GumpTextFile kGumpTextFiles[] = {
    {"gt_0000", 0, 1010},          {"gt_1010", 1010, 2000}, {"gt_2000", 2000, 2310}, {"gt_2310", 2310, 2400},
    {"gt_2400", 2400, 5000},       {"gt_5000", 5000, 5400}, {"gt_5400", 5400, 100000, true},
    {"tooltips", 100000, 500000},
};

// A file's texts by index (number - first), empty where no text is listed, or by key.
StringFileContents GumpTextFileContents(const GumpTextFile& file) {
  StringFileContents contents;
  contents.internalName = file.name;
  for (const GumpText& t : GumpTexts()) {
    if (t.number < file.first || t.number >= file.end) continue;
    const int32_t index = t.number - file.first;
    if (!file.keyed) {
      if (contents.texts.size() <= static_cast<size_t>(index)) contents.texts.resize(static_cast<size_t>(index) + 1);
      contents.texts[static_cast<size_t>(index)] = t.text;
      continue;
    }
    auto same = std::find(contents.texts.begin(), contents.texts.end(), std::u16string(t.text));
    if (same == contents.texts.end()) {
      contents.keyLists.push_back({static_cast<int32_t>(contents.texts.size()), {}});
      same = contents.texts.insert(contents.texts.end(), t.text);
    }
    contents.keyLists[static_cast<size_t>(same - contents.texts.begin())].second.push_back(index);
  }
  return contents;
}

StringFileContents SampleStringFile(const std::string& name) {
  StringFileContents contents;
  contents.internalName = name;
  if (name == "intro") {
    // Subtitles of the intro movie: texts by time range, placed and coloured.
    contents.texts = {u"A land of many shores.", u"Its people wait for you.", u"Your story begins."};
    contents.times = {{0, 2999}, {3000, 5999}, {6000, 8999}};
    contents.positions = {{320, 420}, {320, 420}, {320, 440}};
    contents.colours = {0xFFFFFF, 0xFFE080, 0x80C0FF};
    contents.fonts = {1, 1, 2};
  } else if (name == "chat") {
    contents.charSize = 2;
    contents.texts = ChatTexts();
  } else if (name == "optnedition03") {
    contents.charSize = 2;
    contents.texts = {u"Options", u"Sound and music", u"Interface", u"Display", u"Macros", u"Filters"};
    contents.fonts = {1, 0, 0, 0, 0, 0};
  } else {
    for (const GumpTextFile& file : kGumpTextFiles) {
      if (name == file.name) contents = GumpTextFileContents(file);
    }
    // A block the reader does not know, which it skips.
    if (name == "gt_0000") contents.extraTag = "NOTE", contents.extraSize = 3;
  }
  return contents;
}

// The options window's tabs and rows, each tab the settings of one part of the game: every directive
// kind bound to a real setting, cliloc labels (the colour rows' own numbers: 1044577 and 1044578 are
// the server list's "Ping" and "Loss"), and the labels the macro (4) and filter (9) pages show at their
// places. Tab 2 has no picture to press, so it holds nothing. Each page fits the window without
// scrolling.
StringFileContents OptionsStringFile() {
  StringFileContents contents;
  contents.charSize = 2;
  contents.internalName = "options";
  contents.texts = {
      u"Some changes take effect the next time the client starts.",
      u"##", u"#TAB0", u"General", u"How your character moves and what a click does.",
      u"Always run", u"#CHECKBOX%AlwaysRun",
      u"Hold Tab for war mode", u"#CHECKBOX%HoldTabForCombat",
      u"Walk to a cell by a right double click", u"#CHECKBOX%AllowPathfind",
      u"Shift and click for a context menu", u"#CHECKBOX%ShiftForContext",
      u"Name plates while Ctrl and Shift are held", u"#CHECKBOX%ObjectHandles",
      u"Send speech as Unicode", u"#CHECKBOX%UnicodeSpeech$",
      u"Item properties", u"#RADIO[At Icon|Always Up|Follow Mouse|Single Click]%ItemPropsMode",
      u"##", u"#TAB1", u"Colours", u"Colours and hues of texts and highlights.",
      u"#1079810", u"#HUE%HighlightColorInnocent",
      u"#1079811", u"#COLOR%ToolTipTextColor",
      u"Friends", u"#HUE%HighlightColorFriend",
      u"Those you may attack", u"#HUE%HighlightColorCanAttack",
      u"Criminals", u"#HUE%HighlightColorCriminal",
      u"Enemies", u"#HUE%HighlightColorEnemy",
      u"Murderers", u"#HUE%HighlightColorMurderer",
      u"Your speech", u"#HUE%%SpeechHue",
      u"Your emotes", u"#HUE%%EmoteHue",
      u"Party messages", u"#HUE%%PartyMessageColor",
      u"Guild messages", u"#HUE%%GuildChatColor",
      u"Alliance messages", u"#HUE%%AllianceChatColor",
      u"##", u"#TAB3", u"Sound", u"Sound effects and music.",
      u"Sound effects", u"#CHECKBOX%Sound",
      u"Sound volume", u"#SLIDER[0-255]%SoundVol",
      u"Footsteps", u"#CHECKBOX%Footsteps",
      u"Music", u"#CHECKBOX%Music",
      u"Music volume", u"#SLIDER[0-255]%MusicVol",
      u"Music in a fight", u"#CHECKBOX%CombatMusic",
      u"Left and right speakers swapped", u"#CHECKBOX%ReverseSpeakers$",
      u"##", u"#TAB4", u"Macros", u"Keys that run a list of actions.",
      // The first six labels of the macro page stand, in order, above the key field, in the 46
      // pixels between it and the Alt box (joining the key to its modifiers), beside the Shift, Alt
      // and Ctrl boxes, and above the action list.
      u"Key", u"#DUMMY", u"with", u"#DUMMY", u"Shift", u"#DUMMY", u"Alt", u"#DUMMY", u"Ctrl", u"#DUMMY",
      u"Actions", u"#DUMMY",
      // Tab 5's picture, while its page shows, is also the folded property popup's, and says
      // "Info": that page is the one of the popups that tell what the pointer rests on.
      u"##", u"#TAB5", u"Info", u"Popup help, tooltips and property popups.",
      u"Popup help", u"#CHECKBOX%PopupHelpEnabled",
      u"Popup help stays open", u"#CHECKBOX%PopupHelpPersistant",
      u"Popup help opens where it was last put", u"#CHECKBOX%PopupHelpSticky",
      u"Popup help delay (ms)", u"#SLIDER[0-5000]%PopupHelpPreDelay",
      u"Tooltips", u"#CHECKBOX%UseToolTips",
      u"Tooltip delay (ms)", u"#SLIDER[0-5000]%ToolTipPreDelay",
      u"Icon for folded property popups", u"#CHECKBOX%ItemPropsIcon",
      u"##", u"#TAB6", u"Chat", u"The chat window's font and colours.",
      u"Chat font", u"#UNIFONT%ChatFontNumber",
      u"Names", u"#COLOR%ChatColorName",
      u"Lines", u"#COLOR%ChatColorText",
      u"Your name", u"#COLOR%ChatColorSelfName",
      u"Your lines", u"#COLOR%ChatColorSelfText",
      u"System lines", u"#COLOR%ChatColorSystemMessage",
      u"What you type", u"#COLOR%ChatColorInput",
      u"##", u"#TAB7", u"Display", u"The game window and how the world is drawn.",
      u"Full screen", u"#CHECKBOX%FullScreen",
      u"Game window size", u"#RADIO[640x480|800x600]%GamePlayWindowSize",
      u"Coloured light", u"#CHECKBOX%ColoredLighting",
      u"Dark nights", u"#CHECKBOX%DarkNights",
      u"See the player through what stands in front", u"#CHECKBOX%UseCircleTrans",
      u"Size of the see-through circle", u"#SLIDER[2-256]%CircleTransRadius",
      u"##", u"#TAB8", u"Speech", u"Texts over the world and the journal.",
      u"Text over heads", u"#UNIFONT%BarkFontNumber",
      u"How long texts stay (%)", u"#SLIDER[25-400]%BarkTimeModifier",
      u"Long texts stay longer", u"#CHECKBOX%ScaleBarkTimes",
      u"Names of those who come into view", u"#CHECKBOX%ShowIncomingNames",
      u"Changes of your strength, dexterity and intelligence", u"#CHECKBOX%StatReport",
      u"Guild chat ignored", u"#CHECKBOX%IgnoreGuildChat",
      u"Alliance chat ignored", u"#CHECKBOX%IgnoreAllianceChat",
      // The first four of the filter page: beside the filter's toggle, above the ignore list, beside
      // the password lock's toggle and beside the change-password button.
      u"##", u"#TAB9", u"Filter", u"The profanity filter and the ignore list.",
      u"Obscenity filter", u"#DUMMY", u"Ignore list", u"#DUMMY", u"Password lock", u"#DUMMY",
      u"Change password", u"#DUMMY",
      u"#END"};
  return contents;
}

}  // namespace

bool WriteSampleLanguageFiles(const std::string& folder) {
  bool ok = WriteFile(folder, "language/langcode.iff",
                      LangCodeBytes({{"deu", 7, "German", "Germany"},
                                     {"fra", 12, "French", "France"},
                                     {"jpn", 17, "Japanese", "Japan"}}));
  for (const std::string& name : StartupStringFileNames())
    ok &= WriteFile(folder, "language/" + name + ".enu", StringFileBytes(SampleStringFile(name)));
  ok &= WriteFile(folder, "language/tooltips.enu", StringFileBytes(SampleStringFile("tooltips")));
  ok &= WriteFile(folder, "language/options.enu", StringFileBytes(OptionsStringFile()));
  return ok;
}

}  // namespace datagen
