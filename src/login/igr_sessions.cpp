#include "login/igr_sessions.h"

namespace {
IgrSessionDescription g_session;
}

void CreateIgrListMutex() {}
void BeginIgrSession(const IgrSessionDescription& session) { g_session = session; }
void StopIgrSessions() {}
const IgrSessionDescription& CurrentIgrSession() { return g_session; }
