#include "messages/enter_world.h"

#include <cstdio>
#include <memory>

#include "graphics/app_window.h"
#include "graphics/back_buffer.h"
#include "graphics/dirty_rects.h"
#include "graphics/presentation.h"
#include "graphics/system_text.h"
#include "graphics/unicode_text_style.h"
#include "gump/gump.h"
#include "gump/gump_manager.h"
#include "gump/waiting_gump.h"
#include "gump/yes_no_text_gump.h"
#include "l10n/cliloc.h"
#include "login/hardware_survey.h"
#include "settings/audio_settings.h"
#include "settings/client_core.h"
#include "settings/config_file.h"
#include "settings/display_settings.h"
#include "settings/options.h"
#include "text/macros.h"
#include "text/speech_line.h"
#include "windows/desktop.h"
#include "windows/game_area_edges.h"
#include "windows/item_prop_gump.h"
#include "windows/world_view_gump.h"
#include "world/transparency_circle.h"
#include "world/world_objects.h"

namespace {
constexpr int kDebugHue = 33;
constexpr uint32_t kSurveyNoticeText = 1062552;
}  // namespace

void PlaceFreshLayoutWindows() {
  if (!g_newbieLayout || g_fullScreenActive) return;
  // The fresh layout puts its windows beside the game area, in a main window as large as the desktop
  // allows: grown first, so that they are moved where they fit.
  FitMainWindowToWorkArea();
  for (Gump* gump : {g_layoutRadarGump, g_layoutStatusGump}) {
    if (gump != nullptr && IsValidObject(gump, __FILE__, __LINE__)) MoveGumpOutsideGameArea(gump);
  }
}

void EnterWorld() {
  PushUnicodeTextStyle(0);
  SetUnicodeFont(1);
  // The character's own settings take effect now, with the game area at its base size.
  std::snprintf(g_optGamePlayWindowSize, sizeof g_optGamePlayWindowSize, "%s", "640x480");
  ReadConfigFile("kz.cfg", true);
  EnableMusic(g_musicEnabled);
  EnableSound(g_soundEnabled);
  if (g_soundEnabled) SetSoundVolume(g_soundVolume);
  LoadMacros();
  if (g_worldViewGump != nullptr) g_worldViewGump->active = true;
  g_inWorld = true;
  EnableSpeechLine(true);
  if (g_speechLine != nullptr) g_speechLine->refresh();
  SetFullScreen(g_fullScreen != 0);
  CloseAllGumps();
  LoadDesktop();
  PlaceFreshLayoutWindows();
  g_optAllowWindowResize = 1;
  LayoutGameAreaEdges();
  // The view is placed on the player here: a server need not follow the entry with the player's update.
  if (g_player != nullptr) g_player->moveToward();
  TransparencyCircle::setCentre(GetGameWindowWidth() / 2, GetGameWindowHeight() / 2 - 5);
  if (g_optRuntimeDebugMsg) {
    ShowSystemMessage(kDebugHue, kSystemFont, g_fullScreen ? "Using Full Screen Mode..." : "Using Windowed Mode...");
  }
  InvalidateScreen();
  if (HasSurveyFlag(1)) AddGump(new YesNoTextGump(GetCliloc(kSurveyNoticeText), CloseGumpCallback, nullptr), nullptr);
  CreateItemPropGump();
}
