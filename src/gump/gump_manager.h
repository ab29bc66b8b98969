// The gump manager: the tree of top-level gumps and its per-step work.
#pragma once

void InitGumpSystem();
void ShutdownGumpSystem();
// Per-step update of every gump (33 ms group).
void UpdateGumps();
// Closes every gump that a return to the world or the menu does not keep.
void CloseAllGumps();
// Redraws the gump layer over the whole back buffer and presents it (used while a movie plays).
void RedrawWholeGumpLayer();

class Gump;
class WorldObject;

// Name plates over the visible mobiles, or none.
void ShowNamePlates(bool on);
extern bool g_namePlatesShown;
// Brings the owner's gump of the type to the front, or creates it; answers it or null.
Gump* OpenGumpByType(WorldObject* owner, int type, Gump* parent, int containerFlag);
// A centred message box made the modal gump; answers it.
Gump* ShowMessageBox(const char* text, Gump* owner, bool withOk, bool logOutWhenDismissed, bool unicodeText,
                     bool framed);
