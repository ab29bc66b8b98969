// Entering the world once the server has completed the login.
#pragma once

void EnterWorld();
// With a freshly laid out desktop in a window: the main window takes the desktop's work area and the
// layout's radar and status window move just outside the game area.
void PlaceFreshLayoutWindows();
