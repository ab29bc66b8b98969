/*
 * Logs what reaches a gump into one shared list and puts the gump framework into a known state
 * around each test. A logging gump writes its line first and then runs the test's callback, so the
 * log keeps the order of calls even when the callback logs too. The clock is a static counter that
 * tests advance by hand, so delays can be tested without waiting.
 */
#include "windows/name_plate_gump.h"
#include "gump/gump_fixture.h"

#include "base/tick.h"
#include "gump/gump_layer.h"
#include "gump/gump_manager.h"
#include "gump/gump_text.h"
#include "gump/message_box.h"
#include "platform/keys.h"
#include "view/cursor.h"
#include "settings/options.h"
#include "graphics/art_cache.h"
#include "graphics/back_buffer.h"
#include "graphics/presentation.h"

namespace gumptest {

std::vector<std::string> g_log;
uint32_t GumpTest::s_now = 0;

ScriptGump::ScriptGump(std::string n, int x, int y, int w, int h, Gump* parent)
    : Gump(x, y, 0, nullptr, 0, w, h), name(std::move(n)) {
  AddGump(this, parent);
}

void ScriptGump::update() {
  g_log.push_back(name + " update");
  if (onUpdate) onUpdate();
}

void ScriptGump::onMouseDown(int, int) { g_log.push_back(name + " down"); }

void ScriptGump::onMouseUp(int, int) {
  g_log.push_back(name + " up");
  // Capture is released before the callback, so onUp runs with no gump holding the mouse.
  SetCapturedGump(nullptr);
  if (onUp) onUp();
}

void ScriptGump::commitOnFocusLoss() { g_log.push_back(name + " commit"); }

void ScriptGump::onDestroy() {
  g_log.push_back(name + " closed");
  if (onClose) onClose();
}

Gump* PictureGump(int x, int y, int w, int h, uint16_t colour, Gump* parent) {
  Gump* gump = new Gump(x, y, 0, nullptr, 1, w, h);
  gump->layers[0].bitmap = std::make_unique<Bitmap16>(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
  std::fill(gump->layers[0].bitmap->pixels.begin(), gump->layers[0].bitmap->pixels.end(), colour);
  AddGump(gump, parent);
  return gump;
}

void GumpTest::SetUp() {
  CreateLiveObjectRegistry();
  s_now = 1000;
  g_getTickCount = [] { return s_now; };
  g_log.clear();
  g_optDisableMenubar = 1;  // tests that want the menu bar switch it on
  g_optUseToolTips = 0;
  g_optToolTipPreDelay = 1000;
  g_optAutoArrangeMinimized = 1;
  g_optOffsetGumps = 1;
  // Static because the override is given its address, which must outlast SetUp.
  static const platform::KeyModifiers none{};
  platform::OverrideKeyModifiers(&none);
  g_gameWindowSize = {640, 480};
  g_backBufferSize = {640, 480};
  g_gameAreaPosition = {0, 0};
  g_use565 = 0;
  // The sizes set above must be in place before the buffer is made again.
  FreeBackBuffer();
  RecreateBackBuffer();
  SetRingStart(0);
  InitGumpSystem();
  g_gumpLayerSuspended = false;
  SetGumpStringLookup(nullptr);
  SetCursorPictureSize(0, 0);
  UpdateCursorPosition(0, 0);
}

void GumpTest::TearDown() {
  // The gumps go first, while the test's clock, string lookup and presenter are still installed
  // for whatever their closing calls.
  ShutdownGumpSystem();
  SetNamePlateSource(nullptr);
  SetGumpStringLookup(nullptr);
  SetArtRecordSource(nullptr);
  SetPresenter(nullptr);
  platform::OverrideKeyModifiers(nullptr);
  g_optDisableMenubar = 0;
  g_optUseToolTips = 1;
  InitTickSource();
}

}  // namespace gumptest
