// The wiring of the engine libraries to the game: each engine library declares what it needs from
// above in its own hooks header, and this fills them all, once, before the client starts.
#pragma once

void InstallEngineHooks();
