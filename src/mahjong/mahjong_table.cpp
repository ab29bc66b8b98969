// The open table's lifetime. The board window that owns the model comes with the window code;
// until then the model stands alone here.
#include <memory>

#include "mahjong/mahjong_board.h"

namespace {
std::unique_ptr<MahjongBoard> g_openBoard;
}  // namespace

MahjongBoard* GetMahjongBoard() { return g_openBoard.get(); }

void OpenMahjongBoard(uint32_t boardSerial) {
  if (g_openBoard == nullptr) g_openBoard = std::make_unique<MahjongBoard>(boardSerial);
}

void CloseMahjongBoard() { g_openBoard.reset(); }

void UpdateMahjongStatus() {
  if (g_openBoard != nullptr && g_openBoard->view != nullptr) g_openBoard->view->updateStatus();
}

void ForgetMahjongMessageBox(Gump*, Gump*) {}
