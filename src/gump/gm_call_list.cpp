#include "gump/gm_call_list.h"

CallListPoint g_callListPosition{10, 10};
CallListPoint g_callListSize{300, 170};
HelpCallRecord g_currentHelpCall;

void ShowGMCallMenu(Gump*, int, int) {}
