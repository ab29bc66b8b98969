/*
 * Gives control tests a complete gump layer without a real screen: pictures, fonts and hues come
 * from generated data, frames land in a capture presenter, and input goes through the main window
 * procedure. SetUp loads the resources before a test builds windows, and TearDown destroys the
 * windows before it frees them. The mouse position lives in m_mouse, which both send and tickAt
 * write before handing control to the program. ParentGump turns the notifications of its controls
 * into lines of g_log.
 */
#include "gump/control_fixture.h"

#include "datagen/fonts.h"
#include "datagen/gump_art.h"
#include "datagen/hues.h"
#include "graphics/back_buffer.h"
#include "graphics/fonts.h"
#include "graphics/hues.h"
#include "graphics/presentation.h"
#include "graphics/unicode_fonts.h"
#include "gump/gump_layer.h"
#include "net/connection.h"
#include "platform/mouse.h"
#include "shell/main_window.h"
#include "view/gump_art_source.h"

namespace gumptest {

ParentGump::ParentGump(int x_, int y_, int w, int h) : Gump(x_, y_, 0, nullptr, 0, w, h) { AddGump(this, nullptr); }

void ParentGump::onThumbMove(int offset, int length, Gump*) {
  g_log.push_back("move " + std::to_string(offset) + "/" + std::to_string(length));
}

void ParentGump::onThumbRelease(int offset, int length, Gump*) {
  g_log.push_back("release " + std::to_string(offset) + "/" + std::to_string(length));
}

void ParentGump::onRightMouseDown(int x_, int y_) {
  g_log.push_back("rdown " + std::to_string(x_) + "," + std::to_string(y_));
}

void ParentGump::onRightMouseUp(int x_, int y_) {
  g_log.push_back("rup " + std::to_string(x_) + "," + std::to_string(y_));
}

struct ControlTest::Resources {
  Resources() : arts(datagen::SampleGumpArt()) {
    std::vector<std::optional<datagen::AsciiFontRecord>> fonts;
    for (int number = 0; number < 10; ++number) fonts.push_back(datagen::SampleAsciiFont(0x6318));
    LoadFontsFrom(datagen::EncodeAsciiFonts(fonts));
    // Every hue a ramp of reds, so a hued picture is told from its own colours.
    LoadHuesFrom(datagen::EncodeHues(std::vector<datagen::HueRecord>(3000, datagen::RampHue(0x7C00, "red"))));
    for (int font = 0; font < 3; ++font) {
      unicode[font] = datagen::EncodeUnicodeFont(datagen::SampleUnicodeGlyphs(font));
      UseUnicodeFontBytes(font, unicode[font].data(), unicode[font].size());
    }
  }
  // The body runs before the members are destroyed, so the fonts are released while the unicode
  // vectors still hold the bytes whose addresses were handed over.
  ~Resources() {
    FreeUnicodeFonts();
    FreeFonts();
  }
  viewtest::GumpFilesSource arts;
  std::vector<uint8_t> unicode[3];
};

void ControlTest::SetUp() {
  GumpTest::SetUp();
  m_resources = std::make_shared<Resources>();
  auto presenter = std::make_unique<platform::CapturePresenter>();
  // Keep the raw pointer before the move, because the unique_ptr is null afterwards; pixel() reads
  // through it.
  m_capture = presenter.get();
  SetPresenter(std::move(presenter));
  platform::SetDoubleClickTimeMs(500);
  platform::OverrideMouseClientPosition(m_mouse);
}

void ControlTest::TearDown() {
  DestroyAllGumps();
  // A box dismissed with a log-out returns to the main menu, which makes a connection.
  ShutdownConnections();
  platform::OverrideMouseClientPosition(nullptr);
  m_resources.reset();
  GumpTest::TearDown();
}

intptr_t ControlTest::send(platform::Msg kind, uint32_t wParam, int64_t lParam, int x, int y) {
  // Only button messages move the cursor. Keys and characters arrive with x and y left at 0, and
  // would otherwise throw it into the top left corner.
  if (kind == platform::Msg::LButtonDown || kind == platform::Msg::LButtonUp || kind == platform::Msg::RButtonDown ||
      kind == platform::Msg::RButtonUp) {
    m_mouse[0] = x;
    m_mouse[1] = y;
    platform::OverrideMouseClientPosition(m_mouse);
  }
  return MainWndProc(platform::WindowMessage{kind, wParam, lParam, x, y});
}

void ControlTest::tickAt(int x, int y) {
  m_mouse[0] = x;
  m_mouse[1] = y;
  platform::OverrideMouseClientPosition(m_mouse);
  UpdateHover();
}

void ControlTest::redraw() {
  std::fill(g_backBuffer, g_backBuffer + static_cast<size_t>(g_backBufferSize.width) * g_backBufferSize.height,
            uint16_t{0});
  RedrawGumpLayer(Rect{0, 0, g_backBufferSize.width, g_backBufferSize.height}, true);
}

}  // namespace gumptest
