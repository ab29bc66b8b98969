// Leaving the game or the log-in road for a new main menu: the connection closed, every window gone,
// the shard and character forgotten (the account too). Each request is counted. With the settings
// stored on the server, leaving the world first waits for the server to take them.
#pragma once

#include <cstdint>

void LogOutToMainMenu();
extern uint32_t g_logOutToMainMenuCount;

// With server-stored settings and a character in the world: the first call of a log-out (or quit)
// asks the server to store the settings and shows the wait notice; answers true when the caller must
// now wait for the reply. The second call (the reply came) clears the wait and answers false.
bool AwaitServerSettingsLogOut(bool quitAfter);

// A quit that waits for the server to take the settings ends once the server has had
// kQuitAnswerWaitMs to answer: an end the player or the desktop asked for is not held by a server
// that never answers. Called on every pass of the main loop.
constexpr uint32_t kQuitAnswerWaitMs = 5000;
void EndQuitLeftUnanswered();
