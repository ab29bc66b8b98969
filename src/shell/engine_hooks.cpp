/*
 * Fills the hook variables of the engine libraries with game functions, so that lower layers can
 * call upward without including game code. Where a signature fits, the function is stored as it
 * is; otherwise a small adapter checks validity, picks the window kind or supplies fixed
 * arguments. InstallEngineHooks runs the four group installers and then registers the message
 * handlers. The adapters keep almost no state of their own: they read the global window pointers
 * and lists at the moment of the call, so windows may come and go after installation.
 */
#include "shell/engine_hooks.h"

#include <cstdio>

#include "base/validity.h"
#include "graphics/app_window.h"
#include "graphics/back_buffer.h"
#include "graphics/hues.h"
#include "graphics/presentation.h"
#include "graphics/system_text.h"
#include "gump/effect_sequence.h"
#include "gump/gump.h"
#include "gump/gump_hooks.h"
#include "gump/gump_manager.h"
#include "world/object_manager.h"
#include "gump/tooltip.h"
#include "login/log_out.h"
#include "login/login_relay.h"
#include "mahjong/mahjong_board.h"
#include "media/music.h"
#include "media/sound.h"
#include "media/sound_effects.h"
#include "messages/message_handlers.h"
#include "net/net_hooks.h"
#include "settings/display_settings.h"
#include "settings/options.h"
#include "settings/settings_hooks.h"
#include "shell/frame.h"
#include "shell/main_window.h"
#include "text/bark_gump.h"
#include "text/help.h"
#include "text/kept_texts.h"
#include "text/macros.h"
#include "text/gm_call_list.h"
#include "text/messenger.h"
#include "text/speech_line.h"
#include "view/cursor.h"
#include "view/lights.h"
#include "view/view_hooks.h"
#include "windows/bulletin_board.h"
#include "windows/desktop.h"
#include "windows/item_prop_gump.h"
#include "windows/menu_bar.h"
#include "windows/skill_gump.h"
#include "windows/name_plate_gump.h"
#include "windows/options_gump.h"
#include "windows/paperdoll_gump.h"
#include "windows/radar_gump.h"
#include "windows/weather.h"
#include "windows/shop_gump.h"
#include "world/property_lists.h"
#include "windows/status_gump.h"
#include "windows/party.h"
#include "net/party_messages.h"
#include "windows/container_gump.h"
#include "windows/drag_gump.h"
#include "windows/game_area_edges.h"
#include "windows/world_view_gump.h"
#include "world/multi_cache.h"
#include "world/transparency_circle.h"
#include "world/world_hooks.h"

