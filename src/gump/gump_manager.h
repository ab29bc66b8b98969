// The gump manager: the tree of top-level gumps and its per-step work: the update walk, expiry of
// timed texts, walks that close gumps by kind, lookup by owner, opening by type.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "graphics/rect.h"

class Gump;
class WorldObject;

void InitGumpSystem();
void ShutdownGumpSystem();
// Per-step update of every gump (33 ms group); destroyed gumps are freed after it.
void UpdateGumps();
// Milliseconds from now until a top-level gump's update or timed close has work (Gump::kUpdateNotDue
// when none has any until an input or a message).
uint32_t MsUntilGumpUpdatesDue();
// Destroys the overhead texts whose time is over.
void ExpireTimedGumps();
// Texts over the world, damage numbers and name plates follow the view after it scrolled.
void ReanchorWorldGumps();
// Redraws the gump layer over the whole back buffer and presents it (used while a movie plays).
void RedrawWholeGumpLayer();

extern Gump* g_tooltipGump;
struct CascadePoint {
  int x, y;
};
extern CascadePoint g_gumpCascadeNext;


// The gump of an object in the list starting at `list` or below it, or null.
Gump* FindGumpForObject(WorldObject* object, bool wantPaperdoll, bool wantShop, Gump* list, bool wantStatus);

// The window an item is shown in: its wearer's top-level paperdoll, or its container's top-level
// content window; null for anything else.
Gump* FindGumpShowingObject(const WorldObject* object);

void MoveMissileGumpsBy(int dx, int dy);
void CloseMissileGumps();
// Every top-level gump but the world view, the speech line, the game-area edges and the pointer.
void CloseAllGumps();
void CloseDisposableGumps();
// Server-described windows first send their reply with button 0.
void CloseTransientGumps();
// Every server-described window of that type id, without a reply (the server's close request).
void CloseGenericGumpsOfType(uint32_t typeId);
void CloseObjectGumps();

// Opens, raises or toggles a window by type number (journal 7, status 8, paperdoll 10, shop 48,
// stack amount 49, options 5000, radar 5010/5011, combat ability book 11010, else a container view
// or a plain gump on that art); answers the gump shown or null.
Gump* OpenGumpByType(WorldObject* owner, int type, Gump* parent, int asContainer, bool wantStatus = false);
// The container gump art of a container item graphic (9 for any graphic not listed).
int GetContainerGumpForItem(uint16_t graphic);
// The rectangle of a container art in which its items are laid out.
void GetContainerItemArea(int gumpArt, Rect& area);

