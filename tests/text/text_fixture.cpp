/*
 * Surrounds each test with a gump system running on generated fonts, hues and art, and measures
 * ink in bitmaps. SetUp loads the resources after the gump system starts, and TearDown releases
 * them only once the windows are gone. Frames pass from the shared back buffer through the gump
 * layer to a capture presenter installed on first use.
 */
#include "text/text_fixture.h"

#include "base/tick.h"
#include "datagen/fonts.h"
#include "datagen/gump_art.h"
#include "datagen/hues.h"
#include "graphics/back_buffer.h"
#include "graphics/fonts.h"
#include "graphics/hues.h"
#include "graphics/presentation.h"
#include "graphics/unicode_fonts.h"
#include "gump/gump.h"
#include "gump/gump_layer.h"
#include "gump/gump_manager.h"
#include "settings/options.h"
#include "text/journal.h"
#include "view/gump_art_source.h"

namespace texttest {

uint32_t TextTest::s_now = 0;

struct TextTest::Resources {
  Resources() : arts(datagen::SampleGumpArt()) {
    std::vector<std::optional<datagen::AsciiFontRecord>> fonts;
    for (int number = 0; number < 10; ++number) fonts.push_back(datagen::SampleAsciiFont(0x6318));
    LoadFontsFrom(datagen::EncodeAsciiFonts(fonts));
    LoadHuesFrom(datagen::EncodeHues(std::vector<datagen::HueRecord>(3000, datagen::RampHue(0x7C00, "red"))));
    for (int font = 0; font < 3; ++font) {
      unicode[font] = datagen::EncodeUnicodeFont(datagen::SampleUnicodeGlyphs(font));
      UseUnicodeFontBytes(font, unicode[font].data(), unicode[font].size());
    }
  }
  ~Resources() {
    FreeUnicodeFonts();
    FreeFonts();
  }
  viewtest::GumpFilesSource arts;
  // The fonts are registered by pointer and size into these vectors. The destructor body runs
  // before members are destroyed, so the fonts are freed while their bytes still exist.
  std::vector<uint8_t> unicode[3];
};

void TextTest::SetUp() {
  viewtest::ResetView({800, 600}, {800, 600});
  g_optDisableMenubar = 1;
  g_optUseToolTips = 0;
  InitGumpSystem();
  m_resources = std::make_shared<Resources>();
  s_now = 10000;
  // Reads the static s_now without a capture, so a test moves time on by adding to it.
  g_getTickCount = [] { return s_now; };
  InitJournal();
}

void TextTest::TearDown() {
  if (m_capture) SetPresenter(nullptr);
  m_capture = nullptr;
  DestroyAllGumps();
  FreeDeadGumps();
  ShutdownGumpSystem();
  CloseJournalLog();
  FreeJournal();
  m_resources.reset();
  InitTickSource();
  g_optDisableMenubar = 0;
  g_optUseToolTips = 1;
  viewtest::ResetView();
}

void TextTest::presentWindows(uint16_t world) {
  if (!m_capture) {
    auto presenter = std::make_unique<platform::CapturePresenter>();
    m_capture = presenter.get();
    // Ownership moves to the presenter slot; m_capture stays a plain pointer, which TearDown
    // clears.
    SetPresenter(std::move(presenter));
    g_gumpLayerSuspended = false;
  }
  std::fill(g_backBuffer, g_backBuffer + static_cast<size_t>(g_backBufferSize.width) * g_backBufferSize.height,
            world);
  RedrawGumpLayer(Rect{0, 0, g_backBufferSize.width, g_backBufferSize.height}, true);
}

int CountInk(const Bitmap16& b, int left, int top, int right, int bottom, uint16_t background) {
  int n = 0;
  for (int y = std::max(top, 0); y <= bottom && y < b.height; ++y)
    for (int x = std::max(left, 0); x <= right && x < b.width; ++x) {
      const uint16_t p = b.pixels[static_cast<size_t>(y) * b.width + static_cast<size_t>(x)];
      // Pixels of value 0 never count, whatever the background.
      if (p != 0 && p != background) ++n;
    }
  return n;
}

std::string InkRows(const Bitmap16& b, int left, int top, int right, int bottom, uint16_t background) {
  std::string rows;
  // Rows outside the bitmap give '.', so rows -1 to 2 still yield four characters.
  for (int y = top; y <= bottom; ++y) rows += CountInk(b, left, y, right, y, background) ? '#' : '.';
  return rows;
}

}  // namespace texttest
