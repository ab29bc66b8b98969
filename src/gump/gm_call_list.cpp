#include "gump/gm_call_list.h"

#include "gump/gump_hooks.h"

// A moved list is where the next one opens: where the player left it.
CallListPoint g_callListPosition{10, 10};
CallListPoint g_callListSize{300, 170};
HelpCallRecord g_currentHelpCall;

void ShowGMCallMenu(Gump* control, int x, int y) {
  if (g_gumpHooks.showGMCallMenu) g_gumpHooks.showGMCallMenu(control, x, y);
}
