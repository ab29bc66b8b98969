// What the settings ask of the subsystems above them when a value changes. The shell fills these once
// at start-up (shell/engine_hooks.cpp); an empty hook does nothing.
#pragma once

#include <cstdint>

struct SettingsHooks {
  // An option took a new value, from the options window or the settings file: the subsystem that
  // acts on it or keeps a copy follows (the screen mode, the popup help, the transparency circle,
  // the house cache, the tooltip font).
  void (*optionChanged)(const void* variable, int32_t value) = nullptr;
  // The full-screen resolution changed while full screen is on: full screen starts again.
  void (*fullScreenResolutionChanged)() = nullptr;
  // "GamePlayWindowSize" chose the game window's size.
  void (*gameWindowSizeChosen)(int width, int height) = nullptr;
  // "CircleTransPos" placed the transparency circle.
  void (*circleCentreChosen)(int x, int y) = nullptr;
  // A notoriety highlight colour (slot 1..6) was read, as the settings file gives it.
  void (*highlightColorRead)(int slot, const char* text) = nullptr;
  // The sound effects and the music are switched on or off, or get a new master volume (0..255).
  void (*soundSwitched)(bool on) = nullptr;
  void (*musicSwitched)(bool on) = nullptr;
  void (*soundVolumeChosen)(int volume) = nullptr;
  void (*musicVolumeChosen)(int volume) = nullptr;
  // The client starts or ends: the keyboard macros are read (so macro keys work from the log-in
  // screens on) or freed.
  void (*loadMacros)() = nullptr;
  void (*freeMacros)() = nullptr;
  // Server-stored settings were switched on or off (the character list's choice, the log-out).
  void (*serverFilesSwitched)(bool enabled) = nullptr;
  // "ItemPropsMode" named another mode (0..3); without the hook the mode is only recorded.
  void (*itemPropsModeChosen)(int mode) = nullptr;
};

extern SettingsHooks g_settingsHooks;

// Tells the hook of an option's change, when there is one.
inline void NotifyOptionChanged(const void* variable, int32_t value) {
  if (g_settingsHooks.optionChanged) g_settingsHooks.optionChanged(variable, value);
}
