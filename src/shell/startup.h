// Process start-up, the main loop and shutdown.
#pragma once

#include <cstdint>
#include <optional>

#include "base/exit_list.h"  // g_shuttingDown

constexpr uint32_t kDefaultGameStepMs = 50;
extern uint32_t g_gameStepMs;

// The process entry: returns the exit code. The caller runs the exit list afterwards.
int WinMain(const char* commandLine, int showCommand);

// What one loop pass does about the fixed step, given the clock and the last step time.
struct StepPlan {
  int ticks;            // 0, 1 or 2 calls of ClientTick
  bool firstSkipsDraw;  // the first of two calls is a step that does not draw
  uint32_t lastStep;    // the new last step time
};
StepPlan PlanSteps(uint32_t now, uint32_t lastStep, uint32_t stepMs, bool frameSkipping);

// Hands every queued window message to the window (accelerators first); the Quit code when a Quit
// message was taken, which ends the pass at once.
std::optional<int> DispatchWindowMessages();
// Runs the main loop until Quit; returns the Quit code. lastStep is the time the first step is due.
int RunMainLoop(uint32_t lastStep);

// Splash art chosen from the language and the feature mask.
int ChooseSplashArt();
void OnSplashDone(int art);
void MarkShuttingDown();
