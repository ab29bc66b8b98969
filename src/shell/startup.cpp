#include "shell/startup.h"

#include "gump/gump.h"
#include "windows/world_view_gump.h"
#include "world/player_mobile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "base/data_files.h"
#include "base/def_tables.h"
#include "base/exit_list.h"
#include "base/file_manager.h"
#include "base/report.h"
#include "base/strings.h"
#include "base/tick.h"
#include "base/validity.h"
#include "graphics/app_window.h"
#include "graphics/fonts.h"
#include "graphics/hues.h"
#include "graphics/palette.h"
#include "graphics/unicode_fonts.h"
#include "gump/effect_sequence.h"
#include "gump/gump_manager.h"
#include "l10n/language.h"
#include "login/hardware_survey.h"
#include "login/igr_sessions.h"
#include "login/log_out.h"
#include "login/screens.h"
#include "media/movie.h"
#include "media/music.h"
#include "media/sound.h"
#include "net/connection.h"
#include "net/shard_pinger.h"
#include "platform/dialog.h"
#include "platform/display.h"
#include "platform/display_connection.h"
#include "platform/event_wait.h"
#include "platform/files.h"
#include "platform/mouse.h"
#include "platform/named_object.h"
#include "platform/process.h"
#include "platform/window.h"
#include "settings/client_core.h"
#include "settings/config_file.h"
#include "settings/features.h"
#include "settings/name_rules.h"
#include "settings/options.h"
#include "messages/stored_settings.h"
#include "settings/server_config_files.h"
#include "shell/client_step.h"
#include "shell/frame.h"
#include "shell/main_window.h"
#include "shell/patch.h"
#include "text/help.h"
#include "text/journal.h"
#include "text/messenger.h"
#include "text/speech_line.h"
#include "text/translation.h"
#include "view/cursor.h"
#include "view/lights.h"
#include "windows/desktop.h"
#include "windows/weather.h"
#include "windows/skills.h"
#include "world/anim_data.h"
#include "world/body_conversion.h"
#include "world/house/house_tables.h"
#include "world/multi_preview.h"
#include "world/object_manager.h"
#include "world/pathfinding.h"
#include "world/spells.h"
#include "world/terrain.h"
#include "world/world_grid.h"

uint32_t g_gameStepMs = kDefaultGameStepMs;

