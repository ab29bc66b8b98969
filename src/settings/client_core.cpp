/*
 * Keeps the client's state in plain globals and brings the client up and down. InitClient reads
 * two configuration files, then loads hues, macros and speech keywords before computing the map
 * files mask; ShutdownClient frees the keywords and macros. One flag pairs the two, so repeating
 * either call does nothing.
 */
#include "settings/client_core.h"

#include <cstdio>
#include <cstring>

#include "base/report.h"
#include "settings/char_data.h"
#include "settings/config_file.h"
#include "settings/login_servers.h"
#include "settings/map_files_mask.h"
#include "settings/settings_hooks.h"
#include "settings/speech_keywords.h"

uint32_t g_playerSerial = 0;
bool g_inWorld = false;
char g_characterName[kNameFieldSize] = "KZ Player";
char g_characterPassword[kNameFieldSize] = "";
char g_accountName[kNameFieldSize] = "";
char g_accountLastName[kNameFieldSize] = "";
char g_accountPassword[kNameFieldSize] = "";
char g_filterPassword[kNameFieldSize] = "";
char g_cdRomDataPath[kDataPathSize] = "";
int32_t g_defaultCharSlot = 0;
// Starting values only: LoadCharData, run by InitClient, replaces these and the slot hues.
uint16_t g_speechHue = 995;
uint16_t g_emoteHue = 995;
uint16_t g_slotSpeechHues[kCharacterSlots] = {995, 995, 995, 995, 995, 995};
uint16_t g_slotEmoteHues[kCharacterSlots] = {995, 995, 995, 995, 995, 995};

uint8_t g_warModeBytes[3] = {4, 0, 0};

namespace {
bool g_clientInitialised = false;
}

void InitClient() {
  if (g_clientInitialised) return;
  // Set before the loading, so a call made from within it returns at once.
  g_clientInitialised = true;
  InstallOutOfMemoryHandler();
  ReadConfigFile("kz.cfg", true);
  // The name is tested after kz.cfg has been read; when empty, login.cfg is used.
  ReadConfigFile(g_loginServerFile.empty() ? "login.cfg" : g_loginServerFile.c_str(), false);
  LoadCharData();
  if (g_settingsHooks.loadMacros) g_settingsHooks.loadMacros();
  LoadSpeechKeywords();
  g_warModeBytes[0] = 4;
  g_warModeBytes[1] = 0;
  g_warModeBytes[2] = 0;
  ComputeMapFilesMask();
}

void ShutdownClient() {
  if (!g_clientInitialised) return;
  // Cleared so that a later InitClient loads everything again.
  g_clientInitialised = false;
  FreeSpeechKeywords();
  if (g_settingsHooks.freeMacros) g_settingsHooks.freeMacros();
}
void SaveCharacterData() { SaveCharData(); }

const char* GetClientVersionString() {
  static char text[32] = "";
  // The first call formats "5.0.1a" into the static buffer; later calls return the same pointer,
  // which callers must not free.
  if (text[0] == '\0') std::snprintf(text, sizeof text, "%d.%d.%d%s", 5, 0, 1, "a");
  return text;
}

uint32_t g_clockMs = 0;
int32_t g_clockSeconds = 0;
uint32_t GetClockMs() { return g_clockMs; }
int32_t GetClockSeconds() { return g_clockSeconds; }

int32_t g_requestedWarMode = -1;
uint32_t g_warModeRequestCount = 0;
bool g_targeting = false;

int g_targetType = 0;
void (*g_targetResponse)(WorldObject* picked) = nullptr;
uint32_t g_targetFlags = 0;
bool g_targetSuspended = false;

TargetCallback g_targetCallback = nullptr;

