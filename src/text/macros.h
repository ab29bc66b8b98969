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
// What the Paste action runs: the window procedure's clipboard paste, set when the shell starts.
extern void (*g_macroPaste)();

// Game steps left before the next Arm/Disarm may run (22 after each); the macro player's step lowers it.
extern int32_t g_armDisarmWait;

// One game step of the macro player: lowers the arm/disarm wait, then runs the macro's next action.
void StepMacro();
// Reads the key names and the character's macros; a running macro stops first.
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
// Writes "macros.txt" (the character's, the common one, or the one along the search paths) through a
// temporary file renamed over the old one, making the character's folders; false, with the old file
// untouched and the player told in a message box, when it cannot be written.
bool SaveMacros();
// Frees the list (exit); a running macro stops first.
void FreeMacros();

// Runs one action of the macro; false only when the action must be tried again (LastTarget without
// a target cursor).
bool ExecuteMacroAction(MacroRecord* macro, int actionIndex);

// The text form of an action: its name, then a space and its argument when it takes one. False for a
// line whose first word names no action.
bool ParseMacroAction(const std::u16string& line, MacroAction& action);
void FormatMacroAction(int type, int32_t integer, const std::u16string& text, std::u16string& output);

// The whole "macros.txt" as bytes and back. A text unit that holds a line-feed byte (its low byte
// 0x0A, as U+4E0A has) or the escape unit U+001B is written as U+001B followed by the unit with its
// lowest bit flipped; the reader undoes it, so such texts read back whole. Other files are unchanged.
std::vector<MacroRecord> ParseMacrosFile(const std::string& bytes);
std::string BuildMacrosFile(const std::vector<MacroRecord>& macros);
// The path "macros.txt" is read from and written to for the current character ("macros.txt" along
// the search paths without one).
std::string MacrosFileName();

// The name "keynames.txt" gives the scan code in bits 16-23 of the key data (bit 30 ignored);
// empty when the file or the line is missing.
std::string GetKeyName(uint32_t keyData);
// The scan code whose name this is (ignoring case), -1 when none.
int FindKeyByName(const std::string& name);
// Forgets the loaded key names (the next lookup reads the file again).
void ResetKeyNames();

// The action's name as the macro editor lists it; empty for an unknown number.
const char* GetMacroActionName(int type);
