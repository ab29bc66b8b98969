#include "gump/message_box.h"

std::vector<WaitingGump> g_shownMessageBoxes;

void ShowMessageBox(const std::u16string& text, const std::string& owner, bool logOutWhenDismissed) {
  g_shownMessageBoxes.emplace_back(text, true, logOutWhenDismissed, owner);
}
