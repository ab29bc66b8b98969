#include "text/popup_help.h"

PopupHelpSettings g_popupHelp;
