// The desktop file: a character's window layout kept from one log-in to the next ("desktop.kzs"),
// the table of saved places that windows opening later take theirs from, the queue of containers and
// spellbooks asked for again one at a time, and the openers of the windows whose geometry it keeps.
#pragma once

#include "base/validity.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class Gump;

// A saved place for a window that opens later (the paperdoll, the skill window, containers and
// spellbooks); `type` is the record type that made it (0, 3, 4, 5 or 17).
struct DesktopRestoreEntry {
  uint8_t type = 0;
  uint32_t serial = 0;
  int32_t minimized = 0;
  uint8_t page = 0;
  uint16_t width = 0, height = 0;
  int32_t x = 0, y = 0;
};
struct DesktopRestoreTable {
  static constexpr int kCapacity = 50;
  DesktopRestoreEntry entries[kCapacity];
  int count = 0;
  bool active = false;
};
extern DesktopRestoreTable g_desktopRestoreTable;
// Takes the first entry of a type out of the table (the entries behind move up); false when none.
bool TakeDesktopRestoreEntry(uint8_t type, DesktopRestoreEntry& entry);

// Containers and spellbooks still to be opened, in file order, with the second of the last attempt.
struct ReopenQueue {
  std::vector<uint32_t> serials;
  int32_t lastAttemptSecond = 0;
  bool drained = true;
};
extern ReopenQueue g_reopenQueue;

// Flags the game-entry code reads after LoadDesktop.
extern bool g_newbieLayout;            // the default layout or a server-side one is in use
extern bool g_movePaperdollOutside;    // the player's next paperdoll goes outside the game area
extern LiveRef<Gump> g_layoutRadarGump;        // the radar and status windows the layout opened
extern LiveRef<Gump> g_layoutStatusGump;
extern bool g_windowGeometryPending;   // no window record has been applied yet

// Geometry kept from the file for windows opened later (x = -1: none kept).
struct KeptWindowGeometry {
  int32_t x = -1, y = -1, width = 0, height = 0;
  int32_t minimized = 0, open = 0;
};
struct KeptChatGeometry {
  int32_t x = -1, y = -1, width = 0, height = 0;
  int32_t layoutA = 0, layoutB = 0;
  int32_t minimized = 0, open = 0;
};
struct DesktopKeptGeometry {
  KeptChatGeometry chat;
  KeptWindowGeometry gmChat, webBrowser, messenger;
  int32_t popupHelpX = 0, popupHelpY = 0;
  // The item property popup's place while none is open (-1: its own rule).
  int32_t itemPropX = -1, itemPropY = -1;
};
extern DesktopKeptGeometry g_desktopKept;

// Where a settings file goes: beside an existing one, else under the base directory, its folders made
// (a folder the disk has no room for is told once, and the file's write then fails on its own; a
// folder refused for another reason ends the program).
std::string SettingsPathForSaving(const std::string& name);
// Called once when the character has entered the world: reads the character's layout (or the default
// one) and reopens what it can.
void LoadDesktop();
// Reads and applies a desktop file and closes it; answers the number of saved places made.
int ReadDesktopFile(std::FILE* file);
// The same on the bytes of a file.
int ApplyDesktopBytes(const std::string& bytes);
// Writes the current layout; nothing unless the log-in was confirmed and a character is in the world.
void SaveDesktop();
// The file SaveDesktop writes for the current account, shard, character and slot (empty: none).
std::string DesktopFileName();

// True once every saved container has been reopened (or given up).
bool IsContainerReopenFinished();
// Asks the server for the next saved container, at most one every 3 seconds.
void ReopenSavedContainers();
// A container or spellbook window opened: placed where it was saved when it was asked for again.
void ApplySavedGumpPosition(uint32_t serial, Gump* spellbook, Gump* container);
void ClearReopenQueue();
// The player's paperdoll opening: it takes its saved place, and goes outside the game area once
// when the default layout asks for it.
void ApplyDesktopPlaceToPaperdoll(Gump* paperdoll);

void OpenGMChatWindow();
void OpenWebBrowser();
void OpenMessengerWindow();
void ShowQuestPointer(int x, int y, bool show);
