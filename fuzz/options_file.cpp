// The options window built from an "options" file the input writes: each input byte picks an entry
// (a tab marker, a directive bound to a real or unknown key, a label, "#END") or starts a raw entry
// of the following bytes; then clicks and drags at points the input gives, tab changes, the
// defaults, and every row's apply. Nothing may be read or drawn outside the window's page, and no
// row may hold a value outside its range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/tick.h"
#include "base/validity.h"
#include "datagen/fonts.h"
#include "datagen/iff.h"
#include "graphics/back_buffer.h"
#include "graphics/fonts.h"
#include "graphics/unicode_fonts.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "l10n/string_file.h"
#include "settings/options.h"
#include "windows/option_controls.h"
#include "windows/options_gump.h"

namespace {

std::vector<uint8_t> g_unicodeFont;

const char16_t* const kTokens[] = {
    u"##", u"#TAB0", u"#TAB1", u"#TAB4", u"#TAB9", u"#TABZ", u"Label", u"#1044577", u"#CHECKBOX%AlwaysRun",
    u"#CHECKBOX%UnicodeSpeech$", u"#CHECKBOX%Nothing", u"#SLIDER[0-255]%SoundVol", u"#SLIDER[7-7]%MusicVol",
    u"#SLIDER[300-5]%SoundVol", u"#SLIDER%SoundVol[0-255]", u"#UNIFONT%ChatFontNumber",
    u"#RADIO[At Icon|Always Up|Follow Mouse|Single Click]%ItemPropsMode", u"#RADIO%ItemPropsMode",
    u"#RADIO[|||||||||||||||]%Nothing", u"#HUE%HighlightColorInnocent", u"#COLOR%ToolTipTextColor",
    u"#DUMMY", u"#END", u"Description"};
constexpr size_t kTokenCount = sizeof kTokens / sizeof kTokens[0];

void Setup() {
  CreateLiveObjectRegistry();
  static uint32_t now = 100000;
  g_getTickCount = [] { return now; };
  std::vector<std::optional<datagen::AsciiFontRecord>> fonts(10, datagen::SampleAsciiFont(0x6318));
  LoadFontsFrom(datagen::EncodeAsciiFonts(fonts));
  g_unicodeFont = datagen::EncodeUnicodeFont(datagen::SampleUnicodeGlyphs(0));
  for (int font = 0; font < 3; ++font) UseUnicodeFontBytes(font, g_unicodeFont.data(), g_unicodeFont.size());
  g_gameWindowSize = {640, 480};
  g_backBufferSize = {640, 480};
  InitGumpSystem();
}

void CheckRows(const OptionsGump& gump) {
  for (const auto& control : gump.controls) {
    if (control->tab < 0 || control->tab > 9) std::abort();
    if (auto* font = dynamic_cast<const OptionUnifont*>(control.get()); font && (font->value < 0 || font->value > 2)) {
      std::abort();
    }
    if (auto* radio = dynamic_cast<const OptionRadio*>(control.get()); radio && radio->choices.size() > 12) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    Setup();
    return true;
  }();
  (void)ready;
  size_t at = 0;
  datagen::StringFileContents contents;
  contents.charSize = 2;
  contents.internalName = "options";
  contents.texts.push_back(u"notice");
  // Entries until a 0xFF byte; the rest of the input drives the mouse.
  while (at < size && data[at] != 0xFF && contents.texts.size() < 200) {
    const uint8_t pick = data[at++];
    if (pick < kTokenCount) {
      contents.texts.emplace_back(kTokens[pick]);
    } else {
      const size_t n = pick % 16;
      std::u16string raw;
      for (size_t i = 0; i < n && at < size; ++i) raw.push_back(static_cast<char16_t>(data[at++]));
      contents.texts.push_back(raw);
    }
  }
  ++at;
  const std::vector<uint8_t> bytes = datagen::StringFileBytes(contents);
  StringFile file;
  if (!file.parse(bytes.data(), bytes.size())) return 0;
  auto* gump = new OptionsGump(&file);
  AddGump(gump, nullptr);
  CheckRows(*gump);
  while (at + 2 < size) {
    const uint8_t action = data[at++];
    const int x = data[at++] * 3;
    const int y = data[at++] * 2;
    switch (action % 6) {
      case 0: gump->onMouseDown(x, y); break;
      case 1: gump->onMouseDrag(x, y); break;
      case 2: gump->onMouseUp(x, y); break;
      case 3: gump->selectTab(action / 6 % 10); break;
      case 4: gump->onCommand(23); break;
      case 5: gump->scrollTo(x, y + 1, nullptr); break;
    }
    if (!IsValidObject(gump, __FILE__, __LINE__)) break;
    CheckRows(*gump);
  }
  if (IsValidObject(gump, __FILE__, __LINE__)) {
    // Every row's value reaches its setting (the files are left alone), then the defaults return.
    for (const auto& control : gump->controls) control->apply();
  }
  DestroyAllGumps();
  FreeDeadGumps();
  ResetConfigDefaults();
  return 0;
}
