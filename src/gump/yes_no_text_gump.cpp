#include "gump/yes_no_text_gump.h"

std::unique_ptr<YesNoTextGump> g_yesNoTextGump;