namespace {

constexpr uint32_t kPlayerSerialRefreshPasses = 100;

const char* g_commandLine = "";

// The initialisers in their fixed order, each followed by the teardown registered right after it.
void RunInitialisers() {
  FileManager::setCommandLine(g_commandLine);
  FileManager::init();
  RegisterTeardown("FileManager::shutdown", FileManager::shutdown);
  BuildSpellTable();
  RegisterTeardown("DestroySpellTable", DestroySpellTable);
  InitCursorState();
  g_mouseCaptureGump = nullptr;
  RegisterTeardown("ShutdownCursorState", ShutdownCursorState);
  InitPalette();
  g_worldViewGump = nullptr;
  RegisterTeardown("DeletePalette", DeletePalette);
  ClearWorldGrid();
  InitWorldView();
  InitJournal();
  RegisterTeardown("FreeJournal", FreeJournal);
  InitTerrain();
  CreateIgrListMutex();
  LoadHues();
  InitFonts();
  RegisterTeardown("FreeFonts", FreeFonts);
  BuildCacheFileName();
  RegisterTeardown("CloseDataFiles", CloseDataFiles);
  OpenDataFiles();
  InitObjectManager();
  RegisterTeardown("FreeTileDataTables", FreeTileDataTables);
  LoadBodyConversion();
  LoadEquipConv();
  InstallDefTableHooks();
  LoadDefTables();
  RegisterTeardown("FreeDefTables", FreeDefTables);
  InitGumpSystem();
  // After every window (effects included) is gone, the sequences that waited on them are freed.
  RegisterTeardown("FreeEffectSequences", FreeEffectSequences);
  RegisterTeardown("ShutdownGumpSystem", ShutdownGumpSystem);
  RegisterTeardown("DestroyMainMenu", DestroyMainMenu);
  g_cursorTimerId = 0;
  g_screenModeSwitching = false;
  InitClient();
  ReadIgrRegistryValues();
  RegisterTeardown("ShutdownClient", ShutdownClient);
  InitSoundGlobals();
  RegisterTeardown("ShutdownSound", ShutdownSound);
  RegisterTeardown("ShutdownMusic", ShutdownMusic);
  InitPathfinding();
  RegisterTeardown("ShutdownPathfinding", ShutdownPathfinding);
  RegisterTeardown("FreeUnicodeFonts", FreeUnicodeFonts);
  InitWeather();
  RegisterTeardown("DeleteWeatherGumps", DeleteWeatherGumps);
  LoadAnimData();
  RegisterTeardown("FreeAnimData", FreeAnimData);
  LoadLightShapes();
  RegisterTeardown("FreeLightShapes", FreeLightShapes);
  LoadMobileTypeTable();
  // The house pieces' support flags; each new design grid reads them again.
  LoadSupportInfo();
  InitHelp();
}

// The folder the client cannot write, named as a person finds it, and why: the player has a folder
// to mend, where a box about another copy would send them looking for a program that is not there.
std::string UnwritableFolderText(int error) {
  std::error_code failed;
  std::filesystem::path folder = std::filesystem::absolute(platform::GetMarkerDirectory(), failed);
  if (failed) folder = platform::GetMarkerDirectory();
  std::string named = folder.lexically_normal().string();
  if (named.size() > 1 && named.back() == '/') named.pop_back();
  return "KZ cannot write to its folder \"" + named + "\": " + platform::ErrorText(error) +
         ".\n\nKZ keeps its settings in that folder and must be able to write there.";
}

// Second copies of the client: refuses to run beside another one. Returns the marker to keep. The
// marker is a file in the client's folder: where it cannot be made, the box says so; only a marker
// the system would not lock leaves another copy possible.
platform::NamedMarker GuardSingleInstance() {
  platform::NamedMarker instance;
  switch (instance.createExclusive("KzClientApp")) {
    case platform::MarkerResult::NotMade:
      platform::ShowMessageBox(UnwritableFolderText(instance.failure()), "ERROR", platform::BoxIcon::None);
      EndProgram(1);
    case platform::MarkerResult::Failed:
      platform::ShowMessageBox("Another instance of KZ may already be running.", "ERROR", platform::BoxIcon::None);
      EndProgram(1);
    case platform::MarkerResult::AlreadyExists:
      platform::ShowMessageBox("Another instance of KZ is already running.", "ERROR", platform::BoxIcon::None);
      EndProgram(1);
    case platform::MarkerResult::Created:
      break;
  }
  if (platform::NamedMarkerExists("KzPatchApp")) {
    platform::ShowMessageBox("An instance of KZ Patch is already running.", "ERROR", platform::BoxIcon::None);
    EndProgram(1);
  }
  return instance;
}

void GuardColourDepth() {
  if (platform::DesktopBitsPerPixel() >= 16) return;
  platform::ShowMessageBox(
      "ERROR: Virelune requires that Windows be in 16-bit color mode in order to run.\n\nPlease go to the "
      "Windows Display Settings in the Control Panel and change the color setting before attempting to run KZ.",
      "Error: Color Mode", platform::BoxIcon::None);
  EndProgram(1);
}

void ApplyWindowSizeRule() {
  int screenWidth = 0, screenHeight = 0;
  platform::DesktopSize(screenWidth, screenHeight);
  int playWidth = 0, playHeight = 0;
  std::sscanf(g_optGamePlayWindowSize, "%dx%d", &playWidth, &playHeight);
  if (screenWidth == 640 && screenHeight == 480) g_optAllowWindowResize = 0;
  if (screenWidth == 800 && screenHeight == 600 && playWidth == 800 && playHeight == 600) g_optAllowWindowResize = 0;
}

std::unique_ptr<CWinsockInit> g_winsock;
// The "KzClientApp" marker of the running client, held until the run ends.
platform::NamedMarker g_instanceMarker;

// The end of the run, after the main loop or wherever else the program ends: the objects the start-up
// made itself go, the cursor timer first, before the exit list takes down the rest.
void EndOfRun() {
  EnableSpeechLine(false);
  StopCursorTimer();
  DestroyMainMenu();
  DestroyPlayerMobile();
  DestroySpeechLine();
  // The threads of the server list's probes and of a game room's sessions end with the run whatever
  // ends it (a session sends its end on the way).
  StopShardPinger();
  StopIgrSessions();
  ShutdownConnections();
  g_winsock.reset();
  CloseMovie();
  CloseJournalLog();
  DestroyMultiPreview();
  DestroyMessengerSocket();
  platform::DestroyAppWindow();
  g_instanceMarker.release();
}

// The display went (its server ended, or the window's client was killed): the window is gone with
// it, so what its destruction saves is saved, and the program ends as a failure. Nothing more is
// asked of the display on the way out.
void OnDisplayLost() {
  SaveDesktop();
  EndProgram(1);
}

}  // namespace

