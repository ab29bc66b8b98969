// The open mahjong table, as far as the world model and the gump framework need it: the serial of
// the board's table item, whose release closes the board, and the board's message box.
#pragma once

#include <cstdint>

class Gump;

// Opens the board window of a table (one at a time).
void OpenMahjongBoard(uint32_t boardSerial);
// Destroys the open board, if any.
void CloseMahjongBoard();
bool IsMahjongBoardOpen();
// The table item's serial of the open board; 0 when none is open.
uint32_t GetMahjongBoardSerial();

// Clears the board's reference to the HTML message box it opened, when that box goes.
void ForgetMahjongMessageBox(Gump* board, Gump* box);
