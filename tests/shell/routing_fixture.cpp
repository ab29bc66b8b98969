#include "graphics/presentation.h"
#include "messages/client_actions.h"
#include "settings/audio_settings.h"
#include "settings/display_settings.h"
#include "shell/routing_fixture.h"
#include "windows/name_plate_gump.h"
#include "world/player_mobile.h"

#include "base/tick.h"
#include "base/validity.h"
#include "graphics/back_buffer.h"
#include "graphics/dirty_rects.h"
#include "graphics/presentation.h"
#include "gump/gump_manager.h"
#include "platform/clipboard.h"
#include "platform/dialog.h"
#include "platform/mouse.h"
#include "settings/client_core.h"
#include "settings/input_state.h"
#include "settings/options.h"
#include "shell/client_step.h"
#include "shell/main_window.h"
#include "text/macros.h"
#include "windows/context_menu.h"

namespace routing_test {

std::vector<std::string> g_log;

namespace {
std::string At(int x, int y) { return " " + std::to_string(x) + "," + std::to_string(y); }
}  // namespace

RecordingGump::RecordingGump(const char* n, int x, int y, int w, int h, Gump* parent) : Gump(x, y, w, h), name(n) {
  AddGump(this, parent);
}

void RecordingGump::onMouseDown(int x, int y) {
  g_log.push_back(name + " down" + At(x, y));
  if (destroyOnDown) destroy();
}

void RecordingGump::onMouseUp(int x, int y) {
  g_log.push_back(name + " up" + At(x, y));
  if (releaseOnUp) SetCapturedGump(nullptr);
}

void RecordingGump::onRightMouseDown(int x, int y) { g_log.push_back(name + " rdown" + At(x, y)); }

void RecordingGump::onRightMouseUp(int x, int y) {
  g_log.push_back(name + " rup" + At(x, y));
  if (releaseOnUp) SetCapturedGump(nullptr);
}

void RecordingGump::onMouseOver(int x, int y) { g_log.push_back(name + " over" + At(x, y)); }
void RecordingGump::onMouseLeave() { g_log.push_back(name + " leave"); }
void RecordingGump::onMouseDrag(int x, int y) { g_log.push_back(name + " drag" + At(x, y)); }

void RecordingGump::onMouseTick() {
  if (logTicks) g_log.push_back(name + " tick");
}

void RecordingGump::onKey(int code) { g_log.push_back(name + " key " + std::to_string(code)); }

void RecordingGump::onChildChanged(Gump* child) {
  g_log.push_back(name + " changed " + static_cast<RecordingGump*>(child)->name);
}

bool RecordingSpeechLine::handleKeyDown(uint32_t virtualKey, uint32_t) {
  g_log.push_back("speech keydown " + std::to_string(virtualKey));
  return takesKeys;
}

void RecordingSpeechLine::handleChar(int code) { typed.push_back(static_cast<char16_t>(code)); }

void RecordingSpeechLine::sendPromptReply(int type, const std::u16string& text) {
  g_log.push_back("speech prompt " + std::to_string(type) + (text.empty() ? " empty" : " text"));
  g_pendingPrompt = {};
}

void RoutingTest::SetUp() {
  CreateLiveObjectRegistry();
  // The windows these tests make load no fonts: the client's "Missing Font!" box would wait for a
  // player on a real display.
  platform::SetMessageBoxRecorder([](const platform::MessageBoxCall&) {});
  DestroyAllGumps();
  g_log.clear();
  platform::ClearWindowMessages();
  platform::ClearClipboard();
  platform::OverrideMouseClientPosition(nullptr);
  setModifiers(false, false, false);
  speech.typed.clear();
  speech.takesKeys = true;
  g_speechLine = &speech;
  g_pendingPrompt = {};
  g_inWorld = false;
  g_targeting = false;
  CreatePlayerMobile();  // the war mode is the player's
  ApplyWarMode(0);
  g_requestedWarMode = -1;
  g_warModeRequestCount = 0;
  g_macroList = nullptr;
  g_runningMacro = -1;
  g_mouseDownSerial = 0;
  g_mouseDownPosition = {0, 0};
  // No button is held at a start, whatever press an earlier test left without its release: a button
  // left down kept the mouse with the gump a later test's release meant to let go.
  g_leftButtonDown = g_rightButtonDown = false;
  g_mouseCaptureGump = nullptr;
  g_optHoldTabForCombat = 1;
  g_optObjectHandles = 1;
  g_footstepsEnabled = 1;
  g_fullScreen = 0;
  g_optAllowWindowResize = 1;
  g_optPopupHelpSticky = 0;
  // Screen-mode switches need a presenter to go full screen on.
  SetPresenter(std::make_unique<platform::CapturePresenter>());
  g_fullScreenActive = false;
  g_backBufferSize = {640, 480};
  g_gameAreaPosition = {0, 0};
  g_contextMenu = nullptr;
  g_contextMenuActive = false;
  g_namePlatesShown = false;
  SetGameWindowSize(640, 480);
}

void RoutingTest::TearDown() {
  platform::SetMessageBoxRecorder(nullptr);
  DestroyPlayerMobile();
  ShutdownDirectDraw();
  SetPresenter(nullptr);
  DestroyAllGumps();
  g_contextMenu = nullptr;
  g_speechLine = nullptr;
  // The tests' macros and prompt live on their stacks; a key pressed in a later test must not
  // reach them.
  g_macroList = nullptr;
  g_runningMacro = -1;
  g_pendingPrompt = {};
  g_targeting = false;
  g_inWorld = false;
  // The object-help hover names this test's objects and times: a later test's pointer would find a
  // request already due.
  g_objectHelpState = {0, nullptr, 0, 0, 0, 0, 0};
  platform::OverrideKeyModifiers(nullptr);
  platform::OverrideMouseClientPosition(nullptr);
  platform::ClearWindowMessages();
  InitTickSource();
}

intptr_t RoutingTest::send(platform::Msg kind, uint32_t wParam, int64_t lParam, int x, int y) {
  return MainWndProc(platform::WindowMessage{kind, wParam, lParam, x, y});
}

void RoutingTest::setModifiers(bool ctrl, bool shift, bool alt) {
  mods = platform::KeyModifiers{ctrl, shift, alt};
  platform::OverrideKeyModifiers(&mods);
}

}  // namespace routing_test