StepPlan PlanSteps(uint32_t now, uint32_t lastStep, uint32_t stepMs, bool frameSkipping) {
  uint32_t late = now - lastStep;
  if (late < stepMs) return StepPlan{0, false, lastStep};
  if (late < 2 * stepMs) return StepPlan{1, false, lastStep + stepMs};
  return frameSkipping ? StepPlan{2, true, now} : StepPlan{1, false, now};
}

int PassWaitMs(uint32_t now, uint32_t lastStep, uint32_t stepMs, bool fading) {
  // Negative when lastStep is a step the loop sleeps through still to come.
  const int64_t late = static_cast<int32_t>(now - lastStep);
  int wait = late >= static_cast<int64_t>(stepMs) ? 0 : static_cast<int>(stepMs - late);
  return fading ? std::min(wait, 1) : wait;
}

uint32_t LastIdleStep(uint32_t lastStep, uint32_t stepMs, uint32_t workDue) {
  const int64_t until = static_cast<int32_t>(workDue - lastStep);
  if (until <= static_cast<int64_t>(stepMs)) return lastStep;
  return lastStep + static_cast<uint32_t>((until + stepMs - 1) / stepMs - 1) * stepMs;
}

uint32_t PassOverIdleSteps(uint32_t now, uint32_t lastStep, uint32_t stepMs, uint32_t workDue) {
  const int32_t late = static_cast<int32_t>(now - lastStep);
  if (late < static_cast<int32_t>(stepMs)) return lastStep;
  const uint32_t idle = LastIdleStep(lastStep, stepMs, workDue) - lastStep;
  return lastStep + std::min(idle, static_cast<uint32_t>(late) / stepMs * stepMs);
}

WaitForEventsFn g_waitForEvents = platform::WaitForEvents;

namespace {

// Window messages handed to the window: a pass that handled one gives the next step work.
uint32_t g_messagesDispatched = 0;

// Waits until the next pass has something to do: the step with work (workDue), a window event, a
// socket or a wake-up call; the pass itself then looks at everything as before. Answers whether the
// next step has work whatever workDue said: something came, or a connection may bring something at
// any time.
bool WaitForNextPass(uint32_t lastStep, uint32_t workDue) {
  std::vector<platform::PollEntry> sockets;
  bool networkDue = CollectSocketsToWatch(sockets);
  CollectMessengerSocket(sockets);
  const uint32_t idleUntil = LastIdleStep(lastStep, g_gameStepMs, workDue);
  int timeout = PassWaitMs(g_getTickCount(), idleUntil, g_gameStepMs, SoundFadesStepping());
  const bool woken = g_waitForEvents(sockets, networkDue ? 0 : timeout);
  return woken || networkDue || !sockets.empty();
}

}  // namespace

std::optional<int> DispatchWindowMessages() {
  platform::WindowMessage message;
  while (platform::PeekWindowMessage(message)) {
    if (message.kind == platform::Msg::Quit) return static_cast<int>(message.wParam);
    ++g_messagesDispatched;
    if (!TranslateMainAccelerator(message)) MainWndProc(message);
    UpdateSoundChannels();
    PollTranslations();
  }
  return std::nullopt;
}

