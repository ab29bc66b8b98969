// Server-stored settings files.
#pragma once

namespace ServerConfigFiles {
bool isEnabled();
// Switched by the character list's flags.
void setEnabled(bool enabled);
void checkForUpload(int force);
// Whether the character being played uses server-stored settings (1) or its own files (0).
int characterUsesServerFiles();
void setCharacterUsesServerFiles(int value);
}  // namespace ServerConfigFiles
