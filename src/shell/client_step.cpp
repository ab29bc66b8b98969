#include "shell/client_step.h"

#include "base/tick.h"
#include "gump/gump_manager.h"
#include "media/movie.h"
#include "media/music.h"
#include "media/sound.h"
#include "net/connection.h"
#include "settings/options.h"
#include "shell/frame.h"
#include "shell/main_window.h"
#include "text/kept_texts.h"
#include "text/macros.h"
#include "text/speech_throttle.h"
#include "windows/weather.h"
#include "windows/desktop.h"
#include "world/movement.h"
#include "world/object_manager.h"
#include "world/path_following.h"
#include "world/property_lists.h"
#include "world/update_range.h"
#include "windows/spell_messages.h"
#include "graphics/dirty_rects.h"
#include "gump/gump.h"
#include "platform/mouse.h"
#include "text/speech_throttle.h"
#include "windows/name_plate_gump.h"
#include "windows/radar_gump.h"

#include <algorithm>

namespace {

// Milliseconds between 1601-01-01 and 1970-01-01.
constexpr uint64_t kMsFrom1601To1970 = 11644473600000ULL;

uint32_t g_last33Group = 0;
uint32_t g_lastSecond = 0;
uint32_t g_last76Group = 0;

uint32_t ClockMsNow() { return static_cast<uint32_t>(g_getWallClockMs() + kMsFrom1601To1970); }

// Milliseconds from now until `last` + `period`, 0 once it has come.
uint32_t MsUntil(uint32_t now, uint32_t last, uint32_t period) {
  const uint32_t since = now - last;
  return since >= period ? 0 : period - since;
}

// Work that comes at every step while it lasts: whatever moves on its own, counts steps, or follows
// the pointer.
bool SomethingStepsEachStep() {
  int x = 0, y = 0;
  return g_inWorld || IsMoviePlaying() || g_deathFadeStep != 0 || g_armDisarmWait > 0 || g_runningMacro >= 0 ||
         g_pathFollow.active || HeldSpeechCount() != 0 || !IsContainerReopenFinished() || g_mouseCaptureGump ||
         g_namePlatesShown || KZ_IS_VALID(g_radarGump) || platform::GetMouseClientPosition(x, y);
}

void SampleClocks() {
  uint64_t unixMs = g_getWallClockMs();
  g_clockMs = static_cast<uint32_t>(unixMs + kMsFrom1601To1970);
  g_clockSeconds = static_cast<int32_t>(unixMs / 1000);
}

void Run33Group() {
  g_last33Group = g_clockMs;
  bool secondPassed = false;
  if (g_clockMs - g_lastSecond >= 1000) {
    g_lastSecond = g_clockMs;
    AdvanceGameClock(g_gameClock);
    secondPassed = true;
  }
  UpdateHover();
  UpdateGumps();
  if (secondPassed) AgePendingOverheadTexts();
}

void Run76Group(int skipDraw) {
  g_last76Group = g_clockMs;
  DrainSpeechCredit();
  DrainSpeechQueue();
  StepPathFollowing();
  TickMusic();
  UpdateSoundChannels();
  MovementTick();
  UpdateWorldObjects();
  UpdateWeather();
  StepMacro();
  AutoUpdateRange();
  UpdateCurrentWeapon();
  RequestPendingPropertyLists();
  if (!skipDraw) RenderFrame();
  SendKeepAlive();
  if (!IsContainerReopenFinished()) ReopenSavedContainers();
}

}  // namespace

void ClientTick(int skipDraw) {
  SampleClocks();
  if (g_clockMs - g_last33Group >= 33) Run33Group();
  if (g_clockMs - g_last76Group >= 76) {
    Run76Group(skipDraw);
  } else if (IsMoviePlaying()) {
    RedrawWholeGumpLayer();
  }
}

uint32_t MsUntilStepDue() {
  if (SomethingStepsEachStep()) return 0;
  const uint32_t now = ClockMsNow();
  uint32_t due = std::min(MsUntil(now, g_lastSecond, 1000), MsUntilGumpUpdatesDue());
  // The music's stack check keeps its own time; it runs in the first second group once it is due.
  const uint32_t music = MsUntilMusicCheckDue();
  if (music != kMusicCheckNotDue) due = std::min(due, std::max(music, MsUntil(now, g_last76Group, 76)));
  // A step that ran only the first group (a blink that changed) is drawn by the next second group.
  if (g_last33Group != g_last76Group) due = std::min(due, MsUntil(now, g_last76Group, 76));
  return due;
}

void ResetClientStep() {
  g_last33Group = 0;
  g_lastSecond = 0;
  g_last76Group = 0;
}
