// The SDL window behind the application window, for the platform layer's own use (presentation).
#pragma once

struct SDL_Window;

namespace platform {

// The application window, null while none exists.
SDL_Window* AppSdlWindow();
// Changes whenever the application window is made or destroyed: what was learnt of one window (its
// display connection) holds while this stays the same.
unsigned long AppWindowGeneration();
// Called just before the application window is destroyed (releases what was made on it).
void SetAppWindowDestroyHook(void (*hook)());

}  // namespace platform
