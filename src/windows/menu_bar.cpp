#include "windows/menu_bar.h"

#include "gump/gump_manager.h"

void MenuBar::onDestroy() {
  if (g_menuBar == this) g_menuBar = nullptr;
}
