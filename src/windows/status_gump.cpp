#include "windows/status_gump.h"

Gump* g_playerStatusHighlightGump = nullptr;
uint32_t g_playerStatusHighlightSerial = 0;
