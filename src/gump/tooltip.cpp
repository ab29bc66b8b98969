#include "gump/tooltip.h"

namespace {
int32_t g_toolTipFont = 1;
}

void SetToolTipFont(int32_t font) { g_toolTipFont = font; }
int32_t GetToolTipFont() { return g_toolTipFont; }
