// The open mahjong table, as far as the world model needs it: the serial of the board's table item,
// whose release closes the board.
#pragma once

#include <cstdint>

// Opens the board window of a table (one at a time).
void OpenMahjongBoard(uint32_t boardSerial);
// Destroys the open board, if any.
void CloseMahjongBoard();
bool IsMahjongBoardOpen();
// The table item's serial of the open board; 0 when none is open.
uint32_t GetMahjongBoardSerial();
