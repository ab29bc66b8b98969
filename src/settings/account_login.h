// The account login screen's state that the settings writer consults.
#pragma once

// Whether the screen's "remember password" switch is on; the password keys are not stored while off.
bool AccountLoginRemembersPassword();
// Set while the password is being forgotten: the settings reader then leaves "AcctPassword" unread.
extern bool g_forgetAcctPassword;
