// The connection to the display server behind the application window, for the main loop's wait, the
// pump of its events and the errors the display reports.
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

// From now on an error the display reports for a request of the window's connection (an area put
// outside the window, say) does not end the process, as Xlib's own handler would: the first one for
// the window is reported in one line on stderr, and each is counted. SDL's own handlers for the
// errors it expects, which it sets around the requests that may fail, come first as before. An error
// that says the window itself no longer exists, or the display's notice that it was destroyed (by
// another program), marks the window gone instead (AppWindowGone), with no line. A connection that
// breaks (the display's server ended, the window's client was killed) ends the program through the
// handler of SetDisplayLostHandler, after one line on stderr, in place of Xlib's exit. The window
// calls it when it is made; nothing happens without an X display.
void WatchDisplayErrors();

// Looks at an event of the window system that SDL passed on (SDL_SYSWMEVENT): a notice that the
// application window was destroyed marks it gone.
void NoteWindowSystemEvent(const void* sysWmMessage);

// Whether the application window was destroyed by someone else (see WatchDisplayErrors); cleared
// when a window is made.
bool AppWindowGone();
void ClearAppWindowGone();

// Whether the display's connection broke: nothing may be asked of the display any more.
bool DisplayLost();

// Called once, on the main thread inside the window system's call that found the connection
// broken; it must not return (it ends the program). Without one, or when it returns, the process
// ends with code 1.
void SetDisplayLostHandler(void (*handler)());

// The number of errors the display reported since WatchDisplayErrors: the presenter shows its next
// frame whole when it grew, as a refused request may have left the window's picture incomplete.
unsigned DisplayErrorCount();

}  // namespace platform
