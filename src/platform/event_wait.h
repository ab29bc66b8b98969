// The main loop's one wait between passes: it ends at the first window event or queued window
// message, a watched socket ready for what it wants, a wake-up call from another thread (or a quit
// signal), or the time-out. The main thread polls the sockets and the wake-up descriptor itself, with
// the X connection beside them when the window is on an X display, so that a server's bytes wake it
// as promptly as a key. Under a display whose connection is not known (Wayland, say) the wait is
// SDL's own event wait, and a watcher thread turns socket readiness and wake-up calls into an SDL
// event.
#pragma once

#include <vector>

#include "platform/socket.h"

namespace platform {

// Ends the main thread's wait in progress, or makes its next one return at once. Any thread, and
// safe in a signal handler.
void WakeMainThread();

// Waits at most timeoutMs (0 or less: does not wait). True when something is pending (an event, a
// window message, a ready socket, a wake-up call), false when the time ran out. Main thread only.
bool WaitForEvents(const std::vector<PollEntry>& sockets, int timeoutMs);

// Stops the watcher thread of the waits in SDL when one runs (the next such wait starts it again).
// Main thread only, between waits.
void StopEventWaitWatcher();

// Tests: waits through SDL's event wait (with the watcher thread) even under an invisible video
// driver or an X display.
void ForceSdlEventWait(bool on);

}  // namespace platform