int RunMainLoop(uint32_t lastStep) {
  // What arrives while the loop waits is handled when the loop wakes: on a busy machine that must not
  // wait for another process's turn to end.
  platform::PreferPromptWakeups();
  uint32_t passes = kPlayerSerialRefreshPasses;
  // The first step that has work: the loop sleeps through the steps before it. Until the first step
  // asked, the next one has.
  uint32_t workDue = lastStep;
  for (;;) {
    const uint32_t dispatchedBefore = g_messagesDispatched;
    if (--passes == 0) {
      passes = kPlayerSerialRefreshPasses;
      if (PlayerObjectExists() && g_playerSerial != 0 && g_playerSerial != PlayerObjectSerial()) {
        SetPlayerObjectSerial(g_playerSerial);
      }
    }
    if (ServerConfigFiles::isEnabled() && g_inWorld) ServerConfigFiles::checkForUpload(0);
    EndQuitLeftUnanswered();

    // What the servers sent is read before anything that may wait on the display (taking the
    // window's events, showing the cursor): a busy machine keeps the display server waiting for its
    // turn, and a message read after it would wait as long. No wait here: the wait that ended this
    // pass watched the same sockets.
    PollNetworkNow();
    PollMessenger();
    UpdateSoundChannels();

    if (std::optional<int> exitCode = DispatchWindowMessages()) return *exitCode;

    PresentPendingCursor();

    const uint32_t now = g_getTickCount();
    if (g_messagesDispatched != dispatchedBefore) workDue = lastStep;
    lastStep = PassOverIdleSteps(now, lastStep, g_gameStepMs, workDue);
    StepPlan plan = PlanSteps(now, lastStep, g_gameStepMs, g_optFrameSkipping != 0);
    for (int i = 0; i < plan.ticks; ++i) {
      // A step judges the user's clicks by the clock: a press with no second one within the
      // double-click time is a single click. Input that came while the pass was busy (a server
      // message handled slowly, a step before this one, a busy machine) is taken first, so that the
      // step never judges a press whose second one is already waiting.
      if (std::optional<int> exitCode = DispatchWindowMessages()) return *exitCode;
      ClientTick(i == 0 && plan.firstSkipsDraw ? 1 : 0);
    }
    lastStep = plan.lastStep;
    if (plan.ticks > 0) workDue = g_getTickCount() + MsUntilStepDue();
    if (WaitForNextPass(lastStep, workDue)) workDue = lastStep;
  }
}

int ChooseSplashArt() {
  if (CompareBytesNoCase(GetLanguageCode(), "jpn", 3) == 0) return 274;
  int art = 271;
  if (HasFeature(0x40)) art = 272;
  if (HasFeature(0x80)) art = 273;
  if (HasFeature(0x100)) art = 277;
  return art;
}

void OnSplashDone(int) {
  if (g_optShowIntroAnim || g_optClientFirstLaunch) {
    OpenIntroMovie(false);
  } else {
    ShowMainMenu();
  }
  if (g_optClientFirstLaunch) WriteConfigValue(kCfgClientFirstLaunch, "no");
}

void MarkShuttingDown() { g_shuttingDown = true; }

int WinMain(const char* commandLine, int showCommand) {
  g_commandLine = commandLine ? commandLine : "";
  if (PatchFileExists() && ApplyPatchCommands()) return 0;

  platform::SetMarkerDirectory(BaseDirectoryFromCommandLine(g_commandLine));
  InitReportFacility();
  RegisterTeardown("CloseReportFacility", CloseReportFacility);
  if (platform::WindowOfClassExists(kMainWindowClass)) {
    platform::ShowMessageBox("Another copy of KZ is already running!", "", platform::BoxIcon::Information);
    EndProgram(0);
  }
  CreateLiveObjectRegistry();
  RegisterTeardown("ReleaseLiveObjectRegistry", ReleaseLiveObjectRegistry);
  SetTextConsoleMode(2);

  RunInitialisers();

  g_instanceMarker = GuardSingleInstance();
  GuardColourDepth();

  RegisterTeardown("StopCursorTimer", StopCursorTimer);
  CreateMultiPreview();
  LoadWordLists();
  ApplyWindowSizeRule();
  LoadCursors();
  CreatePlayerMobile();
  LoadSkillNames();
  platform::SetDisplayLostHandler(OnDisplayLost);
  if (!CreateMainWindow(g_commandLine, showCommand)) {
    ReportFatal("Could not create the main window.");
  }
  if (g_systemCursorShown && CursorPicturesLoaded()) {
    g_systemCursorShown = false;
    platform::ShowSystemCursor(false);
  }
  EnableCursorDrawing(1);
  InitDirectSound();
  InitMusic();
  g_winsock = std::make_unique<CWinsockInit>();
  InitLanguage();
  RegisterTeardown("ShutdownLanguage", ShutdownLanguage);
  StartTranslationClient();
  RegisterTeardown("StopTranslationServer", StopTranslationServer);
  StartHardwareSurvey();
  DestroyMessengerSocket();
  CreateMessengerSocket();
  CreateWorldViewGump();
  CreateSpeechLine();
  FocusMainWindow();
  CreateGameConnection();
  RegisterTeardown("DestroyConnectionAtExit", DestroyConnectionAtExit);

  uint32_t lastStep = g_getTickCount();
  RegisterTeardown("MarkShuttingDown", MarkShuttingDown);
  SetEndOfRun(EndOfRun);
  LoadFeatureMask();
  ShowSplash(ChooseSplashArt(), 5000, OnSplashDone);

  int exitCode = RunMainLoop(lastStep);
  EndRun();
  return exitCode;
}
