// The road from the account log-in screen into the world and back out: the log-in and cancel
// actions, the standard buttons' actions, the way back to the server list, the log-out to a new main
// menu and the quit.
#pragma once

#include "login/log_out.h"

class Gump;

// The log-in arrow and Enter on the log-in screen.
void LogInPressed(Gump* screen);
// Escape on the log-in screen: a fresh main menu, the connection closed.
void CancelAcctLogin(Gump* screen);
// The back arrow of the character list: reconnect and log in again for a new server list.
void ReturnToServerList(Gump* screen);
// The quit button of the front-end screens.
void ExitClient(Gump* screen);
void ReplayIntro(Gump* screen);
void ShowCredits(Gump* screen);
void OpenAccountSite(Gump* screen);
void OpenRegistrationSite(Gump* screen);
void OpenSupportSite(Gump* screen);
void OpenRatingsSite(Gump* screen);
void LogOutConfirmed();

// The addresses the web buttons open.
struct WebPages {
  const char* account;
  const char* registration;
  const char* support;
  const char* ratings;
};
extern const WebPages kWebPages;

// Ends the program with the code (EndProgram); returns only where a test replaced the end, to watch
// the quit without leaving.
void EndClient(int code);
using ProcessExit = void (*)(int code);
void SetProcessExitForTests(ProcessExit exitFn);
