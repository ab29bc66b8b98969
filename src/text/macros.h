// Keyboard macros.
#pragma once

#include <cstdint>

// One macro of the list, with the key that starts it.
struct MacroRecord {
  uint32_t keyCode = 0;
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  MacroRecord* next = nullptr;
};

// The macro list, in order; null when no macros are loaded.
extern MacroRecord* g_macroList;
// Index of the macro last started, -1 before any.
extern int g_runningMacro;
// The object last used, which the "LastObject" macro uses again (serial 0: none).
struct MacroLastObject {
  uint32_t serial = 0;
  uint16_t graphic = 0;
};
extern MacroLastObject g_macroLastObject;

void StepMacro();
// Reads the character's macros.
void LoadMacros();
// Starts the macro at the index of the list (from 0).
void StartMacro(int index);
