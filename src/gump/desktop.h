// The desktop file: the saved window layout of a character.
#pragma once

// True once the saved containers of the desktop have all been reopened.
bool IsContainerReopenFinished();
void ReopenSavedContainers();
void SaveDesktop();
// Opens the character's saved windows; true when they were laid out afresh (no desktop file of its
// own, or server-stored settings).
bool LoadDesktop();

// Opens the GM chat window (a parentless message box of result code 51 asks for it on OK).
void OpenGMChatWindow();
