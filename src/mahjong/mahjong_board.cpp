#include "mahjong/mahjong_board.h"

namespace {
bool g_open = false;
uint32_t g_boardSerial = 0;
}  // namespace

void OpenMahjongBoard(uint32_t boardSerial) {
  g_open = true;
  g_boardSerial = boardSerial;
}

void CloseMahjongBoard() {
  g_open = false;
  g_boardSerial = 0;
}

bool IsMahjongBoardOpen() { return g_open; }
uint32_t GetMahjongBoardSerial() { return g_open ? g_boardSerial : 0; }
