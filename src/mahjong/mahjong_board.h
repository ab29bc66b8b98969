// The mahjong board's hooks into the gump framework.
#pragma once

class Gump;

// Clears the board's reference to the HTML message box it opened, when that box goes.
void ForgetMahjongMessageBox(Gump* board, Gump* box);
