// The connection to the display server behind the application window, for the main loop's wait.
#pragma once

namespace platform {

// The descriptor of the window's X connection, -1 without a window or on another kind of display.
int DisplayConnectionDescriptor();

}  // namespace platform
