/*
 * Gives the shell's option globals their storage and starting values.
 */
#include "shell/options.h"

uint8_t g_optFrameSkipping = 0;
uint8_t g_optShowIntroAnim = 0;
uint8_t g_optClientFirstLaunch = 0;
uint8_t g_optAllowWindowResize = 1;
uint8_t g_optMouseThread = 1;
int32_t g_optSpamLimit = 30;
char g_optGamePlayWindowSize[512] = "640x480";
uint8_t g_optFrameCounter = 0;
uint8_t g_optColoredLighting = 1;
char g_optFullScreenRes[512] = "640x480";
// Only bits 5 to 9 are set: full green in 555, no red or blue.
int32_t g_optCensoredBloodColor = 0x03E0;
int32_t g_pendingHighlightColors[kPendingHighlightSlots] = {};
