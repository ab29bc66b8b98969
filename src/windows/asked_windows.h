// The server windows the player asks for by name (the guild window, the quest log). The server
// describes them like any other of its windows and gives each a type id of its own choosing, so the
// client learns that id from the window that answers its request: a macro that closes, folds or
// restores "the quest log" then finds the window the request opened, and any later one the server
// sends under the same id.
#pragma once

#include <cstdint>

class Gump;

enum class AskedWindow { Guild, QuestLog };

// How long after a request its answer may come; a window arriving later is not taken for it.
constexpr uint32_t kAskedWindowAnswerMs = 3000;

// The request went out.
void NoteWindowAsked(AskedWindow which);
// A server window of this type id opened: the answer to the oldest request still waiting, if any.
void NoteServerWindowOpened(uint32_t typeId);
// The frontmost open server window the server gave the id it answered the request with, or null.
Gump* FindAskedWindow(AskedWindow which);
// Forgets what was learned (another server gives other ids).
void ForgetAskedWindows();
