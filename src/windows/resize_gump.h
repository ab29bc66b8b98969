// The resize handle of framed windows.
#pragma once

class Gump;

// Callback of a framed window's resize grip: opens the resize handle for the window (minimum 93 x 98,
// maximum reaching the back buffer's right and bottom edges).
void OpenFramedWindowResizeGump(Gump* window);
