// What the world view asks of the windows above it. The shell fills these once at start-up
// (shell/engine_hooks.cpp); an empty hook does nothing.
#pragma once

struct ViewHooks {
  // Whether the world view window is the window under a game-window point (the placement preview
  // follows the cursor only there).
  bool (*worldViewUnderPoint)(int x, int y) = nullptr;
};

extern ViewHooks g_viewHooks;
