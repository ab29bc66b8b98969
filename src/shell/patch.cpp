#include "shell/patch.h"

bool PatchFileExists() { return false; }
bool ApplyPatchCommands() { return false; }
