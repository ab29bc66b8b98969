// The vertical scroll bar of an HTML text control, reached through three calls: the bar is a
// ScrollBarControl child of the control and reports to its onScrollBarStep and onScrollBarMoved.
#pragma once

class Gump;
class ScrollBarControl;

// A new bar linked as the control's frontmost child.
ScrollBarControl* MakeHtmlScrollBar(Gump* control);
// Places the bar at (x, y) with the height; its width is that of the track art.
void PlaceHtmlScrollBar(ScrollBarControl* bar, int x, int y, int height);
// Moves the bar's thumb to value / count of its track.
void SetHtmlScrollBarThumb(ScrollBarControl* bar, int value, int count);
