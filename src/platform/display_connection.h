// The connection to the display server behind the application window, for the main loop's wait and
// the pump of its events.
#pragma once

namespace platform {

// The descriptor of the window's X connection, -1 without a window or on another kind of display.
int DisplayConnectionDescriptor();

// The number of requests sent on the window's X connection so far (it grows with every request), 0
// without one. A request that waits for its reply reads whatever events came before the reply into
// the connection's own queue, where a poll of the descriptor no longer sees them.
unsigned long DisplayRequestCount();

// Moves the window system's events into SDL's queue. On an X connection SDL's pump reads the socket
// several times over, so it runs only when it could find something there: the descriptor has bytes,
// requests were sent since the last pump (their replies may have brought events along), events came
// within the last half second (SDL holds a focus loss back for a while before it reports it), or the
// last pump is a second old. Elsewhere it always runs.
void PumpDisplayEvents();

}  // namespace platform
