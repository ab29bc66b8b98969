// The chat's messages over the game connection: the server's chat events (0xB2) and lines (0xB3),
// and the client's open request (0xB5) and commands (0xB3); the openers of the menubar and macros.
#pragma once

#include <cstdint>
#include <string>

// 0xB5: asks the server to open the chat under a chat name (30 characters kept); sent only while a
// game connection exists and no connection loss is being suppressed.
void SendChatOpen(const std::u16string& name);
// 0xB3: one chat command, its letter and argument; sent only while a game connection exists.
void SendChatCommand(char16_t letter, const std::u16string& argument);

// 0xB2: a numbered chat event with two texts.
void HandleChatCommand(const uint8_t* message);
// 0xB3: a chat line with its speaker's status, added to the log of an open window.
void HandleChatText(const uint8_t* message);

// The macro action that opens the chat: raises an open window and asks for the chat in any case.
void MacroOpenChat();

// Opens the chat window for the player's chat name: at the place, size, split and minimized state
// the desktop file kept, or at 0,0 with 640 x 480.
void OpenChatWindow(const std::u16string& chatName);
