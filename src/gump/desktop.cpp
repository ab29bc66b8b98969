#include "gump/desktop.h"

bool IsContainerReopenFinished() { return true; }
void ReopenSavedContainers() {}
void SaveDesktop() {}
bool LoadDesktop() { return true; }

// The GM chat window comes with the GM tools; until then nothing opens.
void OpenGMChatWindow() {}
