// Centred modal message boxes with one OK button: the waiting gump made the modal gump, dismissed by
// its button or Enter.
#pragma once

#include <string>
#include <vector>

#include "gump/waiting_gump.h"

// A box made the modal gump and put in front; answers it.
WaitingGump* ShowWaitingMessageBox(const std::u16string& text, Gump* opener, bool large, bool logOutOnDismiss,
                                   bool unicodeText, bool framed);
// A large UTF-16 box of the log-in road over the named screen (empty: no owner).
WaitingGump* ShowMessageBox(const std::u16string& text, const std::string& owner, bool logOutWhenDismissed);
// The boxes ShowMessageBox made that are alive, oldest first.
std::vector<WaitingGump*> LiveMessageBoxes();
