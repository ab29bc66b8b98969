/*
 * Creates a ScrollBarControl for a gump and forwards placement and thumb changes to it.
 */
#include "gump/html_scroll_bar.h"

#include "gump/panel_gump.h"

ScrollBarControl* MakeHtmlScrollBar(Gump* control) { return new ScrollBarControl(control); }

void PlaceHtmlScrollBar(ScrollBarControl* bar, int x, int y, int height) {
  // Null is tested first, so KZ_IS_VALID sees only non-null bars; failing either test leaves the
  // bar untouched.
  if (bar && KZ_IS_VALID(bar)) bar->setGeometry(x, y, height);
}

void SetHtmlScrollBarThumb(ScrollBarControl* bar, int value, int count) {
  if (bar && KZ_IS_VALID(bar)) bar->setThumbPosition(value, count);
}
