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
extern uint8_t g_optFrameCounter;        // "FrameCounter"
extern uint8_t g_optColoredLighting;     // "ColoredLighting"
extern char g_optFullScreenRes[512];     // "FullScreenRes", "%dx%d"
extern int32_t g_optCensoredBloodColor;  // "CensoredBloodColor", a 555 colour
// Highlight colours of the six "HighlightColor..." keys (slots 1..6) waiting for the hue table:
// positive a 555 colour, negative a hue written as its negation, 0 nothing pending.
constexpr int kPendingHighlightSlots = 7;
extern int32_t g_pendingHighlightColors[kPendingHighlightSlots];
