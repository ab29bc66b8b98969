#include "login/igr_sessions.h"

namespace {
IgrSessionDescription g_session;
bool g_stopRequested = false;
}

void CreateIgrListMutex() {}
void BeginIgrSession(const IgrSessionDescription& session) {
  g_session = session;
  g_stopRequested = false;
}
void RequestStopIgrSessions() { g_stopRequested = true; }
// With no session thread to wait for, stopping is the request.
void StopIgrSessions() { RequestStopIgrSessions(); }
bool IgrSessionStopRequested() { return g_stopRequested; }
const IgrSessionDescription& CurrentIgrSession() { return g_session; }
