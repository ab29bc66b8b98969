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
