#include "text/help.h"

void InitHelp() {}
