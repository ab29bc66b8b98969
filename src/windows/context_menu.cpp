#include "windows/context_menu.h"

#include "gump/gump.h"

Gump* g_contextMenu = nullptr;
bool g_contextMenuActive = false;

bool IsContextMenuOpen() { return g_contextMenuActive && IsValidObject(g_contextMenu, __FILE__, __LINE__); }

bool ContextMenuContainsPoint(int x, int y) {
  if (!IsContextMenuOpen()) return false;
  ToGumpLocalPosition(g_contextMenu, x, y);
  return g_contextMenu->hitTest(x, y);
}

void CloseContextMenu() {
  g_contextMenuActive = false;
  DestroyGump(g_contextMenu);
  g_contextMenu = nullptr;
}
