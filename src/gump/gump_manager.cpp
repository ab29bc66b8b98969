#include "gump/gump_manager.h"

#include "gump/gump.h"

void InitGumpSystem() {}
void ShutdownGumpSystem() { DestroyAllGumps(); }
void UpdateGumps() {}
void RedrawWholeGumpLayer() {}

bool g_namePlatesShown = false;

void ShowNamePlates(bool on) { g_namePlatesShown = on; }
Gump* OpenGumpByType(WorldObject*, int, Gump*, int) { return nullptr; }
void CloseAllGumps() {}
Gump* ShowMessageBox(const char*, Gump*, bool, bool, bool, bool) { return nullptr; }
