// Server-stored settings files.
#pragma once

namespace ServerConfigFiles {
bool isEnabled();
void checkForUpload(int force);
}  // namespace ServerConfigFiles
