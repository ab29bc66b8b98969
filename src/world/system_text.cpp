/*
 * Accepts a system message and discards it; nothing is shown.
 */
#include "world/system_text.h"

void ShowSystemMessage(int, int, const char*) {}
