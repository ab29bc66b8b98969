#include "graphics/system_text.h"

void ShowSystemMessage(int, int, const char*) {}
