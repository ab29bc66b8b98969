#include "shell/options.h"

uint8_t g_optFrameSkipping = 0;
uint8_t g_optShowIntroAnim = 0;
uint8_t g_optClientFirstLaunch = 0;
uint8_t g_optAllowWindowResize = 1;
uint8_t g_optMouseThread = 1;
int32_t g_optSpamLimit = 30;
char g_optGamePlayWindowSize[512] = "640x480";
uint8_t g_optFullScreen = 0;
uint8_t g_optFootsteps = 1;
uint8_t g_optUnicodeSpeech = 0;
uint8_t g_optHoldTabForCombat = 1;
uint8_t g_optObjectHandles = 1;
uint8_t g_optObscenityFilter = 1;
uint8_t g_optMusic = 1;
uint8_t g_optSound = 1;
uint8_t g_optRuntimeDebugMsg = 0;
uint8_t g_optPopupHelpEnabled = 1;
uint8_t g_optPopupHelpSticky = 0;
uint8_t g_optPopupHelpPersistant = 1;
int32_t g_optPopupHelpPreDelay = 1000;
char g_optAcctID[512] = "";
char g_optAcctLastName[512] = "";
