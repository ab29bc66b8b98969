// The gump manager: the tree of top-level gumps and its per-step work.
#pragma once

void InitGumpSystem();
void ShutdownGumpSystem();
// Per-step update of every gump (33 ms group).
void UpdateGumps();
// Redraws the gump layer over the whole back buffer and presents it (used while a movie plays).
void RedrawWholeGumpLayer();
