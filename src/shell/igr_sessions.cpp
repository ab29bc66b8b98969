/*
 * Keeps a copy of one session description, replaced at each begin.
 */
#include "shell/igr_sessions.h"

namespace {
IgrSessionDescription g_session;
}

void CreateIgrListMutex() {}
void BeginIgrSession(const IgrSessionDescription& session) { g_session = session; }
const IgrSessionDescription& CurrentIgrSession() { return g_session; }
