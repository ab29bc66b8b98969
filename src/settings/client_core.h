// The client's core state: the player object and the world-entry flags.
#pragma once

#include <cstddef>
#include <cstdint>

class WorldObject;

// Account and character texts the settings and the login screens fill; always terminated.
constexpr size_t kNameFieldSize = 31;  // 30 characters
constexpr size_t kDataPathSize = 260;
extern char g_characterName[kNameFieldSize];      // "PlayerName"
extern char g_characterPassword[kNameFieldSize];  // "Password"
extern char g_accountName[kNameFieldSize];        // "AcctID"
extern char g_accountLastName[kNameFieldSize];    // "AcctLastName"
extern char g_accountPassword[kNameFieldSize];    // "AcctPassword"
extern char g_filterPassword[kNameFieldSize];     // "FilterPassword"
extern char g_cdRomDataPath[kDataPathSize];       // "CdRomDataPath"
extern int32_t g_defaultCharSlot;                 // "DefaultChar", 0-5
// The current character's text hues, and their copies per character slot.
constexpr int kCharacterSlots = 6;
extern uint16_t g_speechHue, g_emoteHue;
extern uint16_t g_slotSpeechHues[kCharacterSlots], g_slotEmoteHues[kCharacterSlots];

// Writes the per-character data file.
void SaveCharacterData();

extern uint32_t g_playerSerial;
extern bool g_inWorld;

// The system clock in milliseconds and in whole seconds, read once per game step.
extern uint32_t g_clockMs;
extern int32_t g_clockSeconds;
uint32_t GetClockMs();
int32_t GetClockSeconds();
void InitClient();
void ShutdownClient();
// "5.0.1a", built once.
const char* GetClientVersionString();

// The war mode last requested and not yet confirmed: 0 peace, 1 war, -1 none.
extern int32_t g_requestedWarMode;
// War-mode requests sent so far.
extern uint32_t g_warModeRequestCount;

// The bytes sent after the wanted state in every war-mode request.
extern uint8_t g_warModeBytes[3];

// Set while the target cursor is up.
extern bool g_targeting;
class WorldObject;
// Called by the world view with the object a target click chose.
using TargetCallback = void (*)(WorldObject* target);
extern TargetCallback g_targetCallback;
// What the target cursor is for (2: a control picks a mobile), what answers the pick, and the
// server's flags of the current target request.
extern int g_targetType;
extern void (*g_targetResponse)(WorldObject* picked);
extern uint32_t g_targetFlags;
// Set while a pending target takes no answers.
extern bool g_targetSuspended;


