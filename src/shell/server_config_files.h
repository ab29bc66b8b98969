// Server-stored settings files.
#pragma once

namespace ServerConfigFiles {
bool isEnabled();
// Switched by the character list's flags.
void setEnabled(bool enabled);
void checkForUpload(int force);
}  // namespace ServerConfigFiles
