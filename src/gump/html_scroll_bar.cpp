#include "gump/html_scroll_bar.h"

// The scroll bar control comes with the common controls; until then a control shows no bar.
Gump* MakeHtmlScrollBar(Gump*) { return nullptr; }
void PlaceHtmlScrollBar(Gump*, int, int, int) {}
void SetHtmlScrollBarThumb(Gump*, int, int) {}
