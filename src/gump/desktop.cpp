#include "gump/desktop.h"

bool IsContainerReopenFinished() { return true; }
void ReopenSavedContainers() {}
void SaveDesktop() {}
bool LoadDesktop() { return true; }
