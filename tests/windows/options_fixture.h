// The options window's tests: a temporary base directory with "kz.cfg", rectangle arts for every
// picture the window and its rows use, the sample Unicode fonts and hues, and the "options" string
// file built from a list of entries.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/text_field.h"
#include "base/tick.h"
#include "datagen/fonts.h"
#include "datagen/hues.h"
#include "datagen/iff.h"
#include "graphics/fonts.h"
#include "graphics/hues.h"
#include "graphics/unicode_fonts.h"
#include "gump/gump_manager.h"
#include "gump/message_box.h"
#include "l10n/string_file.h"
#include "settings/client_core.h"
#include "settings/config_file.h"
#include "settings/name_rules.h"
#include "settings/options.h"
#include "settings/server_config_files.h"
#include "support/base_dir.h"
#include "support/gump_rects.h"
#include "support/temp_dir.h"
#include "text/macros.h"
#include "windows/options_gump.h"

namespace optionstest {

inline std::map<int, testsupport::GumpRect> OptionArts() {
  std::map<int, testsupport::GumpRect> arts;
  // Tabs, rows and bars: each art its own colour so a pixel tells which art was drawn.
  for (int art : {202, 203}) arts[art] = {30, 30, 0x0101};
  // The loop gives the whole range one size and a colour computed from its number (art 210 becomes
  // 0x10D2). It must run before the single assignments for 212 to 216, which replace its entries;
  // after them it would wipe out their sizes and the swatch's hole.
  for (int art = 208; art <= 216; ++art) arts[art] = {20, 20, static_cast<uint16_t>(0x1000 + art)};
  // The slider tests count on these widths: a bar drawn as 40 + 3 x 40 + 40 is 200 pixels wide.
  arts[213] = {40, 10, 0x2000};
  arts[214] = {40, 10, 0x2001};
  arts[215] = {40, 10, 0x2002};
  // The knob's width of 10 leaves 190 of the bar's 200 pixels to travel, so value 63 of 255 stands
  // 63 x 190 / 255 = 46 pixels from the bar's start. Another width moves every expected knob
  // position.
  arts[216] = {10, 10, 0x2003};
  // The swatch: a frame around a transparent hole the swatch colour fills.
  arts[212] = {20, 20, 0x1212, 4, 4, 16, 16};
  for (int art = 217; art <= 237; ++art) arts[art] = {40, 60, static_cast<uint16_t>(0x3000 + art)};
  for (int art = 238; art <= 249; ++art) arts[art] = {60, 20, 0x0421};
  // The tests widen 2600, 2603 and 2606 to try a broader left column of the frame.
  for (int art = 2600; art <= 2608; ++art) arts[art] = {20, 20, 0x4210};
  for (int art : {2151, 2152, 2153, 2440, 2443, 2445, 2446, 2450, 2451, 2452, 2453, 2454, 2455}) arts[art] = {20, 20, 0x0C63};
  for (int art = 2460; art <= 2474; ++art) arts[art] = {20, 20, 0x0C63};
  arts[2431] = {150, 120, 0x5294};
  arts[2433] = {150, 100, 0x5294};
  arts[2434] = {150, 100, 0x5295};
  for (int art = 2435; art <= 2438; ++art) arts[art] = {10, 10, 0x0C63};
  arts[2310] = {200, 150, 0x0842};
  return arts;
}

// One entry list of the "options" file: entry 0 is the restart notice.
inline std::unique_ptr<StringFile> OptionsFile(const std::vector<std::u16string>& entries) {
  datagen::StringFileContents contents;
  contents.charSize = 2;
  contents.internalName = "options";
  contents.texts = entries;
  const std::vector<uint8_t> bytes = datagen::StringFileBytes(contents);
  auto file = std::make_unique<StringFile>();
  // EXPECT and not ASSERT: the ASSERT macros return without a value, which a function returning a
  // pointer cannot do. A failed parse is reported and the file is still handed back.
  EXPECT_TRUE(file->parse(bytes.data(), bytes.size()));
  return file;
}

// The sample file: every directive kind bound to a real key.
inline std::vector<std::u16string> SampleEntries() {
  // After the notice, each tab is "##", "#TABn", a name and a description, followed by pairs of
  // label and directive. Tests pick rows by position (on tab 0, row 0 is AlwaysRun and row 4 the
  // radio), so a new row belongs at the end of its tab, and the counts and scroll ranges expected
  // there change with it.
  return {u"Restart to apply.",
          u"##", u"#TAB0", u"General", u"The general options.",
          u"Always run", u"#CHECKBOX%AlwaysRun",
          u"Unicode speech", u"#CHECKBOX%UnicodeSpeech$",
          u"Sound volume", u"#SLIDER[0-255]%SoundVol",
          u"Chat font", u"#UNIFONT%ChatFontNumber",
          u"Properties", u"#RADIO[At Icon|Always Up|Follow Mouse|Single Click]%ItemPropsMode",
          u"##", u"#TAB1", u"Colours", u"Colours and hues.",
          u"Innocent", u"#HUE%HighlightColorInnocent",
          u"Tool tips", u"#COLOR%ToolTipTextColor",
          u"##", u"#TAB4", u"Macros", u"Keyboard macros.",
          u"Key", u"#DUMMY", u"Shift", u"#DUMMY",
          u"##", u"#TAB9", u"Filter", u"The profanity filter.",
          u"Filter on", u"#DUMMY", u"Ignore", u"#DUMMY", u"Lock", u"#DUMMY", u"Password", u"#DUMMY",
          u"#END"};
}

// The clock stands still at this value unless a test moves it.
inline uint32_t g_now = 50000;
inline uint32_t Now() { return g_now; }

class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::UseBaseDirectory(m_dir.path());
    ResetState();
    g_getTickCount = Now;
    InitGumpSystem();
    std::vector<std::optional<datagen::AsciiFontRecord>> ascii;
    for (int number = 0; number < 10; ++number) ascii.push_back(datagen::SampleAsciiFont(0x6318));
    LoadFontsFrom(datagen::EncodeAsciiFonts(ascii));
    for (int font = 0; font < 3; ++font) {
      // The font is handed over as a pointer and a size, so the bytes stay in a member that
      // outlives TearDown's FreeUnicodeFonts.
      m_unicode[font] = datagen::EncodeUnicodeFont(datagen::SampleUnicodeGlyphs(font));
      UseUnicodeFontBytes(font, m_unicode[font].data(), m_unicode[font].size());
    }
    std::vector<datagen::HueRecord> hues(3000, datagen::RampHue(0x7C00, "red"));
    // One green ramp among red ones makes a lookup that lands on a neighbouring entry show in the
    // colour.
    hues[88] = datagen::RampHue(0x03E0, "green");
    LoadHuesFrom(datagen::EncodeHues(hues));
    writeFile("kz.cfg", "# kept comment\r\nSomethingElse=42\r\nAlwaysRun=off\r\n");
  }
  void TearDown() override {
    // Windows go before the fonts they draw with; destroyed gumps wait in memory until
    // FreeDeadGumps.
    DestroyAllGumps();
    FreeDeadGumps();
    FreeUnicodeFonts();
    FreeFonts();
    ResetState();
  }
  // Runs before and after each test, because the settings are globals that would otherwise carry
  // over into the next one.
  static void ResetState() {
    ResetConfigDefaults();
    ResetConfigReaderState();
    ServerConfigFiles::setEnabled(false);
    CopyToField(g_optItemPropsMode, kOptionTextSize, "Follow Mouse");
    // The number goes with the text above: "Follow Mouse" is choice 2, counted from 0, in the
    // sample's radio.
    g_itemPropsMode = 2;
    // A next-start setting keeps its pending value: put it back to its default.
    const WideString unicodeSpeech("UnicodeSpeech$");
    SetBooleanOption(unicodeSpeech, GetBooleanOptionDefault(unicodeSpeech));
    g_restartNoticeNeeded = false;
    g_optFilterPWOn = 0;
    g_optObscenityFilter = 0;
    CopyToField(g_filterPassword, sizeof g_filterPassword, "");
    g_ignoreCount = 0;
    g_obsceneWordCount = 0;
    ReplaceMacroList({});
    ResetKeyNames();
  }

  // A second call frees the previous string file, so close the earlier window first. The gump list
  // takes the new window, which ends by its own closing or in TearDown.
  OptionsGump* open(const std::vector<std::u16string>& entries = SampleEntries()) {
    m_file = OptionsFile(entries);
    auto* gump = new OptionsGump(m_file.get());
    AddGump(gump, nullptr);
    g_optionsGump = gump;
    return gump;
  }

  std::string path(const std::string& name) const { return m_dir.file(name); }
  void writeFile(const std::string& name, const std::string& text) const {
    // Makes the folders of a nested name such as "Desktop/acct/Shard/Hero/kz.cfg"; for a plain
    // name the folder already exists and nothing happens.
    std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
    // Binary mode keeps "\r\n" as written, so tests can compare files byte for byte.
    std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
    out << text;
  }
  // A missing file reads as an empty text, the same as an empty one.
  std::string readFile(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Declared first, so the directory is destroyed after the other members.
  testsupport::TempDir m_dir;
  testsupport::GumpRectArt m_arts{OptionArts()};
  std::vector<uint8_t> m_unicode[3];
  std::unique_ptr<StringFile> m_file;
};

}  // namespace optionstest
