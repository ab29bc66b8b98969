// What the fuzz targets that drive the text windows share: a clock the target steps, the sample
// fonts and hues, a 640 x 480 back buffer, the journal and the gump system; and one step of the
// windows after each piece of input.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/tick.h"
#include "datagen/fonts.h"
#include "datagen/hues.h"
#include "graphics/back_buffer.h"
#include "graphics/fonts.h"
#include "graphics/hues.h"
#include "graphics/system_text.h"
#include "graphics/unicode_fonts.h"
#include "gump/gump.h"
#include "gump/gump_layer.h"
#include "gump/gump_manager.h"
#include "text/bark_gump.h"
#include "text/journal.h"

namespace fuzztext {

inline uint32_t g_now = 100000;
inline std::vector<uint8_t> g_unicodeFont;

inline void Setup() {
  g_getTickCount = [] { return g_now; };
  std::vector<std::optional<datagen::AsciiFontRecord>> fonts(10, datagen::SampleAsciiFont(0x6318));
  LoadFontsFrom(datagen::EncodeAsciiFonts(fonts));
  LoadHuesFrom(datagen::EncodeHues(std::vector<datagen::HueRecord>(3000, datagen::RampHue(0x7C00, "red"))));
  g_unicodeFont = datagen::EncodeUnicodeFont(datagen::SampleUnicodeGlyphs(0));
  for (int font = 0; font < 3; ++font) UseUnicodeFontBytes(font, g_unicodeFont.data(), g_unicodeFont.size());
  g_gameWindowSize = {640, 480};
  g_backBufferSize = {640, 480};
  RecreateBackBuffer();
  InitJournal();
  InitGumpSystem();
  g_showSystemMessageHook = ShowAsciiSystemText;
}

// 300 ms pass; the windows update, draw and free what was destroyed.
inline void Step() {
  g_now += 300;
  UpdateGumps();
  RedrawGumpLayer(Rect{0, 0, g_backBufferSize.width, g_backBufferSize.height}, false);
  FreeDeadGumps();
}

}  // namespace fuzztext
