// The vertical scroll bar of an HTML text control, reached through three calls so the control does
// not depend on how the bar is built: the bar reports to the control's onScrollBarStep and
// onScrollBarMoved.
#pragma once

class Gump;

// A new bar linked as the control's child, or null while no bar control exists.
Gump* MakeHtmlScrollBar(Gump* control);
// Places the bar at (x, y) with the height; its width is that of gump art 252.
void PlaceHtmlScrollBar(Gump* bar, int x, int y, int height);
// Moves the bar's thumb to value / count of its track.
void SetHtmlScrollBarThumb(Gump* bar, int value, int count);
