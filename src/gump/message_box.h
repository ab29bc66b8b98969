// Centred modal message boxes with one OK button: the waiting gump made the modal gump, dismissed by
// its button or Enter, after which its opener is active again and holds the keyboard focus.
#pragma once

#include <string>
#include <vector>

#include "gump/waiting_gump.h"

// A box made the modal gump and put in front; answers it. Byte text (unicodeText clear) carries one
// byte per unit. The opener (may be null) is the screen the box stands over.
WaitingGump* ShowMessageBox(const std::u16string& text, Gump* opener, bool large, bool logOutOnDismiss,
                            bool unicodeText, bool framed);
// The boxes ShowMessageBox made that are alive, oldest first.
std::vector<WaitingGump*> LiveMessageBoxes();
