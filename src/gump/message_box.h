// Centred modal message boxes with one OK button, shown over a screen of the login flow.
#pragma once

#include <string>
#include <vector>

#include "gump/waiting_gump.h"

// Shows text over the named owner screen (empty: no owner).
void ShowMessageBox(const std::u16string& text, const std::string& owner, bool logOutWhenDismissed);
// The boxes shown so far, oldest first, until they are drawn as gumps (read by tests).
extern std::vector<WaitingGump> g_shownMessageBoxes;
