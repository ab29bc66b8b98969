#include "mahjong/mahjong_board.h"

// The board window comes with the mahjong table; until then it holds no box to forget.
void ForgetMahjongMessageBox(Gump*, Gump*) {}
