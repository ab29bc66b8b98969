// The context menu of a world object: what the mouse routing needs to close it on a click outside.
#pragma once

class Gump;

// The open menu's gump, and whether a menu is shown.
extern Gump* g_contextMenu;
extern bool g_contextMenuActive;

bool IsContextMenuOpen();
// True when the screen point lies on the open menu.
bool ContextMenuContainsPoint(int x, int y);
// Destroys the open menu, if any.
void CloseContextMenu();
