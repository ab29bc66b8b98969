#include "shell/engine_hooks.h"

#include "graphics/back_buffer.h"
#include "graphics/hues.h"
#include "graphics/presentation.h"
#include "base/validity.h"
#include "gump/gump.h"
#include "gump/tooltip.h"
#include "gump/world_gumps.h"
#include "mahjong/mahjong_board.h"
#include "media/sound.h"
#include "media/sound_effects.h"
#include "login/login_relay.h"
#include "messages/message_handlers.h"
#include "net/net_hooks.h"
#include "settings/display_settings.h"
#include "settings/options.h"
#include "settings/settings_hooks.h"
#include "shell/frame.h"
#include "graphics/app_window.h"
#include "shell/main_window.h"
#include "view/cursor.h"
#include "view/lights.h"
#include "view/view_hooks.h"
#include "windows/world_view_gump.h"
#include "view/transparency_circle.h"
#include "world/multi_cache.h"
#include "world/world_hooks.h"

namespace {

void SwitchToConnection(ConnectionRecord* record) {
  ResetWorldForSwitch();
  SwitchServer(record);
}

void ReportConnectionLost() {
  if (!WaitingBoxOpen()) ShowConnectionLostBox();
}

void RunHandler(MessageHandler handler, const uint8_t* message) {
  // Gumps the handler destroyed are freed once it has returned.
  DeadGumpScope freeAfterMessage;
  handler(message);
}

void InstallNetHooks() {
  g_netHooks.relayToGameServer = RelayToGameServer;
  g_netHooks.switchToConnection = SwitchToConnection;
  g_netHooks.reportConnectionLost = ReportConnectionLost;
  g_netHooks.renderFrame = RenderFrame;
  g_netHooks.runHandler = RunHandler;
}

void OptionChanged(const void* variable, int32_t value) {
  if (variable == &g_fullScreen) SetFullScreen(value != 0);
  if (variable == &g_circleTransRadius) TransparencyCircle::setRadius(value);
  if (variable == &g_optHouseCacheSize) TrimMultiCache(value);
  if (variable == &g_optToolTipFont) SetToolTipFont(value);
}

void RestartFullScreen() {
  SetFullScreen(false);
  SetFullScreen(true);
}

void ChooseGameWindowSize(int width, int height) {
  SetGameWindowSize(width, height);
  LayOutGameArea();
}

void ReadHighlightColor(int slot, const char* text) { g_pendingHighlightColors[slot] = ParseColor(text) | 1; }

void InstallSettingsHooks() {
  g_settingsHooks.optionChanged = OptionChanged;
  g_settingsHooks.fullScreenResolutionChanged = RestartFullScreen;
  g_settingsHooks.gameWindowSizeChosen = ChooseGameWindowSize;
  g_settingsHooks.circleCentreChosen = TransparencyCircle::setCentre;
  g_settingsHooks.highlightColorRead = ReadHighlightColor;
}

void DestroyLiveGump(Gump* gump) {
  if (KZ_IS_VALID(gump)) DestroyGump(gump);
}

void CloseMahjongBoardOfTable(uint32_t serial) {
  if (serial == GetMahjongBoardSerial()) CloseMahjongBoard();
}

void InstallWorldHooks() {
  g_worldHooks.destroyGump = DestroyLiveGump;
  g_worldHooks.objectLeftWorld = CloseMahjongBoardOfTable;
  g_worldHooks.playSoundEffect = PlaySoundEffect;
  g_worldHooks.playSoundAt = PlaySoundAt;
  g_worldHooks.playSoundSimple = PlaySoundSimple;
  g_worldHooks.invalidateMobileLight = InvalidateMobileLight;
  g_worldHooks.closeMissileGumps = CloseMissileGumps;
  g_worldHooks.moveMissileGumpsBy = MoveMissileGumpsBy;
  g_worldHooks.reanchorWorldGumps = ReanchorWorldGumps;
}

bool WorldViewUnderPoint(int x, int y) {
  return g_worldViewGump && GumpUnderPoint(x, y, nullptr, true) == g_worldViewGump;
}

}  // namespace

void InstallEngineHooks() {
  g_presentOverlay = {BeginCursorPresent, EndCursorPresent};
  InstallSettingsHooks();
  InstallNetHooks();
  InstallWorldHooks();
  g_viewHooks.worldViewUnderPoint = WorldViewUnderPoint;
  RegisterMessageHandlers();
}
