// Keyboard macros: the list of macros bound to keys, the macro that runs, and the key names that
// "keynames.txt" gives each scan code.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kMacroActionSlots = 10;
// Action numbers the editors treat specially.
constexpr int kMacroActionCount = 49;
constexpr int kMacroActionNone = 99;

// One step of a macro: its action (0 none), an integer argument and a text argument.
struct MacroAction {
  int32_t type = 0;
  int32_t argument = 0;
  std::u16string text;
};

// One macro of the list, with the key that starts it.
struct MacroRecord {
  uint32_t keyCode = 0;
  uint32_t keyData = 0;  // the scan code shifted left by 16
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  int32_t actionCount = 0;
  std::array<MacroAction, kMacroActionSlots> actions{};
  MacroRecord* next = nullptr;
};

// The macro list, in order; null when no macros are loaded.
extern MacroRecord* g_macroList;
// Index of the macro that runs, -1 when none does.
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
// Stops the macro that runs, if any.
void StopMacro();
// The list as copies of its records (next links cleared).
std::vector<MacroRecord> CopyMacroList();
// Replaces the list by copies of the records; a running macro is stopped first, since it steps
// through the records being replaced.
void ReplaceMacroList(const std::vector<MacroRecord>& records);
// Writes "macros.txt". Stand-in until the keyboard macros land: the list is kept in memory only.
void SaveMacros();

// The name "keynames.txt" gives the scan code in bits 16-23 of the key data (bit 30 ignored);
// empty when the file or the line is missing.
std::string GetKeyName(uint32_t keyData);
// The scan code whose name this is (ignoring case), -1 when none.
int FindKeyByName(const std::string& name);
// Forgets the loaded key names (the next lookup reads the file again).
void ResetKeyNames();

// The action's name as the macro editor lists it; empty for an unknown number.
const char* GetMacroActionName(int type);
