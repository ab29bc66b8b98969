// The SDL window behind the application window, for the platform layer's own use (presentation).
#pragma once

struct SDL_Window;

namespace platform {

// The application window, null while none exists.
SDL_Window* AppSdlWindow();
// Called just before the application window is destroyed (releases what was made on it).
void SetAppWindowDestroyHook(void (*hook)());

}  // namespace platform
