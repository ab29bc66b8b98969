/*
 * Opens a waiting gump as the modal message box and finds the open ones again by walking the gump
 * list from its tail.
 */
#include "gump/message_box.h"

#include "gump/gump_manager.h"

WaitingGump* ShowMessageBox(const std::u16string& text, Gump* opener, bool large, bool logOutOnDismiss,
                            bool unicodeText, bool framed) {
  auto* box = new WaitingGump(-1, -1, text, opener, 0, large, logOutOnDismiss, unicodeText, framed);
  box->messageBox = true;
  g_modalGump = box;
  AddGump(box, nullptr);
  return box;
}

std::vector<WaitingGump*> LiveMessageBoxes() {
  std::vector<WaitingGump*> boxes;
  for (Gump* gump = g_gumpListTail; gump && IsValidObject(gump, __FILE__, __LINE__); gump = gump->prev) {
    // The messageBox flag tells these boxes from other waiting gumps; the type test must come
    // first, as the cast relies on it.
    if (gump->isWaitingGump() && static_cast<WaitingGump*>(gump)->messageBox) boxes.push_back(static_cast<WaitingGump*>(gump));
  }
  return boxes;
}
