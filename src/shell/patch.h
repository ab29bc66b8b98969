// The patch applier run before start-up.
#pragma once

bool PatchFileExists();
bool ApplyPatchCommands();
