// Option variables read by the shell. Each holds its default until the configuration is read.
#pragma once

#include <cstdint>

extern uint8_t g_optFrameSkipping;       // "FrameSkipping"
extern uint8_t g_optShowIntroAnim;       // "ShowIntroAnim"
extern uint8_t g_optClientFirstLaunch;   // "ClientFirstLaunch"
extern uint8_t g_optAllowWindowResize;   // "AllowWindowResize"
extern uint8_t g_optMouseThread;         // "MouseThread"
extern int32_t g_optSpamLimit;           // "SpamLimit": speech bytes credited per second
extern char g_optGamePlayWindowSize[512];  // "GamePlayWindowSize", "%dx%d"
extern uint8_t g_optFullScreen;          // "FullScreen"
extern uint8_t g_optFootsteps;           // "Footsteps"
extern uint8_t g_optUnicodeSpeech;       // "UnicodeSpeech" (applied at the next start)
extern uint8_t g_optHoldTabForCombat;    // "HoldTabForCombat": war mode while Tab is held
extern uint8_t g_optObjectHandles;       // "ObjectHandles": name plates while Ctrl and Shift are held
extern uint8_t g_optObscenityFilter;     // "ObscenityFilter"
extern uint8_t g_optMusic;               // "Music"
extern uint8_t g_optSound;               // "Sound"
extern uint8_t g_optRuntimeDebugMsg;     // "RuntimeDebugMsg"
extern uint8_t g_optPopupHelpEnabled;    // "PopupHelpEnabled"
extern uint8_t g_optPopupHelpSticky;     // "PopupHelpSticky"
extern uint8_t g_optPopupHelpPersistant; // "PopupHelpPersistant"
extern int32_t g_optPopupHelpPreDelay;   // "PopupHelpPreDelay": ms of hovering before object help
extern char g_optAcctID[512];            // "AcctID": the account name
extern char g_optAcctLastName[512];      // "AcctLastName"
