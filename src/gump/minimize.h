// Minimizing windows to a small form and restoring them. With "AutoArrangeMinimized" the minimized
// forms take free points of a grid over the screen; the taken points are shared by all gumps. Where
// the menubar stands, a form whose grid point lies under it stands at the bar's foot.
#pragma once

class Gump;

// Takes the first free grid point (column by column); leaves x and y as they are when the grid is
// full or the buffer too narrow for it.
void FindFreeMinimizedSlot(int& x, int& y);
// Gives a taken point back; a point not taken changes nothing.
void ReleaseMinimizedSlot(int x, int y);
// Number of points taken.
int MinimizedSlotCount();
// Forgets every taken point (start-up of the gump system).
void ClearMinimizedGrid();

void MinimizeGump(Gump* gump);
// The status gump's form: its third layer is cleared first.
void MinimizeStatusGump(Gump* gump);
void RestoreMinimizedGump(Gump* gump);
