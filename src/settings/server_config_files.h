// Server-stored settings files.
#pragma once

namespace ServerConfigFiles {
bool isEnabled();
// Switched by the character list's flags.
void setEnabled(bool enabled);
// Whether the character being played uses server-stored settings (1) or its own files (0).
int characterUsesServerFiles();
void setCharacterUsesServerFiles(int value);

// A log-out waits for the server to take the settings: set while its reply is awaited.
bool isLogOutPending();
void setLogOutPending(bool pending);
// Set when the awaited reply must end the program rather than return to the main menu.
bool quitsAfterLogOut();
void setQuitAfterLogOut(bool quit);
}  // namespace ServerConfigFiles
