/*
 * Holds the single glyph callback, which starts out null.
 */
#include "graphics/glyph_watch.h"

void (*g_glyphWatch)(const DrawnGlyph& glyph, bool drawn) = nullptr;
