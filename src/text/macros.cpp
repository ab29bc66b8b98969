#include "text/macros.h"

MacroRecord* g_macroList = nullptr;
int g_runningMacro = -1;
MacroLastObject g_macroLastObject;

void StepMacro() {}
void LoadMacros() {}
void StartMacro(int index) { g_runningMacro = index; }
