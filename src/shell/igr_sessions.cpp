#include "shell/igr_sessions.h"

void CreateIgrListMutex() {}
