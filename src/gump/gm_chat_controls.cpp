/*
 * Builds the log's font from the current option at each call.
 */
#include "gump/gm_chat_controls.h"

#include "settings/options.h"

TextLogControl::ChatFont GmChatTextLog::chatFont() const { return ChatFont{g_optChatFontNumber, 6, 0}; }
