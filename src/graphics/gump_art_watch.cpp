/*
 * Defines the pointer through which gump art drawings are announced, initially null.
 */
#include "graphics/gump_art_watch.h"

void (*g_gumpArtWatch)(const DrawnGumpArt& art) = nullptr;
