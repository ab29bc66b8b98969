/*
 * Builds and takes down the process-wide client state a login screen test runs on, then drives it
 * by hand. SetUp points the client's globals at data the fixture owns: a static clock, a map of
 * gump art and a capturing presenter. Each step() moves that clock, updates the gumps and redraws
 * them, after which pixel() reads the result. TearDown closes the screens while the gump system
 * still exists, then unhooks the callbacks.
 */
#include "login/screen_fixture.h"

#include <cstdio>

#include "base/tick.h"
#include "base/validity.h"
#include "datagen/dataset.h"
#include "datagen/gump_art.h"
#include "graphics/art_cache.h"
#include "graphics/back_buffer.h"
#include "graphics/fonts.h"
#include "graphics/presentation.h"
#include "graphics/unicode_fonts.h"
#include "gump/gump.h"
#include "gump/gump_layer.h"
#include "gump/gump_manager.h"
#include "gump/message_box.h"
#include "l10n/language.h"
#include "login/login_road.h"
#include "login/login_screens.h"
#include "login/screens.h"
#include "settings/config_file.h"
#include "settings/options.h"
#include "support/base_dir.h"

namespace logintest {

uint32_t ScreenTest::s_now = 0;

void ScreenTest::SetUp() {
  CreateLiveObjectRegistry();
  ASSERT_TRUE(datagen::WriteDataSet(m_dir.path()));
  testsupport::UseBaseDirectory(m_dir.path());
  ResetConfigDefaults();
  ResetConfigReaderState();
  // The texts and fonts come from this data set, whatever an earlier test loaded.
  ShutdownLanguage();
  LoadUnicodeFonts();
  s_now = 1000;
  g_getTickCount = [] { return s_now; };
  m_arts = datagen::SampleGumpArt();
  // The source returns pointers into m_arts and captures this, so the map must stay unchanged
  // while it is installed, and TearDown clears it before the fixture goes.
  SetArtRecordSource([this](ArtFile file, uint32_t entry, uint32_t& length, uint32_t& extra) -> const uint8_t* {
    if (file != ArtFile::Gump) return nullptr;
    auto it = m_arts.find(entry);
    if (it == m_arts.end() || !it->second.bytes) return nullptr;
    length = static_cast<uint32_t>(it->second.bytes->size());
    extra = it->second.extra;
    return it->second.bytes->data();
  });
  // As the client starts: the fonts that take a hue on their grey alone are marked, so a ring of
  // another colour stays as the data set drew it.
  InitFonts();
  g_optDisableMenubar = 1;
  g_optUseToolTips = 0;
  g_gameWindowSize = {640, 480};
  g_backBufferSize = {640, 480};
  g_gameAreaPosition = {0, 0};
  g_use565 = 0;
  FreeBackBuffer();
  RecreateBackBuffer();
  InitGumpSystem();
  g_gumpLayerSuspended = false;
  auto presenter = std::make_unique<platform::CapturePresenter>();
  // Taken before the move, which leaves the unique_ptr empty; pixel() reads through this pointer.
  m_capture = presenter.get();
  SetPresenter(std::move(presenter));
  ResetSplashForTests();
  SetProcessExitForTests([](int) {});
}

void ScreenTest::TearDown() {
  CloseLoginScreens();
  ShutdownGumpSystem();
  g_mainMenuGump = nullptr;
  SetArtRecordSource(nullptr);
  SetPresenter(nullptr);
  SetProcessExitForTests(nullptr);
  g_optDisableMenubar = 0;
  g_optUseToolTips = 1;
  InitTickSource();
}

void ScreenTest::step(uint32_t advanceMs) {
  // Time moves first, so the update already sees it: step(4999) and then step(1) reach exactly
  // 5000.
  s_now += advanceMs;
  {
    DeadGumpScope scope;
    UpdateGumps();
  }
  RedrawGumpLayer(Rect{0, 0, 640, 480}, true);
}

void ScreenTest::type(const char* text) {
  for (const char* c = text; *c; ++c) {
    // Focus is looked up for each character because a key may move or clear it. The cast keeps
    // bytes above 0x7F from turning negative.
    if (g_keyboardFocusGump) g_keyboardFocusGump->onKey(static_cast<unsigned char>(*c));
  }
}

}  // namespace logintest

namespace logintest {
std::string ReadFile(const std::string& path) {
  std::string text;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
  }
  return text;
}
}  // namespace logintest