namespace {

// The old world is reset before the switch, so the new connection does not begin with the previous
// server's objects.
void SwitchToConnection(ConnectionRecord* record) {
  ResetWorldForSwitch();
  SwitchServer(record);
}

// The scope object does the work through its lifetime: it is built before the handler is called
// and ends at the closing brace, however early the handler returns.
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

// The option is recognised by the address of its variable, not by its value or a name. An address
// that matches none of the three has no effect here.
void OptionChanged(const void* variable, int32_t value) {
  if (variable == &g_fullScreen) SetFullScreen(value != 0);
  if (variable == &g_circleTransRadius) TransparencyCircle::setRadius(value);
  if (variable == &g_optHouseCacheSize) TrimMultiCache(value);
}

// Goes through windowed mode to apply a new resolution, and ends in full screen whatever the mode
// was before.
void RestartFullScreen() {
  SetFullScreen(false);
  SetFullScreen(true);
}

void ChooseGameWindowSize(int width, int height) {
  SetGameWindowSize(width, height);
  LayoutGameAreaEdges();
  // The view takes its size from the getters rather than from the arguments, so it follows the
  // size now in force. This has to come after SetGameWindowSize. Without a world view the size is
  // still set and the edges are still laid out.
  if (g_worldViewGump != nullptr && IsValidObject(g_worldViewGump, __FILE__, __LINE__)) {
    g_worldViewGump->width = GetGameWindowWidth();
    g_worldViewGump->height = GetGameWindowHeight();
  }
}

// Setting the lowest bit keeps a parsed colour from ever being 0: 0x7C00 is stored as 0x7C01, and
// 0 as 1. The slot indexes the array directly, so the caller must pass one that lies within it.
void ReadHighlightColor(int slot, const char* text) { g_pendingHighlightColors[slot] = ParseColor(text) | 1; }

void InstallSettingsHooks() {
  g_settingsHooks.optionChanged = OptionChanged;
  g_settingsHooks.fullScreenResolutionChanged = RestartFullScreen;
  g_settingsHooks.gameWindowSizeChosen = ChooseGameWindowSize;
  g_settingsHooks.circleCentreChosen = TransparencyCircle::setCentre;
  g_settingsHooks.highlightColorRead = ReadHighlightColor;
  g_settingsHooks.soundSwitched = SwitchSoundEffects;
  g_settingsHooks.soundVolumeChosen = ApplySoundVolume;
  g_settingsHooks.musicSwitched = SwitchMusic;
  g_settingsHooks.musicVolumeChosen = ApplyMusicVolume;
  g_settingsHooks.loadMacros = LoadMacros;
  g_settingsHooks.freeMacros = FreeMacros;
  // Only reports the switch, and only with debug messages on. The longer wording takes 40
  // characters and its terminator, which fits the 64-byte buffer.
  g_settingsHooks.serverFilesSwitched = [](bool enabled) {
    if (!g_optRuntimeDebugMsg) return;
    char text[64];
    std::snprintf(text, sizeof text, "Client %s use server config files!", enabled ? "WILL" : "WILL NOT");
    ShowSystemMessage(33, 3, text);
  };
  g_settingsHooks.itemPropsModeChosen = [](int mode) { SetItemPropsMode(mode, false); };
}

// A gump that fails the validity check is left alone, so the world code may pass a window that has
// already gone.
void DestroyLiveGump(Gump* gump) {
  if (KZ_IS_VALID(gump)) DestroyGump(gump);
}

// The stack window of a pile, opened at the pointer.
Gump* OpenAmountWindow(uint32_t serial) {
  constexpr int kStackWindow = 49;
  Item* item = FindItemBySerial(serial);
  Gump* window = item != nullptr ? OpenGumpByType(item, kStackWindow, nullptr, 0) : nullptr;
  // The item remembers its window only when one was opened; after a failure its earlier pointer
  // stays as it was. An unknown serial gives null without trying to open anything.
  if (window != nullptr) item->amountGump = window;
  return window;
}

void RenderRadarGump(bool changed) {
  if (!KZ_IS_VALID(g_radarGump)) return;
  // The request must precede renderMap, which is called whether or not anything changed.
  if (changed) g_radarGump->requestRender();
  g_radarGump->renderMap();
}

void InstallWorldHooks() {
  g_worldHooks.destroyGump = DestroyLiveGump;
  // Ownership of the new gump passes to the caller; nothing in this adapter keeps the pointer.
  g_worldHooks.createDragGump = []() -> Gump* { return new DragGump(); };
  g_worldHooks.refreshPaperdolls = InvalidatePaperdollsOf;
  g_worldHooks.refreshStatusGumps = RefreshStatusGumpsOf;
  g_worldHooks.closeContainerGumpsOutOfReach = CloseContainerGumpsOutOfReach;
  // A container window places just the one item, while a spellbook window is redrawn as a whole.
  // The kind is tested first because the static_cast is valid only for a real ContainerGump. Other
  // windows are ignored.
  g_worldHooks.placeContainerItem = [](Gump* window, Item* item) {
    if (!KZ_IS_VALID(window)) return;
    if (window->isContainerGump()) {
      static_cast<ContainerGump*>(window)->placeItem(item);
    } else if (window->isSpellbookGump()) {
      RedrawContainerWindow(window);
    }
  };
  g_worldHooks.fitContainerItem = [](Gump* window, Item* item) {
    if (KZ_IS_VALID(window) && window->isContainerGump()) static_cast<ContainerGump*>(window)->fitItem(item);
  };
  // Counterpart of placeContainerItem, with the same split between container and spellbook
  // windows.
  g_worldHooks.eraseContainerItem = [](Gump* window, const Item* item) {
    if (!KZ_IS_VALID(window)) return;
    if (window->isContainerGump()) {
      static_cast<ContainerGump*>(window)->eraseItem(item);
    } else if (window->isSpellbookGump()) {
      RedrawContainerWindow(window);
    }
  };
  g_worldHooks.isPartyMember = [](uint32_t serial) { return g_partyList.isMember(serial); };
  g_worldHooks.openAmountGump = OpenAmountWindow;
  // Reads the party list at each call, so a later change of the permission is seen without
  // installing the hook again.
  g_partyLootPermission = [] { return g_partyList.canLootMe; };
  g_partyInviter = [] { return g_partyList.inviter; };
  g_worldHooks.hasStatusGump = HasStatusGumpOf;
  g_worldHooks.objectLeftWorld = [](uint32_t serial) {
    MahjongTableLeftWorld(serial);
    BulletinMessageLeftWorld(serial);
  };
  g_worldHooks.isBulletinBoardWindow = IsBulletinBoardWindow;
  g_worldHooks.playSoundEffect = PlaySoundEffect;
  g_worldHooks.playSoundAt = PlaySoundAt;
  g_worldHooks.playSoundSimple = PlaySoundSimple;
  g_worldHooks.invalidateMobileLight = InvalidateMobileLight;
  g_worldHooks.invalidateLightBox = InvalidateLightRect;
  g_worldHooks.closeMissileGumps = CloseMissileGumps;
  g_worldHooks.moveMissileGumpsBy = MoveMissileGumpsBy;
  g_worldHooks.reanchorWorldGumps = ReanchorWorldGumps;
  // The sequence is used without a check, so the caller must pass a live one.
  g_worldHooks.effectSequenceActionEnded = [](EffectSequence* sequence) { sequence->next(); };
  g_worldHooks.isCursorNearPlayer = IsCursorNearPlayer;
  g_worldHooks.renderRadar = RenderRadarGump;
  g_worldHooks.scrollWeatherParticles = ScrollWeatherParticles;
  g_worldHooks.vendorItemChanged = NotifyVendorItemChanged;
  SetShopOffersSerialQuery(ShopOffersSerial);
  // The serial is ignored: a property list arriving for whichever object rebuilds the shop lists.
  AddPropertyListListener([](uint32_t) { RebuildShopLists(); });
  InstallOverheadTextHooks();
}

bool WorldViewUnderPoint(int x, int y) {
  // A window in front of the world view makes this false. The null test matters: with no world
  // view and no gump at the point, two null pointers would compare equal and give true.
  return g_worldViewGump && GumpUnderPoint(x, y, nullptr, true) == g_worldViewGump;
}

void RefreshStatusWindows() {
  // The walk ends at the first gump that fails the check, since its next pointer cannot be
  // followed. That pointer is read after refresh(), so refresh() must not free the gump it runs
  // on.
  for (Gump* gump = g_gumpListHead; gump && KZ_IS_VALID(gump); gump = gump->next) {
    if (gump->isStatusGump()) static_cast<StatusGump*>(gump)->refresh();
  }
}

void StepRadar() {
  if (!KZ_IS_VALID(g_radarGump)) return;
  g_radarGump->refreshIfDue();
  g_radarGump->blinkPlayerDot();
}

void StepHoverWindows() {
  UpdateItemPropertiesHover();
  // This only hides the plates, once their keys are no longer held; the keys are not even looked
  // at while no plates are shown.
  if (g_namePlatesShown && !NamePlateKeysHeld()) ShowNamePlates(false);
}

// Drops the pointers without destroying the windows. One left set after the gump system's reset
// would still name a window from before it, and later code would act on that.
void ForgetGameWindows() {
  g_menuBar = nullptr;
  g_skillGump = nullptr;
  InitSkillGroups();
  g_optionsGump = nullptr;
  g_radarGump = nullptr;
  g_namePlatesShown = false;
  g_namePlates.clear();
}

void KeepBillInFront(Gump* gump) {
  // A shop's bill stays in front of it.
  if (!gump->isShopGump()) return;
  // A shop may have no bill, in which case nothing is raised.
  if (Gump* bill = static_cast<ShopGump*>(gump)->bill()) bill->bringToFront(0);
}

void KeepAddressPickerInFront(Gump* window) {
  // The picker is raised only when the pressed window is the compose window now open, so pressing
  // another window does not lift it.
  if (g_openComposeWindow == window && KZ_IS_VALID(g_openAddressPicker)) g_openAddressPicker->bringToFront(0);
}

void RefreshSpeechLine() {
  if (g_speechLine) g_speechLine->refresh();
}

void ForgetBoardMessageBox(Gump* parent, Gump* box) {
  // Boxes of other parents need no clean-up here. The parent is used unchecked and must not be
  // null.
  if (parent->isMahjongBoardGump()) ForgetMahjongMessageBox(parent, box);
}

void InstallGumpHooks() {
  g_gumpHooks.keepMenuBarInFront = KeepMenuBarInFront;
  g_gumpHooks.beforePresent = RefreshStatusWindows;
  g_gumpHooks.beforeFrame = [] {
    LayOutBulletinBoardsBeforeFrame();
    RebuildChangedShops();
    RedrawChangedContainerWindows();
  };
  g_gumpHooks.beforeGumpUpdate = StepRadar;
  g_gumpHooks.afterGumpUpdate = StepHoverWindows;
  g_gumpHooks.gumpSystemReset = ForgetGameWindows;
  g_gumpHooks.broughtToFront = KeepBillInFront;
  g_gumpHooks.framedWindowPressed = KeepAddressPickerInFront;
  g_gumpHooks.mouseLeftGump = HideItemProperties;
  g_gumpHooks.keyboardFocusMoved = RefreshSpeechLine;
  g_gumpHooks.messageBoxClosed = ForgetBoardMessageBox;
  g_gumpHooks.openGMChatWindow = OpenGMChatWindow;
  g_gumpHooks.logOutToMainMenu = LogOutToMainMenu;
  g_gumpHooks.hasUnreadMail = [] { return CountUnreadMessages() != 0; };
  // Interface sounds need just an id; the other five arguments are passed as 0.
  g_gumpHooks.playInterfaceSound = [](int soundId) { PlaySoundEffect(soundId, 0, 0, 0, 0, 0); };
  g_gumpHooks.followHelpLink = FollowHelpAddress;
  g_gumpHooks.applyPickedOptionColor = ApplyPickedOptionColor;
  g_gumpHooks.sendGMChatCommand = [](int command, const std::u16string& text) { SendGMChatCommand(command, text); };
  g_gumpHooks.showGMCallMenu = OpenGMCallMenu;
}

}  // namespace

void InstallEngineHooks() {
  // The order of the pair matters: the first member takes the cursor off the frame, the second
  // puts it on.
  g_presentOverlay = {TakeCursorOffFrame, PutCursorOnFrame};
  g_showSystemMessageHook = ShowAsciiSystemText;
  g_showUnicodeSystemMessageHook = [](int hue, int font, const std::u16string& text) {
    ShowUnicodeSystemText(hue, font, text, nullptr);
  };
  InstallSettingsHooks();
  InstallNetHooks();
  InstallWorldHooks();
  InstallGumpHooks();
  g_viewHooks.worldViewUnderPoint = WorldViewUnderPoint;
  g_macroPaste = PasteClipboard;
  // Comes after the hooks are filled, so a handler that reaches one finds it set.
  RegisterMessageHandlers();
}
