/*
 * Counts RenderFrame calls in g_frameCount, which wraps at 32 bits.
 */
#include "view/frame.h"

uint32_t g_frameCount = 0;
void CreateWorldViewGump() {}
void RenderFrame() { ++g_frameCount; }
