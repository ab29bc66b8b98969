#include "settings/account_login.h"

#include "settings/options.h"

// The screen starts from the RememberAcctPW option and does not exist yet to change it.
bool AccountLoginRemembersPassword() { return g_optRememberAcctPW != 0; }

bool g_forgetAcctPassword = true;
