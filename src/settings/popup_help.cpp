/*
 * Defines the popup help settings and the font switch, which starts off.
 */
#include "settings/popup_help.h"

PopupHelpSettings g_popupHelp;
bool g_usePopupHelpFont = false;
