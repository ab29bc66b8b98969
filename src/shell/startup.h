// Process start-up, the main loop and shutdown.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/exit_list.h"  // g_shuttingDown
#include "platform/socket.h"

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

// How long the loop may wait after a pass: until the next step is due, and no more than 1 ms while a
// sound fade steps (the fades advance once per pass, as when the loop never waited).
int PassWaitMs(uint32_t now, uint32_t lastStep, uint32_t stepMs, bool fading);
// The last step before the first one at or after workDue, the time the next step has work: the loop
// sleeps through the steps up to it (lastStep itself when the next step has work).
uint32_t LastIdleStep(uint32_t lastStep, uint32_t stepMs, uint32_t workDue);
// The step time a pass starts from once the steps without work that now passed are left out: the
// first step with work then runs once, on its own time, not as a late step.
uint32_t PassOverIdleSteps(uint32_t now, uint32_t lastStep, uint32_t stepMs, uint32_t workDue);

// The wait between passes (platform::WaitForEvents; tests drive it with their clock).
using WaitForEventsFn = bool (*)(const std::vector<platform::PollEntry>& sockets, int timeoutMs);
extern WaitForEventsFn g_waitForEvents;

// Hands every queued window message to the window (accelerators first); the Quit code when a Quit
// message was taken, which ends the pass at once.
std::optional<int> DispatchWindowMessages();
// Runs the main loop until Quit; returns the Quit code. lastStep is the time the first step is due.
// Between passes it waits for the first of a window event, a server socket ready, a wake-up call of
// another thread and the next step's due time.
int RunMainLoop(uint32_t lastStep);

// Splash art chosen from the language and the feature mask.
int ChooseSplashArt();
void OnSplashDone(int art);
void MarkShuttingDown();
